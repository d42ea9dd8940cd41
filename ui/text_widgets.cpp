#include "text_widgets.h"

#include "codepage.h"

#include <QApplication>
#include <QLineEdit>
#include <QValidator>
#include <stdexcept>

namespace veltron {
namespace {

bool Representable(const QString& text) {
    return IsRepresentableInCp1251(text.toUtf8().toStdString());
}

class TCp1251Validator final : public QValidator {
public:
    TCp1251Validator(bool lowerCase, QObject* parent) : TCp1251Validator(lowerCase, false, parent) {}
    TCp1251Validator(bool lowerCase, bool oneLine, QObject* parent)
        : QValidator(parent), lowerCase_(lowerCase), oneLine_(oneLine) {}

    State validate(QString& input, int& pos) const override {
        if (oneLine_) {
            RemoveLineBreaks(input, pos);
        }
        // The files end every text at a 00, so U+0000 (which the code page would hold as 00) is
        // refused like a character that the code page cannot hold.
        if (input.contains(QChar(u'\0')) || !Representable(input)) {
            return Invalid;
        }
        if (lowerCase_) {
            input = ToQString(LowerCase(ToCp1251(input)));
        }
        return Acceptable;
    }

private:
    // A QLineEdit keeps the line breaks of pasted or dropped text; a one-line edit drops them.
    static void RemoveLineBreaks(QString& input, int& pos) {
        const auto isBreak = [](QChar c) { return c == QLatin1Char('\n') || c == QLatin1Char('\r'); };
        int removedBeforeCursor = 0;
        for (int i = 0; i < pos && i < input.size(); ++i) {
            removedBeforeCursor += isBreak(input.at(i)) ? 1 : 0;
        }
        input.removeIf(isBreak);
        pos -= removedBeforeCursor;
    }

    bool lowerCase_;
    bool oneLine_;
};

} // namespace

QString ToQString(std::string_view cp1251) {
    return QString::fromStdString(Cp1251ToUtf8(cp1251));
}

std::string ToCp1251(const QString& text) {
    auto bytes = Utf8ToCp1251(text.toUtf8().toStdString());
    if (!bytes) {
        throw std::invalid_argument("Текст содержит символы вне кодовой страницы Windows-1251");
    }
    return std::move(*bytes);
}

void RestrictToCp1251(QLineEdit& edit) {
    edit.setValidator(new TCp1251Validator(false, &edit));
}

void RestrictToLowerCp1251(QLineEdit& edit) {
    edit.setValidator(new TCp1251Validator(true, &edit));
}

void RestrictToOneLineCp1251(QLineEdit& edit) {
    edit.setValidator(new TCp1251Validator(false, true, &edit));
}

void RestrictToOneLineLowerCp1251(QLineEdit& edit) {
    edit.setValidator(new TCp1251Validator(true, true, &edit));
}

QFont StandardFont() {
    QFont font(QStringLiteral("Verdana"));
    font.setPixelSize(11);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

void InstallStandardFont() {
    QFont::insertSubstitutions(QStringLiteral("Verdana"),
                               {QStringLiteral("Veranda"), QStringLiteral("DejaVu Sans"),
                                QStringLiteral("Bitstream Vera Sans"), QStringLiteral("Liberation Sans")});
    QApplication::setFont(StandardFont());
}

} // namespace veltron

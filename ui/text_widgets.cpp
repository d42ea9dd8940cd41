#include "ui/text_widgets.h"

#include "core/codepage.h"

#include <QApplication>
#include <QLineEdit>
#include <QStringList>
#include <QToolTip>
#include <QValidator>
#include <stdexcept>

namespace veltron {
namespace {

// How long the notice about refused characters stays at the edit.
constexpr int kNoticeMs = 4000;
// At most this many refused characters are named in the notice.
constexpr qsizetype kNamedAtMost = 10;

// Model text holds only what the code page can hold, and no U+0000: the files end every text at
// a 00, so a 00 inside a text would cut it.
bool Storable(QStringView character) {
    return character.front() != QChar(u'\0') && IsRepresentableInCp1251(character.toUtf8().toStdString());
}

// A refused character as the notice names it: itself, or its code when it has no visible form.
QString Named(QStringView character) {
    const char32_t code = character.toUcs4().value(0);
    if (QChar::isPrint(code) && !QChar::isSpace(code)) {
        return character.toString();
    }
    return QStringLiteral("U+%1").arg(static_cast<uint>(code), 4, 16, QLatin1Char('0')).toUpper();
}

class TCp1251Validator final : public QValidator {
public:
    TCp1251Validator(bool lowerCase, bool oneLine, QLineEdit& edit)
        : QValidator(&edit), edit_(edit), lowerCase_(lowerCase), oneLine_(oneLine) {
        // The notice is about the change that left the characters out: the next change, or Enter,
        // takes it away.
        connect(&edit, &QLineEdit::textChanged, this, [this](const QString& text) {
            if (text != noticedText_) {
                HideNotice();
            }
        });
        connect(&edit, &QLineEdit::returnPressed, this, [this] { HideNotice(); });
    }

    State validate(QString& input, int& pos) const override {
        if (oneLine_) {
            RemoveLineBreaks(input, pos);
        }
        const QStringList refused = RemoveUnstorable(input, pos);
        if (lowerCase_) {
            input = ToQString(LowerCase(ToCp1251(input)));
        }
        if (!refused.isEmpty()) {
            noticedText_ = input;
            ShowRefused(refused);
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

    // Keeps what can be stored, typed or pasted, and returns the characters it took out.
    static QStringList RemoveUnstorable(QString& input, int& pos) {
        QString kept;
        kept.reserve(input.size());
        QStringList refused;
        int newPos = pos;
        for (qsizetype i = 0; i < input.size();) {
            const qsizetype length =
                input.at(i).isHighSurrogate() && i + 1 < input.size() && input.at(i + 1).isLowSurrogate() ? 2 : 1;
            const QStringView character = QStringView(input).mid(i, length);
            if (Storable(character)) {
                kept += character;
            } else {
                if (!refused.contains(character.toString())) {
                    refused << character.toString();
                }
                if (i < pos) {
                    newPos -= static_cast<int>(length);
                }
            }
            i += length;
        }
        if (!refused.isEmpty()) {
            input = kept;
            pos = newPos;
        }
        return refused;
    }

    // Briefly, at the edit: what was left out and why.
    void ShowRefused(const QStringList& refused) const {
        QStringList named;
        for (const QString& character : refused.mid(0, kNamedAtMost)) {
            named << Named(character);
        }
        if (refused.size() > kNamedAtMost) {
            named << QStringLiteral("…");
        }
        const QString text = (refused.size() == 1 ? QStringLiteral("Не принят: %1. Текст хранится в кодовой странице "
                                                                   "Windows-1251, в ней нет этого символа.")
                                                  : QStringLiteral("Не приняты: %1. Текст хранится в кодовой странице "
                                                                   "Windows-1251, в ней нет этих символов."))
                                 .arg(named.join(QLatin1Char(' ')));
        notice_ = text;
        QToolTip::showText(edit_.mapToGlobal(QPoint(0, edit_.height())), text, &edit_, {}, kNoticeMs);
    }

    void HideNotice() const {
        if (!notice_.isEmpty() && QToolTip::isVisible() && QToolTip::text() == notice_) {
            QToolTip::hideText();
        }
        notice_.clear();
    }

    QLineEdit& edit_;
    bool lowerCase_;
    bool oneLine_;
    mutable QString notice_;      // the notice shown last, until it is taken away
    mutable QString noticedText_; // the text as the change that the notice is about left it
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
    edit.setValidator(new TCp1251Validator(false, false, edit));
}

void RestrictToLowerCp1251(QLineEdit& edit) {
    edit.setValidator(new TCp1251Validator(true, false, edit));
}

void RestrictToOneLineCp1251(QLineEdit& edit) {
    edit.setValidator(new TCp1251Validator(false, true, edit));
}

void RestrictToOneLineLowerCp1251(QLineEdit& edit) {
    edit.setValidator(new TCp1251Validator(true, true, edit));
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

#include "ui/text_widgets.h"

#include "core/codepage.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QTimer>
#include <QToolTip>
#include <QValidator>
#include <algorithm>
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

constexpr const char* kNoticeName = "sttRefusedNotice";

// The notice at an edit: a label of its own in a tooltip's window and colours, shown for
// kNoticeMs whatever the pointer does. Qt's own tooltip gives way as soon as the pointer leaves a
// control or rests on a button, so it would flash for a moment there.
class TNotice final : public QObject {
public:
    explicit TNotice(QLineEdit& edit) : QObject(&edit), edit_(edit), label_(new QLabel(&edit, Qt::ToolTip)) {
        label_->setObjectName(QLatin1String(kNoticeName));
        label_->setTextFormat(Qt::PlainText);
        label_->setWordWrap(true);
        label_->setMargin(4);
        label_->setFrameStyle(QFrame::Box | QFrame::Plain);
        label_->setPalette(QToolTip::palette());
        label_->setForegroundRole(QPalette::ToolTipText);
        label_->setBackgroundRole(QPalette::ToolTipBase);
        label_->setAutoFillBackground(true);
        label_->setFont(QToolTip::font());
        timer_.setSingleShot(true);
        timer_.setInterval(kNoticeMs);
        connect(&timer_, &QTimer::timeout, label_, &QWidget::hide);
        edit.window()->installEventFilter(this); // the notice goes with its window
    }

    void Show(const QString& text) {
        label_->setText(text);
        label_->setMaximumWidth(std::max(edit_.width(), kNoticeWidth));
        label_->adjustSize();
        label_->move(edit_.mapToGlobal(QPoint(0, edit_.height())));
        label_->show();
        label_->raise();
        timer_.start();
    }

    void Hide() {
        timer_.stop();
        label_->hide();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide || event->type() == QEvent::Close) {
            Hide();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static constexpr int kNoticeWidth = 360;
    QLineEdit& edit_;
    QLabel* label_; // owned by the edit
    QTimer timer_;
};

class TCp1251Validator final : public QValidator {
public:
    TCp1251Validator(bool lowerCase, bool oneLine, QLineEdit& edit)
        : QValidator(&edit), notice_(new TNotice(edit)), lowerCase_(lowerCase), oneLine_(oneLine) {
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
        notice_->Show(text);
    }

    void HideNotice() const { notice_->Hide(); }

    TNotice* notice_; // owned by the edit
    bool lowerCase_;
    bool oneLine_;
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

QString RefusedNotice(const QLineEdit& edit) {
    const auto* label = edit.findChild<QLabel*>(QLatin1String(kNoticeName), Qt::FindDirectChildrenOnly);
    return label != nullptr && label->isVisible() ? label->text() : QString();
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

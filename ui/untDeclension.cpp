/*
 * Declines an object's name typed in the nominative and lets the user pick one of the readings
 * found. A change of the text, gender or animacy runs FindReadings, which asks the morphology code
 * and then either fills the list or shows a refusal; picking a row shows its forms and notes. A
 * row's number in the list is the index into readings_, so the two must be filled together and in
 * the same order. options_ holds only what the user set by hand for the present text. A caller
 * begins with Start and reads the result with Chosen.
 */
#include "ui/untDeclension.h"

#include "ui/text_widgets.h"
#include "ui/window_helpers.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <array>
#include <stdexcept>

namespace veltron {
namespace {

using morphology::TFormsRefusal;
using morphology::TFormsResult;
using morphology::TGender;

constexpr int kReadingsWidth = 540; // a row of an adjective and a noun in full

// In the order of the ending slots: name k belongs to the ending that stands k + 1 slots after the
// stem, so 0 is ИП, 1 РП, 3 ВП and 5 ПП. FindReadings relies on these numbers for its rows.
const std::array<QString, kCaseCount> kCaseNames = {
    QStringLiteral("ИП"), QStringLiteral("РП"), QStringLiteral("ДП"),
    QStringLiteral("ВП"), QStringLiteral("ТП"), QStringLiteral("ПП"),
};

// The object's form in one case: the prefix form, a space, the main form.
QString Form(const TItem& item, std::size_t caseIndex) {
    // Each half of an item is a stem slot followed by one ending per case, so a form is two slots
    // joined. An empty prefix form also drops the space, or a one-word name would start with one.
    const std::string prefix = item[kPrefixStemSlot] + item[kPrefixStemSlot + 1 + caseIndex];
    const QString main = ToQString(item[kMainStemSlot] + item[kMainStemSlot + 1 + caseIndex]);
    return prefix.empty() ? main : ToQString(prefix) + QLatin1Char(' ') + main;
}

QString GenderShort(TGender gender) {
    switch (gender) {
    case TGender::Masculine:
        return QStringLiteral("м. р.");
    case TGender::Feminine:
        return QStringLiteral("ж. р.");
    case TGender::Neuter:
        return QStringLiteral("ср. р.");
    case TGender::Plural:
        return QStringLiteral("мн. ч.");
    }
    return {};
}

// Needs a result whose Refusal is set. The words are the typed ones in order, so that RefusedWord
// can pick the one to name; value() gives an empty text for a number beyond the list instead of
// failing.
QString RefusalText(const TFormsResult& result, const QStringList& words) {
    switch (*result.Refusal) {
    case TFormsRefusal::Empty:
        return QStringLiteral("Введите предмет в именительном падеже: существительное или прилагательное и "
                              "существительное («старый сундук»).");
    case TFormsRefusal::NotAWord:
        return QStringLiteral("«%1» — не русское слово: склоняются слова из русских букв (и дефиса внутри слова).")
            .arg(words.value(static_cast<qsizetype>(result.RefusedWord)));
    case TFormsRefusal::TooManyWords:
        return QStringLiteral("Предмет называется одним словом или двумя («старый сундук», «кощей бессмертный»).");
    // Quotes the first word whatever RefusedWord says, because the sentence is about the first
    // word.
    case TFormsRefusal::SeveralNouns:
        return QStringLiteral("«%1» — ни прилагательное, ни существительное из словаря: первым словом должно быть "
                              "прилагательное или существительное.")
            .arg(words.value(0));
    case TFormsRefusal::NoNoun:
        return QStringLiteral("Здесь только прилагательные, и ни одно не употребляется как существительное: "
                              "нужно существительное.");
    case TFormsRefusal::GenderMismatch:
        return QStringLiteral("«%1» не согласуется по роду с существительным: исправьте окончание.")
            .arg(words.value(static_cast<qsizetype>(result.RefusedWord)));
    case TFormsRefusal::NotNominative:
        return QStringLiteral("Это не именительный падеж: именительный — «%1».").arg(ToQString(result.Nominative));
    case TFormsRefusal::TooLong:
        return QStringLiteral("Слишком длинный текст: склоняются названия не длиннее %1 знаков.")
            .arg(morphology::kLongestFormsText);
    }
    return {};
}

// The nominative of the prefix word and of the main word.
QString PrefixNominative(const TItem& item) {
    return ToQString(item[kPrefixStemSlot] + item[kPrefixStemSlot + 1]);
}
QString MainNominative(const TItem& item) {
    return ToQString(item[kMainStemSlot] + item[kMainStemSlot + 1]);
}

// The object of a two-word name named by its head word alone: the head's forms in the main slots.
TItem HeadAlone(const TItem& item) {
    // Stem and endings move as one block of kWordSlots, keeping their order, so Form and
    // MainNominative work on the new item unchanged. The second word is not copied: «мешок
    // картошки» leaves «мешок».
    TItem head;
    for (std::size_t k = 0; k < kWordSlots; ++k) {
        head[kMainStemSlot + k] = item[kPrefixStemSlot + k];
    }
    return head;
}

// What a player types to name the object, when that is not plain from the text: the first word
// of a two-word name stands in the prefix slots, which name the object only before the main word.
QString NamingNote(const TItem& item, bool headFirst, bool headAlone) {
    // The item of such a reading comes from HeadAlone, so its main slots hold the head word and
    // MainNominative names it.
    if (headAlone) {
        return QStringLiteral("Игрок назовёт предмет словом «%1»; «%1 …» со вторым словом его не назовёт.")
            .arg(MainNominative(item));
    }
    // For one word, or an adjective before its noun, the way to name the object is plain and no
    // note is needed.
    if (!headFirst) {
        return {};
    }
    const QString head = PrefixNominative(item);
    const QString second = MainNominative(item);
    // With «мешок» as head and «картошки» as second word, the note offers «мешок картошки» or
    // «картошки» and says that «мешок» alone does not work.
    return QStringLiteral("Игрок назовёт предмет словами «%1 %2» или одним словом «%2»; одно «%1» его не назовёт "
                          "(для этого есть вариант «только «%1»»).")
        .arg(head, second);
}

} // namespace

TfrmDeclension::TfrmDeclension(QWidget* parent) : QDialog(parent, FixedDialogFlags()) {
    setObjectName(QStringLiteral("frmDeclension"));
    setWindowTitle(QStringLiteral("Склонение"));
    // Set before BuildControls, which measures text heights in the font that the controls take
    // from the dialog.
    setFont(StandardFont());
    BuildControls();
    // Taken once the layout is complete and never changed after, so BuildControls must reserve
    // room for texts that are still empty at this point.
    setFixedSize(sizeHint());
    CentreOnEveryShowing(*this);
}

void TfrmDeclension::BuildControls() {
    edtText = new QLineEdit(this);
    edtText->setObjectName(QStringLiteral("edtText"));
    // Keeps the text to one lower-case line within the code page, which FindReadings needs:
    // ToCp1251 throws on a character outside it.
    RestrictToOneLineLowerCp1251(*edtText);
    cmbGender = new QComboBox(this);
    cmbGender->setObjectName(QStringLiteral("cmbGender"));
    // The order must follow the values of TGender: cmbGenderChange casts the index to the enum,
    // and lstReadingsChange casts it back.
    cmbGender->addItems({QStringLiteral("мужской"), QStringLiteral("женский"), QStringLiteral("средний"),
                         QStringLiteral("множественное число")});
    chbAnimate = new QCheckBox(QStringLiteral("одушевлённый (ВП как РП: вижу кота)"), this);
    chbAnimate->setObjectName(QStringLiteral("chbAnimate"));
    lstReadings = new QListWidget(this);
    lstReadings->setObjectName(QStringLiteral("lstReadings"));
    // Room for about four rows; further readings scroll.
    lstReadings->setFixedHeight(lstReadings->fontMetrics().height() * 4 + 8);
    lstReadings->setMinimumWidth(kReadingsWidth);
    sttForms = new QLabel(this);
    sttForms->setObjectName(QStringLiteral("sttForms"));
    sttForms->setTextFormat(Qt::PlainText);
    // One line per case is reserved while the label is empty, as the dialog cannot grow when the
    // forms appear.
    sttForms->setMinimumHeight(sttForms->fontMetrics().lineSpacing() * static_cast<int>(kCaseCount));
    sttForms->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    sttNote = new QLabel(this);
    sttNote->setObjectName(QStringLiteral("sttNote"));
    sttNote->setTextFormat(Qt::PlainText);
    sttNote->setWordWrap(true);
    sttNote->setMinimumHeight(sttNote->fontMetrics().lineSpacing() * 4); // a guess and how to name the object
    QPalette warning = sttNote->palette();                               // a guess and a refusal are to be seen at once
    warning.setColor(QPalette::WindowText, QColor(0xa0, 0x10, 0x10));
    sttNote->setPalette(warning);

    btnNominative = new QPushButton(this);
    btnNominative->setObjectName(QStringLiteral("btnNominative"));
    btnNominative->setToolTip(QStringLiteral("Склоняет предмет, названный в именительном падеже"));
    QSizePolicy keepsItsPlace = btnNominative->sizePolicy(); // the dialog's size is fixed
    keepsItsPlace.setRetainSizeWhenHidden(true);
    btnNominative->setSizePolicy(keepsItsPlace);
    btnNominative->hide();
    connect(btnNominative, &QPushButton::clicked, this, &TfrmDeclension::btnNominativeClick);

    auto* buttons = new QDialogButtonBox(this);
    btnOk = buttons->addButton(QStringLiteral("Принять"), QDialogButtonBox::AcceptRole);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel = buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    const auto labelFor = [this](const QString& text, QWidget* buddy) {
        auto* label = new QLabel(text, this);
        label->setBuddy(buddy);
        return label;
    };
    auto* kind = new QHBoxLayout;
    kind->addWidget(labelFor(QStringLiteral("&Род:"), cmbGender));
    kind->addWidget(cmbGender);
    kind->addSpacing(12);
    kind->addWidget(chbAnimate);
    kind->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(labelFor(QStringLiteral("&Предмет в именительном падеже, например «старый сундук»:"), edtText));
    layout->addWidget(edtText);
    layout->addLayout(kind);
    layout->addWidget(labelFor(QStringLiteral("&Варианты:"), lstReadings));
    layout->addWidget(lstReadings);
    layout->addWidget(sttForms);
    layout->addWidget(sttNote);
    layout->addWidget(btnNominative, 0, Qt::AlignLeft);
    layout->addWidget(buttons);

    // textEdited, activated and clicked come from the user's actions only, not from setText,
    // setCurrentIndex or setChecked. Code that sets the text must therefore call edtTextChange
    // itself, and showing a reading's gender starts no new search. currentRowChanged does follow
    // changes made in code, hence the signal blockers around the list.
    connect(edtText, &QLineEdit::textEdited, this, &TfrmDeclension::edtTextChange);
    connect(cmbGender, &QComboBox::activated, this, &TfrmDeclension::cmbGenderChange);
    connect(chbAnimate, &QCheckBox::clicked, this, &TfrmDeclension::chbAnimateClick);
    connect(lstReadings, &QListWidget::currentRowChanged, this, &TfrmDeclension::lstReadingsChange);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    btnOk->setDefault(true);

    SetTabOrderChain({edtText, cmbGender, chbAnimate, lstReadings, btnNominative, btnOk, btnCancel});
}

// The dialog is used again and again, so the explicit edtTextChange also clears the gender and
// animacy set by hand last time. The text is selected whole, so typing replaces it.
void TfrmDeclension::Start(const QString& text) {
    edtText->setText(text);
    edtText->selectAll();
    edtText->setFocus();
    edtTextChange();
}

// Nothing is chosen after a refusal: the list is empty then and its current row is -1.
std::optional<TItem> TfrmDeclension::Chosen() const {
    const int row = lstReadings->currentRow();
    if (row < 0 || static_cast<std::size_t>(row) >= readings_.size()) {
        return std::nullopt;
    }
    return readings_[static_cast<std::size_t>(row)].Item;
}

// QDialog's accept and reject both end here, so accepting without a reading is stopped whichever
// way it was asked for, and the dialog stays open. Cancelling always goes through.
void TfrmDeclension::done(int result) {
    if (result == QDialog::Accepted && !Chosen()) {
        return;
    }
    QDialog::done(result);
}

void TfrmDeclension::edtTextChange() {
    // A new text: its gender and animacy are found anew.
    options_.Gender.reset();
    options_.Animate.reset();
    FindReadings();
}

void TfrmDeclension::cmbGenderChange(int index) {
    // The animacy is left alone, so a gender and an animacy set one after the other hold together
    // until the text changes.
    options_.Gender = static_cast<TGender>(index);
    FindReadings();
}

void TfrmDeclension::chbAnimateClick(bool checked) {
    // A click fixes the animacy either way: unticked means inanimate, not "find it out".
    options_.Animate = checked;
    FindReadings();
}

void TfrmDeclension::btnNominativeClick() {
    // Read before edtTextChange, because the search it starts clears nominative_ and hides this
    // button.
    edtText->setText(ToQString(nominative_));
    edtText->setFocus();
    edtTextChange();
}

// Rebuilds everything from the text and options_. The old readings, nominative and button go
// first, so that each early return leaves nothing of the previous text to accept.
void TfrmDeclension::FindReadings() {
    readings_.clear();
    nominative_.clear();
    btnNominative->hide();
    TFormsResult result;
    try {
        result = morphology::FormsFromNominative(ToCp1251(edtText->text()), options_);
    } catch (const std::exception& error) { // the built-in table could not be read
        ShowRefusal(QStringLiteral("Словарь склонений не читается: %1").arg(QString::fromLocal8Bit(error.what())));
        return;
    }
    if (result.Refusal) {
        // Split with empty parts skipped, so a doubled space does not shift the word numbers.
        ShowRefusal(RefusalText(result, edtText->text().split(QLatin1Char(' '), Qt::SkipEmptyParts)));
        if (*result.Refusal == TFormsRefusal::NotNominative) { // the nominative, to take or leave
            nominative_ = result.Nominative;
            btnNominative->setText(QStringLiteral("Склонять «%1»").arg(ToQString(nominative_)));
            btnNominative->show();
        }
        return;
    }
    // A candidate gives up to three neighbouring readings: itself, the same with the locative, and
    // the head word alone. A first candidate that has them all fills rows 0, 1 and 2, and row 0,
    // its plain form, is the one selected below.
    for (const auto& candidate : result.Candidates) {
        const bool headFirst = candidate.HeadFirst;
        // The last three flags are Locative, HeadFirst and HeadAlone; the head-alone reading drops
        // HeadFirst, since its item has only one word left.
        readings_.push_back(
            {candidate.Item, candidate.Gender, candidate.Animate, candidate.Guessed, false, headFirst, false});
        if (candidate.Locative) {
            readings_.push_back(
                {*candidate.Locative, candidate.Gender, candidate.Animate, candidate.Guessed, true, headFirst, false});
        }
        if (headFirst) { // the head word alone names the object then (открыть мешок)
            readings_.push_back({HeadAlone(candidate.Item), candidate.Gender, candidate.Animate, candidate.Guessed,
                                 false, false, true});
        }
    }
    // Holds to the end of the method, so neither clear nor setCurrentRow reaches
    // lstReadingsChange; the direct call at the end does that once, when list and readings_ agree
    // again.
    const QSignalBlocker blocker(lstReadings);
    lstReadings->clear();
    for (const TReading& reading : readings_) {
        // The cases in which readings differ most, the nominative being the text itself.
        QString row =
            GenderShort(reading.Gender) + (reading.Animate ? QStringLiteral(", одуш.") : QStringLiteral(", неодуш."));
        if (reading.HeadAlone) {
            row += QStringLiteral(", только «%1»").arg(MainNominative(reading.Item));
        }
        if (reading.Locative) {
            row += QStringLiteral(", ПП местный");
        }
        if (reading.Guessed) {
            row += QStringLiteral(", угадано");
        }
        // Cases 1, 3 and the last are РП, ВП and ПП, numbered as in kCaseNames.
        row += QStringLiteral(": РП %1, ВП %2, ПП %3")
                   .arg(Form(reading.Item, 1), Form(reading.Item, 3), Form(reading.Item, kCaseCount - 1));
        lstReadings->addItem(row);
    }
    lstReadings->setEnabled(true);
    lstReadings->setCurrentRow(0);
    lstReadingsChange(0);
}

// FindReadings has already emptied readings_; emptying the list as well makes Chosen return
// nothing, so done refuses to accept even apart from the disabled button.
void TfrmDeclension::ShowRefusal(const QString& why) {
    const QSignalBlocker blocker(lstReadings);
    lstReadings->clear();
    lstReadings->setEnabled(false);
    // The gender and animacy stay open: a gender the adjective does not agree with is refused,
    // and the author chooses another one there.
    sttForms->clear();
    sttNote->setText(why);
    btnOk->setEnabled(false);
}

void TfrmDeclension::lstReadingsChange(int row) {
    // The list reports -1 when it has no current row.
    if (row < 0 || static_cast<std::size_t>(row) >= readings_.size()) {
        return;
    }
    const TReading& reading = readings_[static_cast<std::size_t>(row)];
    {
        // The reading's gender and animacy are only shown, not written to options_: what was found
        // for one reading must not narrow the next search as if the user had chosen it.
        const QSignalBlocker genderBlocker(cmbGender);
        const QSignalBlocker animateBlocker(chbAnimate);
        cmbGender->setCurrentIndex(static_cast<int>(reading.Gender));
        chbAnimate->setChecked(reading.Animate);
    }
    QStringList lines;
    for (std::size_t k = 0; k < kCaseCount; ++k) {
        // Row 0 of a reading for «старый сундук» is "ИП", three spaces and «старый сундук».
        lines << kCaseNames.at(k) + QStringLiteral("   ") + Form(reading.Item, k);
    }
    sttForms->setText(lines.join(QLatin1Char('\n')));
    QStringList notes;
    // Both notes can apply to one reading; they then stand on separate lines, the guess first.
    // With neither, the label is cleared, which also removes an earlier refusal.
    if (reading.Guessed) {
        notes << QStringLiteral("Слова нет в словаре: формы угаданы по сходству с другими словами — проверьте их.");
    }
    if (const QString naming = NamingNote(reading.Item, reading.HeadFirst, reading.HeadAlone); !naming.isEmpty()) {
        notes << naming;
    }
    sttNote->setText(notes.join(QLatin1Char('\n')));
    // Undoes the disabling in ShowRefusal, now that there is a reading to accept.
    btnOk->setEnabled(true);
}

} // namespace veltron

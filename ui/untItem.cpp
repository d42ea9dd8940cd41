#include "ui/untItem.h"

#include "core/codepage.h"
#include "ui/focused_button.h"
#include "ui/text_widgets.h"
#include "ui/untDeclension.h"
#include "ui/window_helpers.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTabWidget>
#include <limits>

namespace veltron {
namespace {

constexpr int kLabelSpacing = 3;

} // namespace

TfrmItem::TfrmItem(TItem& currentItem, IPrompts& prompts, QWidget* parent)
    : QDialog(parent, FixedDialogFlags()), currentItem_(currentItem), prompts_(prompts) {
    setObjectName(QStringLiteral("frmItem"));
    setWindowTitle(QStringLiteral("Предмет"));
    setFont(StandardFont());
    setFixedSize(457, 233);
    BuildControls();
    UpdateItemPreview();
    CentreOnEveryShowing(*this);
}

void TfrmItem::BuildControls() {
    tbcWord = new QTabWidget(this);
    tbcWord->setObjectName(QStringLiteral("tbcWord"));
    tbcWord->setGeometry(8, 8, 441, 185);
    tbcWord->addTab(new QWidget(tbcWord), QStringLiteral("Префикс"));
    tbcWord->addTab(new QWidget(tbcWord), QStringLiteral("Основное слово"));
    tbcWord->setCurrentIndex(kMainWordTab);

    lbeBase = AddLabelledEdit(QStringLiteral("lbeBase"), QStringLiteral("Основа"), 8, 48);
    lbeIp = AddLabelledEdit(QStringLiteral("lbeIp"), QStringLiteral("Именительный падеж"), 8, 96);
    lbeRp = AddLabelledEdit(QStringLiteral("lbeRp"), QStringLiteral("Родительный падеж"), 152, 96);
    lbeDp = AddLabelledEdit(QStringLiteral("lbeDp"), QStringLiteral("Дательный падеж"), 296, 96);
    lbeVp = AddLabelledEdit(QStringLiteral("lbeVp"), QStringLiteral("Винительный падеж"), 8, 144);
    lbeTp = AddLabelledEdit(QStringLiteral("lbeTp"), QStringLiteral("Творительный падеж"), 152, 144);
    lbePp = AddLabelledEdit(QStringLiteral("lbePp"), QStringLiteral("Предложный падеж"), 296, 144);
    edits_ = {lbeBase, lbeIp, lbeRp, lbeDp, lbeVp, lbeTp, lbePp};

    sttWord = new QLabel(tbcWord);
    sttWord->setObjectName(QStringLiteral("sttWord"));
    sttWord->setGeometry(152, 48, 265, 17);
    // The style's own sunken frame, drawn whole on the light tab page, where a shaded panel loses its
    // light bottom and right edges.
    sttWord->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    sttWord->setAlignment(Qt::AlignCenter);
    sttWord->setTextFormat(Qt::PlainText); // the preview shows the object's texts, whatever they hold

    // Neither button is the default one: Enter in an edit does not close the dialog.
    Button1 =
        MakeButton(QStringLiteral("Button1"), QStringLiteral("Принять"), this, {296, 200, 75, 25}, TEnterKey::Passes);
    Button2 =
        MakeButton(QStringLiteral("Button2"), QStringLiteral("Закрыть"), this, {376, 200, 75, 25}, TEnterKey::Passes);
    chbVp = new QCheckBox(QStringLiteral("Отображать форму с винительным падежом"), this);
    chbVp->setObjectName(QStringLiteral("chbVp"));
    chbVp->setGeometry(8, 208, 281, 17);
    chbVp->setChecked(true);

    connect(tbcWord, &QTabWidget::currentChanged, this, &TfrmItem::tbcWordChange);
    connect(lbeBase, &QLineEdit::textChanged, this, &TfrmItem::lbeBaseChange);
    connect(lbeIp, &QLineEdit::textChanged, this, &TfrmItem::lbeIpChange);
    connect(lbeRp, &QLineEdit::textChanged, this, &TfrmItem::lbeRpChange);
    connect(lbeDp, &QLineEdit::textChanged, this, &TfrmItem::lbeDpChange);
    connect(lbeVp, &QLineEdit::textChanged, this, &TfrmItem::lbeVpChange);
    connect(lbeTp, &QLineEdit::textChanged, this, &TfrmItem::lbeTpChange);
    connect(lbePp, &QLineEdit::textChanged, this, &TfrmItem::lbePpChange);
    connect(chbVp, &QCheckBox::clicked, this, &TfrmItem::chbVpClick);
    // In the tab strip's free corner: it hides, moves and clips none of the controls placed above.
    btnDeclension =
        MakeButton(QStringLiteral("btnDeclension"), QStringLiteral("Склонение..."), tbcWord, {}, TEnterKey::Passes);
    btnDeclension->setToolTip(QStringLiteral("Заполняет основы и окончания по именительному падежу"));
    tbcWord->setCornerWidget(btnDeclension, Qt::TopRightCorner);
    connect(btnDeclension, &QPushButton::clicked, this, &TfrmItem::btnDeclensionClick);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    SetTabOrderChain(
        {tbcWord, lbeBase, lbeIp, lbeRp, lbeDp, lbeVp, lbeTp, lbePp, btnDeclension, Button1, Button2, chbVp});
}

QLineEdit* TfrmItem::AddLabelledEdit(const QString& objectName, const QString& label, int left, int top) {
    auto* edit = new QLineEdit(tbcWord);
    edit->setObjectName(objectName);
    edit->setGeometry(left, top, 121, 21);
    // The edits set no limit of their own: a slot read from a file is shown and kept in full.
    edit->setMaxLength(std::numeric_limits<int>::max());
    RestrictToOneLineLowerCp1251(*edit);

    auto* caption = new QLabel(label, tbcWord);
    caption->setObjectName(objectName + QStringLiteral("Label"));
    caption->setBuddy(edit);
    const QSize size = caption->sizeHint();
    caption->setGeometry(left, top - kLabelSpacing - size.height(), size.width(), size.height());
    return edit;
}

std::size_t TfrmItem::SlotOf(std::size_t k) const {
    const auto tab = static_cast<std::size_t>(tbcWord->currentIndex() == kPrefixTab ? kPrefixTab : kMainWordTab);
    return tab * kEditCount + k;
}

void TfrmItem::StoreEdit(std::size_t k) {
    currentItem_[SlotOf(k)] = ToCp1251(edits_[k]->text());
    UpdateItemPreview();
}

void TfrmItem::tbcWordChange() {
    for (std::size_t k = 0; k < kEditCount; ++k) {
        {
            // The edit's validator lower-cases the text; the storing step below then runs once,
            // also when the edit already showed this text (no change signal would come then).
            const QSignalBlocker blocker(edits_[k]);
            edits_[k]->setText(ToQString(currentItem_[SlotOf(k)]));
        }
        StoreEdit(k);
    }
    UpdateItemPreview();
}

void TfrmItem::UpdateItemPreview() {
    const TItem& s = currentItem_;
    QString text = QStringLiteral("[ИП] ") + ToQString(s[0] + s[1]) + QLatin1Char(' ') + ToQString(s[7] + s[8]);
    if (chbVp->isChecked()) {
        text += QStringLiteral("  [ВП] ") + ToQString(s[0] + s[4]) + QLatin1Char(' ') + ToQString(s[7] + s[11]);
    }
    sttWord->setText(text);
}

void TfrmItem::btnDeclensionClick() {
    if (frmDeclension_ == nullptr) {
        return;
    }
    const TItem& s = currentItem_;
    frmDeclension_->Start(ToQString(s[0] + s[1] + ' ' + s[7] + s[8]).trimmed());
    if (!prompts_.ShowModal(*frmDeclension_)) {
        return;
    }
    if (const std::optional<TItem> item = frmDeclension_->Chosen()) {
        currentItem_ = *item;
        tbcWordChange();
    }
}

void TfrmItem::FormShow() {
    tbcWordChange();
    lbeBase->setFocus();
}

void TfrmItem::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) {
        FormShow();
    }
}

bool TfrmItem::FormCloseQuery(int result) {
    if (result != QDialog::Accepted || !currentItem_[kMainStemSlot].empty() ||
        !currentItem_[kMainStemSlot + 1].empty()) {
        return true;
    }
    {
        const QSignalBlocker blocker(tbcWord);
        tbcWord->setCurrentIndex(kMainWordTab);
    }
    tbcWordChange();
    lbeBase->setFocus();
    prompts_.ShowError(this, QStringLiteral("Должно быть основное слово!"), QStringLiteral("Ошибка"));
    return false;
}

void TfrmItem::done(int result) {
    if (!FormCloseQuery(result)) {
        return;
    }
    if (result == QDialog::Accepted) {
        LowerCaseAllSlots();
    }
    QDialog::done(result);
}

void TfrmItem::LowerCaseAllSlots() {
    // The edits lower-case only the word on screen; the other word, as a file may have brought it,
    // would otherwise keep capitals that no phrase (always lower-cased) can match.
    for (std::string& text : currentItem_) {
        LowerCaseInPlace(text);
    }
}

void TfrmItem::keyPressEvent(QKeyEvent* event) {
    if (!PressFocusedButton(*this, *event)) {
        QDialog::keyPressEvent(event);
    }
}

} // namespace veltron

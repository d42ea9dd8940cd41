/*
 * Lets the user choose the code of one template element and give its parameter, in a box that is
 * either a choose-only list or a text field. Whether that box is editable is the sole record of
 * its mode. PresetElement sets both boxes directly, while a choice by the user goes through
 * cmbCodeChange, which starts the parameter afresh. Closing passes through done, where
 * FormCloseQuery can refuse, so the caller reads CodeIndex and ParameterText after an accepted
 * end.
 */
#include "ui/untTemplateElement.h"

#include "core/codepage.h"
#include "ui/text_widgets.h"
#include "ui/window_helpers.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

namespace veltron {
namespace {

// Positions of the entries in cmbCode. PresetElement uses an element's Code directly as such a
// position, so the order of the addItem calls in CreateControls must follow the codes.
constexpr int kObjectEntry = 0;
constexpr int kConstantEntry = 1;

// The parameter box. In list mode a choose-only list of the six case codes. In text mode a plain
// one-line field: no entries (so nothing can complete, wheel or arrow the text into a case code), no
// popup, and the line edit, with its own frame, covers the whole box, so no drop-down part is shown.
class TParameterBox final : public QComboBox {
public:
    explicit TParameterBox(QWidget* parent) : QComboBox(parent) {}

    // Leaving the editable state deletes the line edit. The entries are added again only after
    // SetTextMode has cleared them, or on first use.
    void SetListMode(int caseIndex) {
        setEditable(false);
        if (count() == 0) {
            for (const std::string& code : CaseCodes()) {
                addItem(ToQString(code));
            }
        }
        // Comes after the filling, because the first entry put into an empty box becomes current
        // by itself; -1 then leaves nothing chosen.
        setCurrentIndex(caseIndex);
    }

    void SetTextMode(const QString& text) {
        clear();
        // Each switch from list mode makes a new line edit, so its settings are made again here; a
        // box already in text mode keeps its own. The completer and the restriction need that line
        // edit to exist first.
        if (!isEditable()) {
            setEditable(true);
            setInsertPolicy(QComboBox::NoInsert);
            setCompleter(nullptr);
            RestrictToOneLineCp1251(*lineEdit());
            lineEdit()->setFrame(true);
            FitLineEdit();
        }
        setEditText(text);
    }

    void showPopup() override {
        if (!isEditable()) {
            QComboBox::showPopup();
        }
    }

protected:
    // The combo box places its line edit beside the drop-down part on resizes, style and font changes.
    bool event(QEvent* e) override {
        // The base class goes first: it may move the line edit back beside the drop-down part, and
        // FitLineEdit then has the last word.
        const bool handled = QComboBox::event(e);
        FitLineEdit();
        return handled;
    }

    void paintEvent(QPaintEvent* e) override {
        if (!isEditable()) {
            QComboBox::paintEvent(e);
        }
    }

private:
    // Does nothing in list mode, where there is no line edit. For a box of 145 by 21 the edit gets
    // 0, 0, 145, 21; the comparison skips an edit already in place.
    void FitLineEdit() {
        if (QLineEdit* edit = lineEdit(); edit != nullptr && edit->geometry() != rect()) {
            edit->setGeometry(rect());
        }
    }
};

} // namespace

TfrmTemplateElement::TfrmTemplateElement(IPrompts& prompts, QWidget* parent) : QDialog(parent), prompts_(prompts) {
    setObjectName(QStringLiteral("frmTemplateElement"));
    setWindowTitle(QStringLiteral("Элемент шаблона"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(StandardFont());
    // The controls are placed by hand for this size: the buttons end at 176 + 75 = 251 and the
    // parameter box at 72 + 21 = 93.
    setFixedSize(257, 113);
    CreateControls();
    CentreOnEveryShowing(*this);
}

TfrmTemplateElement::~TfrmTemplateElement() = default;

void TfrmTemplateElement::CreateControls() {
    Label1 = new QLabel(QStringLiteral("Код:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->adjustSize();
    Label1->move(8, 8);

    cmbCode = new QComboBox(this);
    cmbCode->setObjectName(QStringLiteral("cmbCode"));
    cmbCode->addItem(QStringLiteral("00 - предмет"));
    cmbCode->addItem(QStringLiteral("01 - константа"));
    cmbCode->setGeometry(8, 24, 145, 21);
    cmbCode->setCurrentIndex(kObjectEntry);
    // activated is emitted for the user's choice only, never for setCurrentIndex by a caller.
    connect(cmbCode, &QComboBox::activated, this, &TfrmTemplateElement::cmbCodeChange);

    Label2 = new QLabel(QStringLiteral("Параметр"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->adjustSize();
    Label2->move(8, 56);

    auto* parameter = new TParameterBox(this);
    cmbParameter = parameter;
    cmbParameter->setObjectName(QStringLiteral("cmbParameter"));
    cmbParameter->setGeometry(8, 72, 145, 21);
    // Agrees with the object entry chosen above, since an object takes its parameter from the
    // list.
    parameter->SetListMode(0);

    Button1 =
        MakeButton(QStringLiteral("Button1"), QStringLiteral("Принять"), this, {176, 16, 75, 25}, TEnterKey::Presses);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);

    Button2 =
        MakeButton(QStringLiteral("Button2"), QStringLiteral("Закрыть"), this, {176, 48, 75, 25}, TEnterKey::Presses);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject); // Esc rejects as well

    SetTabOrderChain({cmbCode, cmbParameter, Button1, Button2});
}

void TfrmTemplateElement::SetListMode(int caseIndex) {
    // The cast holds because CreateControls puts a TParameterBox into cmbParameter; the header can
    // name only the base class, as the type is local here.
    static_cast<TParameterBox*>(cmbParameter)->SetListMode(caseIndex);
}

void TfrmTemplateElement::SetTextMode(const QString& text) {
    static_cast<TParameterBox*>(cmbParameter)->SetTextMode(text);
}

void TfrmTemplateElement::PresetElement(const TElement& element) {
    // With two entries, code 1 stays 1 and code 5 becomes -1, which clears the choice and takes
    // the text branch below.
    const int code = element.Code < cmbCode->count() ? element.Code : -1;
    cmbCode->setCurrentIndex(code);
    if (code != kObjectEntry) {
        SetTextMode(ToQString(element.Param));
        return;
    }
    // Stays -1 unless a code matches; a match with the third code gives 2.
    int caseIndex = -1;
    const auto& codes = CaseCodes();
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (EqualsIgnoreCase(codes[i], element.Param)) {
            caseIndex = static_cast<int>(i);
            break;
        }
    }
    SetListMode(caseIndex);
}

void TfrmTemplateElement::ChooseConstantWhenNoCode() {
    if (cmbCode->currentIndex() < 0) {
        cmbCode->setCurrentIndex(kConstantEntry);
    }
}

int TfrmTemplateElement::CodeIndex() const {
    return cmbCode->currentIndex();
}

std::string TfrmTemplateElement::ParameterText() const {
    return ToCp1251(cmbParameter->currentText());
}

bool TfrmTemplateElement::IsTextMode() const {
    return cmbParameter->isEditable();
}

// Either branch replaces what the parameter box held: the list starts at its first code, the text
// empty.
void TfrmTemplateElement::cmbCodeChange() {
    if (cmbCode->currentIndex() == kObjectEntry) {
        SetListMode(0);
    } else {
        SetTextMode({});
    }
}

// Only an accept is checked, so the user can still cancel with an empty constant. After a refusal
// the focus goes to the field to be filled.
bool TfrmTemplateElement::FormCloseQuery(int result) {
    if (result == QDialog::Accepted && cmbCode->currentIndex() == kConstantEntry &&
        cmbParameter->currentText().isEmpty()) {
        prompts_.ShowError(this, QStringLiteral("Параметр-константа не должен быть пуст!"));
        activateWindow(); // back from the message box, whatever the window manager does
        cmbParameter->setFocus();
        return false;
    }
    return true;
}

// accept and reject both arrive here through the virtual call. Without the base call the dialog
// stays visible and a running exec goes on.
void TfrmTemplateElement::done(int result) {
    if (FormCloseQuery(result)) {
        QDialog::done(result);
    }
}

void TfrmTemplateElement::showEvent(QShowEvent* event) {
    // A spontaneous show comes from the window system, such as a restore after minimising, and
    // leaves the focus alone. On a showing by the program the focus returns to the code box,
    // wherever the last use left it.
    if (!event->spontaneous()) {
        cmbCode->setFocus();
    }
    QDialog::showEvent(event);
}

} // namespace veltron

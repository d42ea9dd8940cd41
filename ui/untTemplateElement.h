// The template element dialog: the code (object or constant) and the parameter of one element.
#pragma once

#include "core/model.h"
#include "ui/prompts.h"

#include <QDialog>
#include <string>

class QComboBox;
class QLabel;
class QPushButton;

namespace veltron {

// One instance for the whole run: the boxes keep what they last showed from one showing to the next.
// The caller presets it for an edit (PresetElement) and reads CodeIndex and ParameterText after an
// accepted end.
class TfrmTemplateElement final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TfrmTemplateElement)
public:
    explicit TfrmTemplateElement(IPrompts& prompts, QWidget* parent = nullptr);
    ~TfrmTemplateElement() override;

    // Shows an element as the editor's double click wants it: the code entry with the element's code
    // as index (none for a code outside 0 and 1); for code 0 the list mode with the case code equal
    // to Param regardless of letter case (none when no code is equal), otherwise the text mode with
    // Param. Does not run cmbCodeChange.
    void PresetElement(const TElement& element);
    // An edit of an element with an unknown code leaves no code entry chosen; an add then takes the
    // dialog as the constant that its text mode already shows, so that what is accepted is a code the
    // editor makes and the empty-constant check applies.
    void ChooseConstantWhenNoCode();

    // The index of the chosen code entry (0 object, 1 constant), or -1 when none is chosen.
    [[nodiscard]] int CodeIndex() const;
    // The parameter box's text, in Windows-1251.
    [[nodiscard]] std::string ParameterText() const;
    [[nodiscard]] bool IsTextMode() const;

    // Every way of closing (Принять, Enter, Закрыть, Esc, the close box, a caller's done) ends here,
    // so a refused accept keeps the dialog open whoever asked.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The user chose a code entry: list mode with "ИП" for an object, an empty text for a constant.
    void cmbCodeChange();
    // Whether the dialog may close with this result; refuses an accepted empty constant.
    bool FormCloseQuery(int result);

    void CreateControls();
    void SetListMode(int caseIndex);
    void SetTextMode(const QString& text);

    QLabel* Label1 = nullptr;
    QComboBox* cmbCode = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* cmbParameter = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

    IPrompts& prompts_;
};

} // namespace veltron

// The declension prompt of the item dialog: the object named in the nominative, its forms found in
// the dictionary (or guessed), with the gender and animacy found and changeable and a choice among
// the readings when there are several.
#pragma once

#include "core/model.h"
#include "morphology/case_forms.h"

#include <QDialog>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace veltron {

class TfrmDeclension final : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDeclension(QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(TfrmDeclension)
    ~TfrmDeclension() override = default;

    // Starts from this nominative, gender and animacy to be found anew.
    void Start(const QString& text);
    // The object of the reading chosen; none when the text gives none.
    [[nodiscard]] std::optional<TItem> Chosen() const;

    // An accept without a reading to take is refused (the dialog stays open).
    void done(int result) override;

private:
    // One row of the list of readings.
    struct TReading {
        TItem Item;
        morphology::TGender Gender = morphology::TGender::Masculine;
        bool Animate = false;
        bool Guessed = false;
        bool Locative = false;  // the second locative in the ПП slot
        bool HeadFirst = false; // the second word depends on the first (мешок золота)
        bool HeadAlone = false; // such an object named by its head word alone (мешок)
    };

    void BuildControls();
    void edtTextChange();
    void cmbGenderChange(int index);
    void chbAnimateClick(bool checked);
    void lstReadingsChange(int row);
    // Takes the nominative offered for a form that is not one (книгу: книга).
    void btnNominativeClick();
    // Finds the readings of the text with the gender and animacy given so far and lists them.
    void FindReadings();
    void ShowRefusal(const QString& why);

    QLineEdit* edtText = nullptr;
    QComboBox* cmbGender = nullptr;
    QCheckBox* chbAnimate = nullptr;
    QListWidget* lstReadings = nullptr;
    QLabel* sttForms = nullptr;
    QLabel* sttNote = nullptr;
    QPushButton* btnNominative = nullptr; // shown with the nominative of a form typed in another case
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

    morphology::TFormsOptions options_;
    std::vector<TReading> readings_;
    std::string nominative_; // of the text typed, when it is another form of a word
};

} // namespace veltron

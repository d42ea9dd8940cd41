// The item dialog: edits one dictionary object, live, in the buffer CurrentItem.
#pragma once

#include "core/model.h"
#include "ui/prompts.h"

#include <QDialog>
#include <array>
#include <cstddef>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace veltron {
class TfrmDeclension;
}

namespace veltron {

class TfrmItem final : public QDialog {
    Q_OBJECT
public:
    static constexpr int kPrefixTab = 0;
    static constexpr int kMainWordTab = 1;
    static constexpr std::size_t kEditCount = 7; // the stem and the six case endings of one word

    TfrmItem(TItem& currentItem, IPrompts& prompts, QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(TfrmItem)
    ~TfrmItem() override = default;

    // The declension prompt is created after this dialog, so start-up hands it over once it exists.
    void SetDeclensionDialog(TfrmDeclension* dialog) noexcept { frmDeclension_ = dialog; }

    // Every attempt to close comes here; an accept that the closing check refuses keeps the dialog
    // open (under exec() the loop goes on; the result is not set to accepted). An accept that passes
    // lower-cases every slot of CurrentItem.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The handlers, one per control event and window event, and the preview routine.
    // Loads the seven edits from the slots of the selected tab (lower-casing them, and storing
    // each back) and refreshes the preview.
    void tbcWordChange();
    void lbeBaseChange() { StoreEdit(0); }
    void lbeIpChange() { StoreEdit(1); }
    void lbeRpChange() { StoreEdit(2); }
    void lbeDpChange() { StoreEdit(3); }
    void lbeVpChange() { StoreEdit(4); }
    void lbeTpChange() { StoreEdit(5); }
    void lbePpChange() { StoreEdit(6); }
    void chbVpClick() { UpdateItemPreview(); }
    // Opens the declension prompt on the object's nominative; an accept fills all fourteen slots.
    void btnDeclensionClick();
    void FormShow();
    // Whether the dialog may close with the given result; refuses an accept without a main word
    // (slots 7 and 8 both empty), after showing the reason.
    bool FormCloseQuery(int result);
    void UpdateItemPreview();

    void BuildControls();
    QLineEdit* AddLabelledEdit(const QString& objectName, const QString& label, int left, int top);
    void StoreEdit(std::size_t k);
    // On an accepted close: all fourteen slots in small letters, whichever tab was shown.
    void LowerCaseAllSlots();
    [[nodiscard]] std::size_t SlotOf(std::size_t k) const;

    // A tab strip over one set of seven edits: its two pages are empty, the edits lie on the
    // control itself and are rebound to the other word's slots when the tab changes.
    QTabWidget* tbcWord = nullptr;
    QLineEdit* lbeBase = nullptr;
    QLineEdit* lbeIp = nullptr;
    QLineEdit* lbeRp = nullptr;
    QLineEdit* lbeDp = nullptr;
    QLineEdit* lbeVp = nullptr;
    QLineEdit* lbeTp = nullptr;
    QLineEdit* lbePp = nullptr;
    QLabel* sttWord = nullptr;
    QPushButton* Button1 = nullptr; // "Принять"
    QPushButton* Button2 = nullptr; // "Закрыть", also Esc
    QCheckBox* chbVp = nullptr;
    QPushButton* btnDeclension = nullptr; // "Склонение...", in the corner of the tab strip

    TItem& currentItem_;
    IPrompts& prompts_;
    TfrmDeclension* frmDeclension_ = nullptr;
    std::array<QLineEdit*, kEditCount> edits_{};
};

} // namespace veltron

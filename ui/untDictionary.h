// The dictionary window: the objects of ItemList and the verb forms of Command.Verbs, each in a
// list that mirrors its model list row for row, with the commands that change them.
#pragma once

#include "core/model.h"
#include "morphology/verb_forms.h"
#include "ui/last_file.h"
#include "ui/prompts.h"
#include "ui/unsaved_work.h"

#include <QDialog>
#include <cstddef>
#include <optional>
#include <string>

class QFileDialog;
class QGroupBox;
class QListView;
class QListWidget;
class QPushButton;
class QToolButton;

namespace veltron {

class TfrmItem;
class TItemListModel;

class TfrmDictionary final : public QDialog {
    Q_OBJECT
public:
    // Marks in unsaved what its commands change: the objects, and the verb forms (which are saved
    // with the templates).
    TfrmDictionary(TModel& model, TUnsavedWork& unsaved, IPrompts& prompts, QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(TfrmDictionary)
    ~TfrmDictionary() override = default;

    // The item dialog is created after this window, so it is handed over once it exists.
    void SetItemDialog(TfrmItem* dialog) noexcept { frmItem_ = dialog; }

    // After a template file load: lstVerbs refilled from Command.Verbs, no row selected, the verb
    // buttons as they were.
    void UpdateVerbsList();

    // What "Загрузить..." does once a file is chosen: the objects replaced by the file's, the list
    // refilled. A file that cannot be read is an error box over errorParent (this window while it is
    // shown) and changes nothing.
    void LoadDictionary(const QString& path, QWidget& errorParent);
    // A command set's folder brings its dictionary: the folder's one "*.dic" is loaded as
    // LoadDictionary does, unless the objects came from a file or hold unsaved changes.
    void LoadDictionaryOfFolder(const QString& folder, QWidget& errorParent);

    // For the game window: selects an object or a verb form as the user's click would (the next
    // showing shows it), and names the dictionary file last loaded or saved (empty before one).
    void SelectObject(std::size_t row);
    void SelectVerb(std::size_t row);
    [[nodiscard]] QString DictionaryFile() const { return dictionaryFile_.Path(); }

signals:
    // ItemList changed: an object added, edited or deleted, or a dictionary loaded.
    void ObjectsChanged();

public:
protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The handlers, one per control event.
    void Button1Click();
    // Runs only when the user changes the selection of lstItems (mouse or keyboard).
    void lstItemsClick();
    void btnEditItemClick();
    void lstItemsDblClick();
    void btnDelItemClick();
    void btnSaveClick();
    void btnLoadClick();
    void Button5Click();
    void btnEditVerbClick();
    void lstVerbsDblClick();
    void btnDelVerbClick();
    void SpeedButton1Click();

    void BuildObjectGroup();
    void BuildVerbGroup();
    void BuildFileButtons();

    [[nodiscard]] std::optional<std::size_t> SelectedItemRow() const;
    [[nodiscard]] std::optional<std::size_t> SelectedVerbRow() const;
    // Selections made here never count as the user's (lstItemsClick does not run).
    void SelectItemRow(std::size_t row);
    void SelectVerbRow(std::size_t row);

    // The button-state rules: the only places that enable or disable these buttons.
    void SetObjectButtonsEnabled(bool enabled); // btnEditItem, btnDelItem, btnSave
    void SetRowButtonsEnabled(bool enabled);    // btnEditItem, btnDelItem
    void SetVerbButtonsEnabled(bool enabled);   // btnEditVerb, btnDelVerb

    bool ShowItemDialog();
    void EditItem(std::size_t row);
    // The verb prompt, trimmed of spaces; empty when cancelled or refused ("Неверный формат").
    std::optional<std::string> AskVerb(const std::string& initial);
    // A new verb form into Command.Verbs and lstVerbs, selected.
    void AppendVerb(const std::string& verb);
    // A verb form typed with "Добавить": appended, or, for an infinitive the dictionary knows,
    // with the forms the author takes from the offer.
    void AddVerb(const std::string& verb);
    [[nodiscard]] static std::optional<morphology::TVerbResult> KnownInfinitive(const std::string& verb);
    void EditVerb(std::size_t row);

    QGroupBox* GroupBox1 = nullptr; // "Предметы"
    QListView* lstItems = nullptr;  // one row per object of ItemList
    QPushButton* Button1 = nullptr; // "Добавить..."
    QPushButton* btnEditItem = nullptr;
    QPushButton* btnDelItem = nullptr;
    QGroupBox* GroupBox2 = nullptr;  // "Глагол"
    QListWidget* lstVerbs = nullptr; // one row per verb form of Command.Verbs
    QPushButton* Button5 = nullptr;  // "Добавить"
    QPushButton* btnEditVerb = nullptr;
    QPushButton* btnDelVerb = nullptr;
    QToolButton* SpeedButton1 = nullptr; // the information button
    QPushButton* btnSave = nullptr;
    QPushButton* btnLoad = nullptr;
    QPushButton* Button7 = nullptr; // "Закрыть", also Esc
    QFileDialog* dlgSave = nullptr;
    QFileDialog* dlgLoad = nullptr;
    TLastFile dictionaryFile_; // where dlgSave and dlgLoad start

    TModel& model_;
    TUnsavedWork& unsaved_;
    IPrompts& prompts_;
    TfrmItem* frmItem_ = nullptr;
    TItemListModel* itemsModel_ = nullptr;
    bool programSelection_ = false;
};

} // namespace veltron

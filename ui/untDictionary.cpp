/*
 * Runs a modal window with two lists, objects above and verb forms below, and passes each change
 * to the shared model through the editor of unsaved_. The object list is a view over itemsModel_,
 * so changes go through that model and reach the view by its signals, which also raise
 * ObjectsChanged. The verb list keeps its own copies of the texts, so each verb command changes
 * both Command.Verbs and the widget at the same row. Handlers take the selected row, ask through
 * prompts_, change the data, then select a row again and set the buttons. Selections of object
 * rows made by the code are marked with programSelection_, so that they aren't taken for the
 * user's.
 */
#include "ui/untDictionary.h"

#include "core/codepage.h"
#include "morphology/verb_forms.h"
#include "storage/command_set_files.h"
#include "storage/dictionary_file.h"
#include "ui/focused_button.h"
#include "ui/group_box_style.h"
#include "ui/item_list_model.h"
#include "ui/list_box.h"
#include "ui/numbered_row_delegate.h"
#include "ui/row_height_delegate.h"
#include "ui/text_widgets.h"
#include "ui/uniform_list_view.h"
#include "ui/untItem.h"
#include "ui/untVerbForms.h"
#include "ui/window_helpers.h"

#include <QFileDialog>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>
#include <algorithm>
#include <memory>
#include <utility>

namespace veltron {
namespace {

constexpr int kRowHeight = 13;

// Settings common to both lists. A view doesn't take ownership of its delegate, so each caller
// creates the delegate with the list as its parent.
void SetUpListBox(QListView& list, QRect geometry, QAbstractItemDelegate* rows) {
    list.setGeometry(geometry);
    list.setSelectionMode(QAbstractItemView::SingleSelection);
    list.setEditTriggers(QAbstractItemView::NoEditTriggers);
    list.setUniformItemSizes(true);
    list.setItemDelegate(rows);
}

// Spaces (and only spaces) removed from both ends.
std::string TrimSpaces(std::string text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        return {};
    }
    // The tail is cut first, so that first still points at the right place. For "  go " first is 2
    // and the last letter is at 3: erase(4) drops the trailing space, then erase(0, 2) leaves
    // "go".
    text.erase(text.find_last_not_of(' ') + 1);
    text.erase(0, first);
    return text;
}

} // namespace

// The builders create the controls that the later steps use, so the group style, the tab chain and
// the button states must come after them. The font is set before the children exist and they
// inherit it.
TfrmDictionary::TfrmDictionary(TModel& model, TUnsavedWork& unsaved, IPrompts& prompts, QWidget* parent)
    : QDialog(parent, FixedDialogFlags()), model_(model), unsaved_(unsaved), prompts_(prompts) {
    setObjectName(QStringLiteral("frmDictionary"));
    setWindowTitle(QStringLiteral("Словарь"));
    setFont(StandardFont());
    setFixedSize(482, 385);
    BuildObjectGroup();
    BuildVerbGroup();
    BuildFileButtons();
    // The lists and buttons sit 16 px below the tops of the groups, close under the captions.
    auto* groupStyle = new TCaptionOnFrameStyle(this);
    // One style object serves both groups. setStyle doesn't take ownership, so the object has to
    // outlive the groups that use it.
    GroupBox1->setStyle(groupStyle);
    GroupBox2->setStyle(groupStyle);
    // The tab order differs from the order of creation: Button7 comes before btnSave and btnLoad.
    // SpeedButton1 is left out because it takes no focus.
    SetTabOrderChain({Button1, btnEditItem, lstItems, btnDelItem, Button5, btnEditVerb, lstVerbs, btnDelVerb, Button7,
                      btnSave, btnLoad});
    SetObjectButtonsEnabled(false);
    SetVerbButtonsEnabled(false);
    CentreOnEveryShowing(*this); // also where the user had moved it
}

void TfrmDictionary::BuildObjectGroup() {
    GroupBox1 = new QGroupBox(QStringLiteral("Предметы"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(8, 8, 465, 177);

    // The model is built on the editor of unsaved_, so changes made through the list go the same
    // way as the verb changes and the saving of objects.
    itemsModel_ = new TItemListModel(unsaved_.Editor(), this);
    auto* items = new TListBox<TUniformListView>(GroupBox1);
    items->SetDoubleClickHandler([this] { lstItemsDblClick(); });
    lstItems = items;
    lstItems->setObjectName(QStringLiteral("lstItems"));
    // Each object with its number, as the reports and lint name it.
    SetUpListBox(*lstItems, {8, 16, 361, 153}, new TNumberedRowDelegate(kRowHeight, lstItems));
    // setModel gives the view a new selection model, so it has to come before the connection to
    // selectionModel() below; a connection made earlier would listen to the old one.
    lstItems->setModel(itemsModel_);
    // These two signals share one signature and can be looped over; dataChanged and modelReset
    // have others and are connected singly. Together they cover adding, removing, replacing and
    // reloading, so the handlers never emit ObjectsChanged themselves.
    for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
        connect(itemsModel_, signal, this, &TfrmDictionary::ObjectsChanged);
    }
    connect(itemsModel_, &QAbstractItemModel::dataChanged, this, &TfrmDictionary::ObjectsChanged);
    connect(itemsModel_, &QAbstractItemModel::modelReset, this, &TfrmDictionary::ObjectsChanged);
    // selectionChanged comes for the user's selections and the program's alike; the flag is what
    // tells them apart.
    connect(lstItems->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!programSelection_) {
            lstItemsClick();
        }
    });

    Button1 = MakeButton(QStringLiteral("Button1"), QStringLiteral("Добавить..."), GroupBox1, {376, 16, 83, 25},
                         TEnterKey::Passes);
    btnEditItem = MakeButton(QStringLiteral("btnEditItem"), QStringLiteral("Изменить..."), GroupBox1, {376, 48, 83, 25},
                             TEnterKey::Passes);
    btnDelItem = MakeButton(QStringLiteral("btnDelItem"), QStringLiteral("Удалить"), GroupBox1, {376, 80, 83, 25},
                            TEnterKey::Passes);
    connect(Button1, &QPushButton::clicked, this, &TfrmDictionary::Button1Click);
    connect(btnEditItem, &QPushButton::clicked, this, &TfrmDictionary::btnEditItemClick);
    connect(btnDelItem, &QPushButton::clicked, this, &TfrmDictionary::btnDelItemClick);
}

void TfrmDictionary::BuildVerbGroup() {
    GroupBox2 = new QGroupBox(QStringLiteral("Глагол"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setGeometry(8, 192, 369, 185);

    auto* verbs = new TListBox<QListWidget>(GroupBox2);
    verbs->SetDoubleClickHandler([this] { lstVerbsDblClick(); });
    lstVerbs = verbs;
    lstVerbs->setObjectName(QStringLiteral("lstVerbs"));
    SetUpListBox(*lstVerbs, {8, 16, 265, 161}, new TRowHeightDelegate(kRowHeight, lstVerbs));

    Button5 = MakeButton(QStringLiteral("Button5"), QStringLiteral("Добавить"), GroupBox2, {280, 16, 83, 25},
                         TEnterKey::Passes);
    btnEditVerb = MakeButton(QStringLiteral("btnEditVerb"), QStringLiteral("Изменить"), GroupBox2, {280, 48, 83, 25},
                             TEnterKey::Passes);
    btnDelVerb = MakeButton(QStringLiteral("btnDelVerb"), QStringLiteral("Удалить"), GroupBox2, {280, 80, 83, 25},
                            TEnterKey::Passes);

    SpeedButton1 = new QToolButton(GroupBox2);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setGeometry(336, 152, 23, 22);
    SpeedButton1->setAutoRaise(true);
    // Clicking the information button leaves the focus in the list or on the button where it was.
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    SpeedButton1->setIconSize({16, 16});
    // A themed icon has its own look when disabled.
    SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));

    connect(Button5, &QPushButton::clicked, this, &TfrmDictionary::Button5Click);
    connect(btnEditVerb, &QPushButton::clicked, this, &TfrmDictionary::btnEditVerbClick);
    connect(btnDelVerb, &QPushButton::clicked, this, &TfrmDictionary::btnDelVerbClick);
    connect(SpeedButton1, &QToolButton::clicked, this, &TfrmDictionary::SpeedButton1Click);
}

void TfrmDictionary::BuildFileButtons() {
    btnSave = MakeButton(QStringLiteral("btnSave"), QStringLiteral("Сохранить..."), this, {384, 280, 89, 25},
                         TEnterKey::Passes);
    btnSave->setToolTip(QStringLiteral("Сохраняет список предметов"));
    btnLoad = MakeButton(QStringLiteral("btnLoad"), QStringLiteral("Загрузить..."), this, {384, 312, 89, 25},
                         TEnterKey::Passes);
    btnLoad->setToolTip(QStringLiteral("Загружает список предметов"));
    Button7 =
        MakeButton(QStringLiteral("Button7"), QStringLiteral("Закрыть"), this, {384, 352, 89, 25}, TEnterKey::Passes);
    connect(btnSave, &QPushButton::clicked, this, &TfrmDictionary::btnSaveClick);
    connect(btnLoad, &QPushButton::clicked, this, &TfrmDictionary::btnLoadClick);
    connect(Button7, &QPushButton::clicked, this, &QDialog::reject); // Esc does the same

    const QString filter = QStringLiteral("Словарь (*.dic)");
    const QString suffix = QStringLiteral("dic");
    // Both file dialogs are made once and reused, so their starting place is set anew by
    // dictionaryFile_.Prepare before each showing.
    dlgSave = MakeFileDialog(QStringLiteral("dlgSave"), QFileDialog::AcceptSave, filter, suffix, this);
    dlgLoad = MakeFileDialog(QStringLiteral("dlgLoad"), QFileDialog::AcceptOpen, filter, suffix, this);
}

namespace {

// Turns the negative row that means no selection into an empty optional, so that callers can't use
// it as an index by mistake.
std::optional<std::size_t> SelectedIndex(const QAbstractItemView& list) {
    const int row = SelectedRow(list);
    return row < 0 ? std::nullopt : std::optional(static_cast<std::size_t>(row));
}

} // namespace

std::optional<std::size_t> TfrmDictionary::SelectedItemRow() const {
    return SelectedIndex(*lstItems);
}

std::optional<std::size_t> TfrmDictionary::SelectedVerbRow() const {
    return SelectedIndex(*lstVerbs);
}

// Takes its own guard, so callers needn't hold one. It changes no buttons; callers do that where
// the selection calls for it.
void TfrmDictionary::SelectItemRow(std::size_t row) {
    const TProgramSelection program(programSelection_);
    const QModelIndex index = itemsModel_->index(static_cast<int>(row));
    // Moves the current row and the selection together, so that the keyboard continues from the
    // row shown as selected.
    lstItems->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    lstItems->scrollTo(index);
}

// A row past the end is ignored. SelectItemRow keeps lstItemsClick from running, so it is called
// here to enable the row buttons as a click would.
void TfrmDictionary::SelectObject(std::size_t row) {
    if (row < model_.ItemList.size()) {
        SelectItemRow(row);
        lstItemsClick();
    }
}

// The row is checked against both lists because the widget holds its own copy and is refilled from
// the model only by UpdateVerbsList.
void TfrmDictionary::SelectVerb(std::size_t row) {
    if (row < model_.Command.Verbs.size() && static_cast<int>(row) < lstVerbs->count()) {
        SelectVerbRow(row);
    }
}

// No guard is needed here: nothing in this window is connected to the selection of lstVerbs.
void TfrmDictionary::SelectVerbRow(std::size_t row) {
    const QModelIndex index = lstVerbs->model()->index(static_cast<int>(row), 0);
    lstVerbs->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    lstVerbs->scrollTo(index);
}

// Saving depends on there being objects, editing and deleting on a selected row. This sets all
// three for changes that affect the whole list; SetRowButtonsEnabled leaves btnSave alone.
void TfrmDictionary::SetObjectButtonsEnabled(bool enabled) {
    SetRowButtonsEnabled(enabled);
    btnSave->setEnabled(enabled);
}

void TfrmDictionary::SetRowButtonsEnabled(bool enabled) {
    btnEditItem->setEnabled(enabled);
    btnDelItem->setEnabled(enabled);
}

void TfrmDictionary::SetVerbButtonsEnabled(bool enabled) {
    btnEditVerb->setEnabled(enabled);
    btnDelVerb->setEnabled(enabled);
}

// Until SetItemDialog has been called there is no dialog, and the result is the same as a cancel,
// so callers change nothing.
bool TfrmDictionary::ShowItemDialog() {
    return frmItem_ != nullptr && prompts_.ShowModal(*frmItem_);
}

void TfrmDictionary::Button1Click() {
    // The dialog starts from whatever CurrentItem holds: the last values edited, accepted or not.
    if (!ShowItemDialog()) {
        return;
    }
    {
        // The guard spans the insertion, during which the view may change its selection by itself.
        // It ends before SelectItemRow, which sets its own.
        const TProgramSelection program(programSelection_);
        itemsModel_->Add(model_.CurrentItem);
    }
    // The new object is the last: added to three objects it makes the size 4 and is selected as
    // row 3.
    SelectItemRow(model_.ItemList.size() - 1);
    SetObjectButtonsEnabled(true);
}

// Only ever enables. A change that leaves no row selected keeps the buttons as they are, and the
// edit and delete handlers check for a row themselves.
void TfrmDictionary::lstItemsClick() {
    if (SelectedItemRow()) {
        SetRowButtonsEnabled(true);
    }
}

void TfrmDictionary::EditItem(std::size_t row) {
    // The dialog is given no row: the object is copied into CurrentItem, and the list entry stays
    // untouched until Replace below.
    model_.CurrentItem = model_.ItemList[row];
    if (!ShowItemDialog()) {
        return; // CurrentItem keeps the discarded edits, for the next add
    }
    // An accept that changed nothing ends here, so the model isn't touched and ObjectsChanged
    // isn't raised for it.
    if (model_.ItemList[row] == model_.CurrentItem) {
        return;
    }
    const TProgramSelection program(programSelection_);
    itemsModel_->Replace(row, model_.CurrentItem);
}

void TfrmDictionary::btnEditItemClick() {
    if (const auto row = SelectedItemRow()) {
        EditItem(*row);
    }
}

void TfrmDictionary::lstItemsDblClick() {
    btnEditItemClick();
}

void TfrmDictionary::btnDelItemClick() {
    const auto row = SelectedItemRow();
    // The row is tested first, so the question isn't asked when there is nothing to delete.
    if (!row || !prompts_.Confirm(this, QStringLiteral("Вы действительно хотите удалить эту запись?"))) {
        return;
    }
    {
        const TProgramSelection program(programSelection_);
        itemsModel_->Remove(*row);
    }
    // Leaves before size() - 1 below, which would wrap round for an empty list.
    if (model_.ItemList.empty()) {
        SetObjectButtonsEnabled(false);
        return;
    }
    // Selects the object that moved into the gap, or the new last one. Of five objects, deleting
    // row 1 selects row 1 again; deleting row 4 leaves four, and min(4, 3) selects row 3.
    SelectItemRow(std::min(*row, model_.ItemList.size() - 1));
}

void TfrmDictionary::btnSaveClick() {
    // The button state alone doesn't rule this out: loading a dictionary without objects leaves
    // btnSave as it was.
    if (model_.ItemList.empty()) {
        return;
    }
    dictionaryFile_.Prepare(*dlgSave);
    const auto path = prompts_.ChooseFile(*dlgSave);
    if (!path) {
        return;
    }
    // The path is remembered only when the operation succeeds, so a failed save doesn't change
    // what DictionaryFile reports. The list to write comes from the editor through the callback.
    if (RunFileOperation(prompts_, this, [&] {
            unsaved_.Editor().SaveObjects([&](const TItemList& items) { SaveDictionaryFile(items, LocalPath(*path)); });
        })) {
        dictionaryFile_.Remember(SavedPath(*path, kDictionaryExtension));
    }
}

void TfrmDictionary::btnLoadClick() {
    // Asked before the file dialog opens, so a user who wants to keep the changes isn't made to
    // choose a file first. LoadDictionary itself doesn't ask.
    if (!MayDiscard(prompts_, this, unsaved_, TWork::Objects,
                    QStringLiteral("Если загрузить другой словарь, изменения будут потеряны."),
                    QStringLiteral("Загрузить без сохранения"))) {
        return;
    }
    dictionaryFile_.Prepare(*dlgLoad);
    const auto path = prompts_.ChooseFile(*dlgLoad);
    if (path) {
        LoadDictionary(*path, *this);
    }
}

void TfrmDictionary::LoadDictionary(const QString& path, QWidget& errorParent) {
    // Read aside first: a file that cannot be read leaves the objects, the list, its selection
    // and the buttons exactly as they were.
    TItemList loaded;
    if (!RunFileOperation(prompts_, &errorParent, [&] { LoadDictionaryFile(loaded, LocalPath(path)); })) {
        return;
    }
    // Reached only after a successful read, so the remembered path always belongs to a file that
    // could be read or written.
    dictionaryFile_.Remember(path);
    const bool anyObject = !loaded.empty();
    // Held to the end of the method, so that the refilling and the new selection are painted as
    // one change.
    const TSuspendedRedraw redraw(*lstItems);
    {
        const TProgramSelection program(programSelection_);
        itemsModel_->ReplaceAll(std::move(loaded));
    }
    // Taken before the objects were moved out of loaded. With no objects there is no row to
    // select, and size() - 1 would wrap round.
    if (anyObject) {
        SelectItemRow(model_.ItemList.size() - 1);
        SetObjectButtonsEnabled(true);
    }
}

void TfrmDictionary::LoadDictionaryOfFolder(const QString& folder, QWidget& errorParent) {
    // Both parts are needed: after a file without objects was loaded, the path is set but the list
    // is empty, and the folder's dictionary may still be loaded. Objects without a file are
    // protected by the unsaved check.
    const bool fromFile = !model_.ItemList.empty() && !dictionaryFile_.Path().isEmpty();
    if (fromFile || unsaved_.ObjectsUnsaved()) {
        return;
    }
    if (const auto file = LoneDictionaryIn(LocalPath(folder))) {
        LoadDictionary(FromLocalPath(*file), errorParent);
    }
}

// Cancel and refusal give the same empty result; the error box has already been shown for a
// refusal, so callers just stop.
std::optional<std::string> TfrmDictionary::AskVerb(const std::string& initial) {
    const auto answer = prompts_.AskText(
        this, {QStringLiteral("Форма глагола"), QStringLiteral("Форма глагола (команды)"), ToQString(initial), 255});
    if (!answer) {
        return std::nullopt;
    }
    // The model holds the verbs in code page 1251, so the answer is converted before it is
    // trimmed, compared or stored. An answer of spaces alone becomes empty and is refused.
    std::string verb = TrimSpaces(ToCp1251(*answer));
    if (verb.empty()) {
        prompts_.ShowError(this, QStringLiteral("Неверный формат"));
        return std::nullopt;
    }
    return verb;
}

void TfrmDictionary::Button5Click() {
    auto verb = AskVerb({});
    if (!verb) {
        return;
    }
    // Done before AddVerb because its search for forms already listed compares exactly: «Иди»
    // would not match a listed «иди».
    LowerCaseInPlace(*verb);
    AddVerb(*verb);
}

// The model and the widget both grow by one at the end, so the last index of Command.Verbs is also
// the row of the new item.
void TfrmDictionary::AppendVerb(const std::string& verb) {
    unsaved_.Editor().AddVerb(verb);
    lstVerbs->addItem(ToQString(verb));
    SelectVerbRow(model_.Command.Verbs.size() - 1);
}

// An infinitive the dictionary knows brings its other forms: the first verb's ticked, those of
// another verb of the same spelling (разрезать: разрезай) not; forms already listed are not
// offered, and the infinitive itself, already listed, is not added again. Cancelling the offer
// adds nothing; «Не добавлять» the infinitive alone. Any other text is appended as it is.
void TfrmDictionary::AddVerb(const std::string& verb) {
    const std::optional<morphology::TVerbResult> known = KnownInfinitive(verb);
    // A reference to the live list, so listed and the search below see its present contents.
    const auto& verbs = model_.Command.Verbs;
    const auto listed = [&verbs](const std::string& form) {
        return std::find(verbs.begin(), verbs.end(), form) != verbs.end();
    };
    if (!known) {
        AppendVerb(verb);
        SetVerbButtonsEnabled(true);
        return;
    }
    std::vector<TOfferedVerb> offered;
    // Starting with the infinitive keeps it out of the offered forms. A form shared by two verbs
    // is offered once, under the first that has it.
    std::vector<std::string> seen{verb};
    for (std::size_t v = 0; v < known->Verbs.size(); ++v) {
        const morphology::TVerbReading& reading = known->Verbs[v];
        // The heading is the reading's First, or its Imperative where First is empty.
        TOfferedVerb offer{reading.First.empty() ? reading.Imperative : reading.First, {}};
        for (const std::string& form : reading.Forms()) {
            if (!listed(form) && std::find(seen.begin(), seen.end(), form) == seen.end()) {
                offer.Forms.emplace_back(form, v == 0);
                seen.push_back(form);
            }
        }
        // A verb whose forms are all listed or offered already gets no heading of its own.
        if (!offer.Forms.empty()) {
            offered.push_back(std::move(offer));
        }
    }
    std::vector<std::string> added;
    // With nothing to offer the dialog is skipped and added stays empty, so only the infinitive
    // remains to be dealt with.
    if (!offered.empty()) {
        TfrmVerbForms dialog(verb, offered, this);
        if (!prompts_.ShowModal(dialog)) {
            return;
        }
        added = dialog.Chosen();
    }
    // A listed infinitive is only selected; a new one goes in front of its forms. Each AppendVerb
    // then moves the selection, so if two forms follow, the second ends up selected.
    if (listed(verb)) {
        SelectVerbRow(static_cast<std::size_t>(std::find(verbs.begin(), verbs.end(), verb) - verbs.begin()));
    } else {
        added.insert(added.begin(), verb);
    }
    for (const std::string& form : added) {
        AppendVerb(form);
    }
    if (!added.empty()) {
        SetVerbButtonsEnabled(true);
    }
}

// The dictionary's verbs behind an infinitive it knows; none for anything else (a form that is no
// infinitive, a word it lacks, more than one word) or when the built-in table cannot be read.
std::optional<morphology::TVerbResult> TfrmDictionary::KnownInfinitive(const std::string& verb) {
    // The lookup is for a single word; text with a space or tab inside is left for AddVerb to
    // append as it stands.
    if (verb.find_first_of(" \t") != std::string::npos) {
        return std::nullopt;
    }
    morphology::TVerbResult result;
    // A failed lookup isn't reported: the word is then treated as unknown and can still be added
    // by itself.
    try {
        result = morphology::VerbForms(verb);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // A refusal is tested first, so front() is not reached for a refused word. Forms that were
    // merely guessed don't count as known and are never offered.
    if (result.Refusal || result.Verbs.front().Guessed) {
        return std::nullopt;
    }
    return result;
}

void TfrmDictionary::EditVerb(std::size_t row) {
    auto verb = AskVerb(model_.Command.Verbs[row]);
    if (!verb) {
        return;
    }
    // An unchanged text ends here, before the editor is called.
    if (*verb == model_.Command.Verbs[row]) {
        return;
    }
    // Kept exactly as typed: an edit does not lower-case.
    lstVerbs->item(static_cast<int>(row))->setText(ToQString(*verb));
    // Comes after the list item is set, because the move gives the text away and verb can't be
    // read afterwards.
    unsaved_.Editor().EditVerb(row, std::move(*verb));
}

void TfrmDictionary::btnEditVerbClick() {
    if (const auto row = SelectedVerbRow()) {
        EditVerb(*row);
    }
}

void TfrmDictionary::lstVerbsDblClick() {
    btnEditVerbClick();
}

void TfrmDictionary::btnDelVerbClick() {
    const auto row = SelectedVerbRow();
    if (!row || !prompts_.Confirm(this, QStringLiteral("Вы действительно хотите удалить эту форму?"))) {
        return;
    }
    // A reference, so empty() and size() below give the state after the deletion.
    const auto& verbs = model_.Command.Verbs;
    unsaved_.Editor().DeleteVerb(*row);
    // takeItem hands the item over to the caller, and the unique_ptr deletes it.
    const std::unique_ptr<QListWidgetItem> removed(lstVerbs->takeItem(static_cast<int>(*row)));
    if (verbs.empty()) {
        SetVerbButtonsEnabled(false);
        return;
    }
    // The same rule as for objects: the next form moves up into the selection, or the new last one
    // is taken.
    SelectVerbRow(std::min(*row, verbs.size() - 1));
}

void TfrmDictionary::SpeedButton1Click() {
    prompts_.ShowInformation(this, QStringLiteral("Формы глагола сохраняются вместе с шаблонами, тогда как словарные "
                                                  "данные предметов сохраняются отдельно"));
}

void TfrmDictionary::UpdateVerbsList() {
    lstVerbs->clear();
    for (const std::string& verb : model_.Command.Verbs) {
        lstVerbs->addItem(ToQString(verb));
    }
    // Leaves neither a current nor a selected row, so SelectedVerbRow is empty until a form is
    // chosen.
    lstVerbs->setCurrentRow(-1, QItemSelectionModel::Clear);
}

// Keys that press the focused button end here. The rest go to QDialog, where Esc calls reject, the
// same slot as Button7.
void TfrmDictionary::keyPressEvent(QKeyEvent* event) {
    if (!PressFocusedButton(*this, *event)) {
        QDialog::keyPressEvent(event);
    }
}

} // namespace veltron

/*
 * Builds the main window and keeps its widgets in step with the command model. Button handlers
 * send each change through unsaved_.Editor() first and then patch the widgets, so that a row
 * number in lstTemplates is also an index into Command.Templates, and a row in lsvTemplate an
 * index into that template's Elements. Selections made by code run under TProgramSelection, which
 * mutes the selection signals, so such code has to refresh the element list and the buttons
 * itself. The phrase box feeds the analysis, whose lines come back through Report. The element
 * dialog, the dictionary and the game window are borrowed pointers that may still be null, hence
 * the checks before use.
 */
#include "ui/untMain.h"

#include "core/analysis.h"
#include "storage/template_file.h"
#include "ui/group_box_style.h"
#include "ui/list_box.h"
#include "ui/report_pane.h"
#include "ui/text_widgets.h"
#include "ui/untDictionary.h"
#include "ui/untGame.h"
#include "ui/untTemplateElement.h"
#include "ui/window_helpers.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTextCursor>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

namespace veltron {
namespace {

const QString kTemplateFilter = QStringLiteral("Шаблоны (*.tem)");
const QString kTemplateSuffix = QStringLiteral("tem");

// The flags leave out ItemIsEditable, so the cell can be selected but not typed into. The caller
// must put the cell into a table, which then owns it.
QTableWidgetItem* MakeCell(const QString& text) {
    auto* cell = new QTableWidgetItem(text);
    cell->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return cell;
}

// selected is -1 when no row is chosen. With 3 rows, selected 2 turns up on and down off (2 < 2
// fails); selected -1 turns up off but leaves down and del on. The handlers therefore check the
// selection themselves and do not rely on the button state.
void SetButtonsByRule(int rows, int selected, QPushButton* del, QPushButton* up, QPushButton* down) {
    up->setEnabled(rows >= 2 && selected > 0);
    down->setEnabled(rows >= 2 && selected < rows - 1);
    del->setEnabled(rows > 0);
}

} // namespace

// Elements are joined in their stored order, each bringing its own leading space: an object
// element with Param key followed by a constant open gives [ key "open"], with the space at the
// front. The result is in the model's byte encoding and goes through ToQString before it is shown.
std::string TemplateRowText(const TTemplate& tmpl) {
    std::string text;
    for (const TElement& element : tmpl.Elements) {
        if (element.Code == kObjectElement) {
            text += ' ';
            text += element.Param;
        } else if (element.Code == kConstantElement) {
            text += " \"";
            text += element.Param;
            text += '"';
        }
    }
    return text;
}

TfrmMain::TfrmMain(TModel& model, TUnsavedWork& unsaved, IPrompts& prompts, QWidget* parent)
    : QWidget(parent), model_(model), unsaved_(unsaved), prompts_(prompts) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Вельтрон [v0.1 alpha prerelease 2]"));
    // CustomizeWindowHint switches off the default title-bar set, so just the listed parts appear.
    // There is no maximize button, which suits the fixed size set below.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(StandardFont());
    // The controls are placed at absolute coordinates for exactly this size and would not follow a
    // resize.
    setFixedSize(528, 393);

    // These four calls create the widgets that the style loop, the tab chain and setFocus below
    // dereference, so they must come first.
    CreateTemplatesGroup();
    CreateTemplateGroup();
    CreatePhraseControls();
    CreateFileDialogs();
    // The group boxes look as the dictionary window's do.
    auto* groupStyle = new TCaptionOnFrameStyle(this);
    for (QGroupBox* group : {GroupBox1, grbTemplate, GroupBox2}) {
        group->setStyle(groupStyle);
    }
    SetTabOrderChain({lstTemplates, Button1, btnDelTemp, btnTempUp, btnTempDown, lbePhrase, Button5, rchReport,
                      lsvTemplate, btnAddTemp, btnDelTempEl, btnTempElUp, btnTempElDown, Button10, btnSaveTemp,
                      Button12, btnGame});
    lbePhrase->setFocus();
    CentreOnEveryShowing(*this);
}

// The controls belong to their Qt parents and go with them. The windows handed over through the
// setters are not deleted here.
TfrmMain::~TfrmMain() = default;

void TfrmMain::CreateTemplatesGroup() {
    GroupBox1 = new QGroupBox(QStringLiteral("Шаблоны"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(8, 8, 233, 161);

    lstTemplates = new TListBox<QListWidget>(GroupBox1);
    lstTemplates->setObjectName(QStringLiteral("lstTemplates"));
    lstTemplates->setGeometry(8, 24, 129, 121);
    lstTemplates->setSelectionMode(QAbstractItemView::SingleSelection);
    lstTemplates->setUniformItemSizes(true);
    // Fires for the user's selection changes. Without the programSelection_ test, the selections
    // made inside the handlers would run lstTemplatesClick again in the middle of an update.
    connect(lstTemplates, &QListWidget::itemSelectionChanged, this, [this] {
        if (!programSelection_) {
            lstTemplatesClick();
        }
    });

    Button1 = MakeButton(QStringLiteral("Button1"), QStringLiteral("Добавить"), GroupBox1, {144, 24, 75, 25},
                         TEnterKey::Presses);
    btnDelTemp = MakeButton(QStringLiteral("btnDelTemp"), QStringLiteral("Удалить"), GroupBox1, {144, 56, 75, 25},
                            TEnterKey::Presses);
    btnTempUp = MakeButton(QStringLiteral("btnTempUp"), QStringLiteral("Вверх"), GroupBox1, {144, 88, 75, 25},
                           TEnterKey::Presses);
    btnTempDown = MakeButton(QStringLiteral("btnTempDown"), QStringLiteral("Вниз"), GroupBox1, {144, 120, 75, 25},
                             TEnterKey::Presses);
    // The list starts empty, so nothing can be deleted or moved until RefreshTemplatesButtons runs
    // after an add, a load or a click.
    btnDelTemp->setEnabled(false);
    btnTempUp->setEnabled(false);
    btnTempDown->setEnabled(false);
    connect(Button1, &QPushButton::clicked, this, &TfrmMain::Button1Click);
    connect(btnDelTemp, &QPushButton::clicked, this, &TfrmMain::btnDelTempClick);
    connect(btnTempUp, &QPushButton::clicked, this, &TfrmMain::btnTempUpClick);
    connect(btnTempDown, &QPushButton::clicked, this, &TfrmMain::btnTempDownClick);
}

void TfrmMain::CreateTemplateGroup() {
    grbTemplate = new QGroupBox(QStringLiteral("Шаблон"), this);
    grbTemplate->setObjectName(QStringLiteral("grbTemplate"));
    grbTemplate->setGeometry(248, 8, 273, 161);
    // Stays hidden until a template is shown by UpdateTemplateList, and is hidden again when the
    // last template goes.
    grbTemplate->hide();

    lsvTemplate = new TListBox<QTableWidget>(grbTemplate);
    // The columns must exist before the header labels are set, because labels are applied to
    // existing columns.
    lsvTemplate->setColumnCount(2);
    lsvTemplate->setObjectName(QStringLiteral("lsvTemplate"));
    lsvTemplate->setGeometry(8, 24, 170, 121);
    lsvTemplate->setHorizontalHeaderLabels({QStringLiteral("Код"), QStringLiteral("Параметр")});
    lsvTemplate->setSelectionBehavior(QAbstractItemView::SelectRows);
    lsvTemplate->setSelectionMode(QAbstractItemView::SingleSelection);
    lsvTemplate->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lsvTemplate->setShowGrid(true);
    lsvTemplate->setWordWrap(false);
    // Tab then leaves the table for the next control of the tab chain instead of walking through
    // the cells.
    lsvTemplate->setTabKeyNavigation(false);
    lsvTemplate->setCornerButtonEnabled(false);
    lsvTemplate->setToolTip(QStringLiteral("Двойной щелчок для редактирования"));
    lsvTemplate->verticalHeader()->hide();
    lsvTemplate->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows get a fixed height, the font height plus 4 pixels; a font 13 pixels high gives rows of
    // 17.
    lsvTemplate->verticalHeader()->setDefaultSectionSize(lsvTemplate->fontMetrics().height() + 4);
    QHeaderView* header = lsvTemplate->horizontalHeader();
    header->setSectionsClickable(false);
    header->setSectionsMovable(false);
    header->setHighlightSections(false);
    header->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    // The selected row stays as visible without the focus as with it.
    QPalette palette = lsvTemplate->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    lsvTemplate->setPalette(palette);
    // Mouse presses in a table are delivered to its viewport, not to the table itself, so the
    // filter has to sit there. eventFilter compares against the same object.
    lsvTemplate->viewport()->installEventFilter(this);
    // Same guard as for lstTemplates: selections made by code do not reach the click handler.
    connect(lsvTemplate, &QTableWidget::itemSelectionChanged, this, [this] {
        if (!programSelection_) {
            lsvTemplateClick();
        }
    });
    // The signal carries the clicked index, but the handler takes no argument and reads the
    // selected row instead.
    connect(lsvTemplate, &QTableWidget::doubleClicked, this, &TfrmMain::lsvTemplateDblClick);

    btnAddTemp = MakeButton(QStringLiteral("btnAddTemp"), QStringLiteral("Добавить"), grbTemplate, {184, 24, 75, 25},
                            TEnterKey::Presses);
    btnDelTempEl = MakeButton(QStringLiteral("btnDelTempEl"), QStringLiteral("Удалить"), grbTemplate, {184, 56, 75, 25},
                              TEnterKey::Presses);
    btnTempElUp = MakeButton(QStringLiteral("btnTempElUp"), QStringLiteral("Вверх"), grbTemplate, {184, 88, 75, 25},
                             TEnterKey::Presses);
    btnTempElDown = MakeButton(QStringLiteral("btnTempElDown"), QStringLiteral("Вниз"), grbTemplate, {184, 120, 75, 25},
                               TEnterKey::Presses);
    btnDelTempEl->setEnabled(false);
    btnTempElUp->setEnabled(false);
    btnTempElDown->setEnabled(false);
    connect(btnAddTemp, &QPushButton::clicked, this, &TfrmMain::btnAddTempClick);
    connect(btnDelTempEl, &QPushButton::clicked, this, &TfrmMain::btnDelTempElClick);
    connect(btnTempElUp, &QPushButton::clicked, this, &TfrmMain::btnTempElUpClick);
    connect(btnTempElDown, &QPushButton::clicked, this, &TfrmMain::btnTempElDownClick);

    btnSaveTemp = MakeButton(QStringLiteral("btnSaveTemp"), QStringLiteral("Сохранить шаблоны..."), this,
                             {200, 176, 155, 25}, TEnterKey::Presses);
    // Enabled later by RefreshSaveButton, once an edit or a load leaves something to write.
    btnSaveTemp->setEnabled(false);
    Button12 = MakeButton(QStringLiteral("Button12"), QStringLiteral("Загрузить шаблоны..."), this, {368, 176, 155, 25},
                          TEnterKey::Presses);
    connect(btnSaveTemp, &QPushButton::clicked, this, &TfrmMain::btnSaveTempClick);
    connect(Button12, &QPushButton::clicked, this, &TfrmMain::Button12Click);

    // In the free place left of the template-file buttons: the whole command set at once.
    btnGame =
        MakeButton(QStringLiteral("btnGame"), QStringLiteral("Игра..."), this, {8, 176, 75, 25}, TEnterKey::Presses);
    connect(btnGame, &QPushButton::clicked, this, &TfrmMain::btnGameClick);
}

void TfrmMain::CreatePhraseControls() {
    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(8, 208, 513, 2);

    lbePhrase = new QLineEdit(this);
    lbePhrase->setObjectName(QStringLiteral("lbePhrase"));
    lbePhrase->setGeometry(8, 232, 345, 21);
    RestrictToOneLineCp1251(*lbePhrase);

    lbePhraseLabel = new QLabel(QStringLiteral("Фраза"), this);
    lbePhraseLabel->setObjectName(QStringLiteral("lbePhraseLabel"));
    lbePhraseLabel->setBuddy(lbePhrase);
    // The label needs its final size before the next line reads its height. Its bottom edge ends 3
    // pixels above the edit: a label 13 pixels high is moved to y = 232 - 3 - 13 = 216.
    lbePhraseLabel->adjustSize();
    lbePhraseLabel->move(8, 232 - 3 - lbePhraseLabel->height());

    Button5 = MakeButton(QStringLiteral("Button5"), QStringLiteral("Проверить"), this, {360, 232, 75, 25},
                         TEnterKey::Presses);
    Button5->setDefault(true); // Enter anywhere else in the window presses it: see keyPressEvent
    Button10 = MakeButton(QStringLiteral("Button10"), QStringLiteral("Словарь..."), this, {440, 232, 75, 25},
                          TEnterKey::Presses);
    connect(Button5, &QPushButton::clicked, this, &TfrmMain::Button5Click);
    connect(Button10, &QPushButton::clicked, this, &TfrmMain::Button10Click);

    GroupBox2 = new QGroupBox(QStringLiteral("Результат"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setGeometry(8, 264, 513, 121);
    rchReport = new TReportPane(GroupBox2);
    rchReport->setObjectName(QStringLiteral("rchReport"));
    // Must precede the interaction flags: setReadOnly resets them, so the other order would lose
    // selection by keyboard.
    rchReport->setReadOnly(true);
    rchReport->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    rchReport->setCursorWidth(0); // selectable and copyable, with no caret blinking in a pane no one types in
    rchReport->setFrameShape(QFrame::NoFrame);
    rchReport->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    rchReport->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rchReport->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The pane is filled by code, so an undo history of the inserted lines would just take up
    // memory.
    rchReport->setUndoRedoEnabled(false);
    QPalette palette = rchReport->palette();
    // The background takes the window colour of the same state, so the pane blends into its group
    // box whether active, inactive or disabled. The text is dark blue in all three.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, palette.color(group, QPalette::Window));
        palette.setColor(group, QPalette::Text, QColor(0x00, 0x00, 0x80));
    }
    rchReport->setPalette(palette);
    auto* layout = new QVBoxLayout(GroupBox2);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(rchReport);
}

// Both dialogs live as long as the window and are reused. Where each one starts is set by
// templateFile_.Prepare just before it is opened.
void TfrmMain::CreateFileDialogs() {
    dlgSave =
        MakeFileDialog(QStringLiteral("dlgSave"), QFileDialog::AcceptSave, kTemplateFilter, kTemplateSuffix, this);
    dlgOpen =
        MakeFileDialog(QStringLiteral("dlgOpen"), QFileDialog::AcceptOpen, kTemplateFilter, kTemplateSuffix, this);
}

void TfrmMain::showEvent(QShowEvent* event) {
    // The phrase box gets the focus at the first showing only; when the window is hidden and shown
    // again, the focus is left as it was.
    if (!shown_) {
        shown_ = true;
        lbePhrase->setFocus();
    }
    QWidget::showEvent(event);
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    // The question comes before anything is closed, so a user who decides to stay keeps the game
    // window too. Ignoring the event is what keeps this window open.
    if (FormCloseQuery()) {
        // The program ends with this window: the game window, not modal, goes with it.
        if (frmGame_ != nullptr) {
            frmGame_->close();
        }
        event->accept();
    } else {
        event->ignore();
    }
}

bool TfrmMain::FormCloseQuery() {
    // Asks about both kinds of work, since closing ends the program; loading a template file asks
    // about the templates alone.
    return MayDiscard(prompts_, this, unsaved_, TWork::Both,
                      QStringLiteral("Если закрыть программу сейчас, изменения будут потеряны."),
                      QStringLiteral("Закрыть без сохранения"));
}

void TfrmMain::keyPressEvent(QKeyEvent* event) {
    // Button5 is the window's default button: an Enter that no control took for itself reaches here.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter on the numeric keypad arrives with KeypadModifier set. Dropping that bit makes it
    // count as a plain Enter, while Ctrl+Enter and the like still go to the base class.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (enter && modifiers == Qt::NoModifier && Button5->isEnabled()) {
        Button5->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    // As in a report-style list: a click on the empty part of the element list removes the selection.
    if (watched == lsvTemplate->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The event position is relative to the viewport, the same coordinates indexAt expects.
        // Clearing the selection here is not muted, so lsvTemplateClick runs and updates the
        // element buttons.
        if (!lsvTemplate->indexAt(mouse->position().toPoint()).isValid()) {
            lsvTemplate->clearSelection();
        }
    }
    // The press is not swallowed: the table still handles it after the filter.
    return QWidget::eventFilter(watched, event);
}

// ---- The report and the check command ----

void TfrmMain::Report(const std::string& line) {
    QTextCursor cursor = rchReport->textCursor();
    cursor.movePosition(QTextCursor::End);
    // An empty document already holds one block, so the first line goes into it without a new one.
    // Lines are counted because the text cannot tell: after one empty line the document still
    // looks empty, yet the second line needs its own block.
    if (reportLines_ > 0) {
        cursor.insertBlock();
    }
    cursor.insertText(ToQString(line));
    ++reportLines_;
    // Puts the pane's own cursor at the end, which also drops a selection the user had made.
    rchReport->setTextCursor(cursor);
}

void TfrmMain::Button5Click() {
    // Focus and selection return to the phrase, so the next one typed replaces it.
    lbePhrase->setFocus();
    lbePhrase->selectAll();
    rchReport->clear();
    // Has to be reset together with the pane; a leftover count would make Report start the new
    // result with an empty line.
    reportLines_ = 0;
    AnalysePhrase(ToCp1251(lbePhrase->text()), model_.Command, model_.ItemList,
                  [this](const std::string& line) { Report(line); });
}

void TfrmMain::Button10Click() {
    if (frmDictionary_ != nullptr) {
        prompts_.ShowModal(*frmDictionary_);
    }
}

// ---- View operations ----

int TfrmMain::SelectedTemplate() const {
    return SelectedRow(*lstTemplates);
}

int TfrmMain::SelectedElement() const {
    return SelectedRow(*lsvTemplate);
}

TTemplate& TfrmMain::TemplateAt(int row) {
    // A row of -1 becomes a huge index and at() throws, so callers check the row first. Do not
    // keep the reference across a call that adds, removes or swaps templates.
    return model_.Command.Templates.at(static_cast<std::size_t>(row));
}

// Selects without running lstTemplatesClick. The caller must follow up with UpdateTemplateList and
// the button refreshes when the shown template changes.
void TfrmMain::SelectTemplateRow(int row) {
    const TProgramSelection program(programSelection_);
    lstTemplates->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
}

void TfrmMain::SelectElementRow(int row) {
    const TProgramSelection program(programSelection_);
    lsvTemplate->selectRow(row);
}

// Adds the row at the end and selects it, so a loop over several elements finishes with the last
// one selected. It touches the table alone; the element must be in the model already.
void TfrmMain::AppendElementRow(const TElement& element) {
    const TProgramSelection program(programSelection_);
    const int row = lsvTemplate->rowCount();
    lsvTemplate->insertRow(row);
    // At least two digits: code 3 is shown as 03, code 12 as 12.
    lsvTemplate->setItem(row, 0, MakeCell(QString::asprintf("%.2d", element.Code)));
    lsvTemplate->setItem(row, 1, MakeCell(ToQString(element.Param)));
    lsvTemplate->selectRow(row);
}

// Rebuilds all rows from the model. With no templates it also hides the element group and turns
// the three buttons off; otherwise it ends with no row selected, and the caller selects one and
// refreshes the buttons.
void TfrmMain::UpdateTemplatesList() {
    const TProgramSelection program(programSelection_);
    const TSuspendedRedraw redraw(*lstTemplates);
    lstTemplates->clear();
    const auto& templates = model_.Command.Templates;
    if (templates.empty()) {
        grbTemplate->hide();
        btnDelTemp->setEnabled(false);
        btnTempUp->setEnabled(false);
        btnTempDown->setEnabled(false);
        return;
    }
    for (const TTemplate& tmpl : templates) {
        lstTemplates->addItem(ToQString(TemplateRowText(tmpl)));
    }
    lstTemplates->clearSelection();
}

// Rewrites the text of one row and leaves the selection alone. An index outside the list, such as
// -1, is ignored.
void TfrmMain::UpdateTemplatesItem(int index) {
    if (index < 0 || index >= lstTemplates->count()) {
        return;
    }
    const TSuspendedRedraw redraw(*lstTemplates);
    lstTemplates->item(index)->setText(ToQString(TemplateRowText(TemplateAt(index))));
}

// Refills the element table from one template. Since AppendElementRow selects what it adds, a
// template with 3 elements ends with row 2 selected; a caller that wants another row selects it
// afterwards, and the element buttons are refreshed by the caller too.
void TfrmMain::UpdateTemplateList(int index) {
    if (index < 0 || index >= lstTemplates->count()) {
        return;
    }
    grbTemplate->show();
    const TProgramSelection program(programSelection_);
    const TSuspendedRedraw redraw(*lsvTemplate);
    // Removes the rows but keeps the column headers.
    lsvTemplate->setRowCount(0);
    for (const TElement& element : TemplateAt(index).Elements) {
        AppendElementRow(element);
    }
}

void TfrmMain::RefreshTemplatesButtons() {
    SetButtonsByRule(lstTemplates->count(), SelectedTemplate(), btnDelTemp, btnTempUp, btnTempDown);
}

void TfrmMain::RefreshTemplateButtons() {
    SetButtonsByRule(lsvTemplate->rowCount(), SelectedElement(), btnDelTempEl, btnTempElUp, btnTempElDown);
}

// Verb forms alone are enough here, because a template file holds them as well as the templates.
bool TfrmMain::HasSomethingToSave() const {
    return !model_.Command.Templates.empty() || !model_.Command.Verbs.empty();
}

void TfrmMain::RefreshSaveButton(TSaveRule rule) {
    // With no templates but some verbs, AfterEdit disables the button and AfterLoad enables it.
    // With neither, AfterLoad leaves the button as it was.
    const bool something =
        !model_.Command.Templates.empty() || (rule == TSaveRule::AfterLoad && !model_.Command.Verbs.empty());
    if (something) {
        btnSaveTemp->setEnabled(true);
    } else if (rule == TSaveRule::AfterEdit) {
        btnSaveTemp->setEnabled(false);
    }
}

// ---- Template commands ----

void TfrmMain::Button1Click() {
    // The model grows first: UpdateTemplateList below looks up the new row in Command.Templates,
    // and TemplateAt would throw if the entry were not there yet.
    unsaved_.Editor().AddTemplate();
    {
        const TProgramSelection program(programSelection_);
        // The text is empty because the template has no elements; UpdateTemplatesItem fills it in
        // after the first one is given.
        lstTemplates->addItem(QString());
    }
    const int added = lstTemplates->count() - 1;
    SelectTemplateRow(added);
    grbTemplate->show();
    RefreshTemplatesButtons();
    UpdateTemplateList(added);
    // Asks for the first element at once. If the user cancels, this call removes the new template
    // again, so the index in added may no longer exist afterwards.
    btnAddTempClick();
    RefreshSaveButton(TSaveRule::AfterEdit);
}

void TfrmMain::btnDelTempClick() {
    DeleteSelectedTemplate(false);
}

// takingBack: the template was added just now and its first element not given, so nothing changed
// after all.
void TfrmMain::DeleteSelectedTemplate(bool takingBack) {
    int s = SelectedTemplate();
    if (s < 0) {
        return;
    }
    if (takingBack) {
        unsaved_.Editor().TakeBackAddedTemplate();
    } else {
        unsaved_.Editor().DeleteTemplate(static_cast<std::size_t>(s));
    }
    {
        // Removing the current row makes Qt choose a new current one; the guard keeps that from
        // running the click handler on a half-updated view.
        const TProgramSelection program(programSelection_);
        // takeItem hands the row object over to the caller, so it has to be deleted here.
        delete lstTemplates->takeItem(s);
    }
    // The selection stays at the same place, where the following template has moved up, or steps
    // back from the end. Deleting row 2 of 3 gives s = 1; deleting the sole row gives -1, and the
    // element group is hidden.
    if (s >= lstTemplates->count()) {
        --s;
    }
    if (s < 0) {
        grbTemplate->hide();
    } else {
        SelectTemplateRow(s);
        UpdateTemplateList(s);
        RefreshTemplateButtons();
    }
    RefreshTemplatesButtons();
    RefreshSaveButton(TSaveRule::AfterEdit);
}

void TfrmMain::MoveTemplate(int offset) {
    const int s = SelectedTemplate();
    const int t = s + offset;
    // s needs its own test: with nothing selected, a move down gives t = -1 + 1 = 0, which would
    // pass the range check on t.
    if (s < 0 || t < 0 || t >= lstTemplates->count()) {
        return;
    }
    unsaved_.Editor().SwapTemplates(static_cast<std::size_t>(s), static_cast<std::size_t>(t));
    {
        const TProgramSelection program(programSelection_);
        // t is the final position in either direction, as the row is taken out before it is put
        // back. Moving B down in A B C leaves A C, and inserting at 2 gives A C B.
        QListWidgetItem* row = lstTemplates->takeItem(s);
        lstTemplates->insertItem(t, row);
    }
    // Taking the row out lost its selection. The element table needs no refill, because the same
    // template is still the one shown.
    SelectTemplateRow(t);
    RefreshTemplatesButtons();
}

void TfrmMain::btnTempUpClick() {
    MoveTemplate(-1);
}

void TfrmMain::btnTempDownClick() {
    MoveTemplate(+1);
}

void TfrmMain::lstTemplatesClick() {
    int s = SelectedTemplate();
    if (s < 0) {
        // Whenever templates exist one of them is selected, also after a Ctrl+click on the selected row.
        if (lstTemplates->count() == 0) {
            return;
        }
        // currentRow may be -1, which clamp turns into 0. The empty list was ruled out above, so
        // the upper bound is never below the lower one.
        s = std::clamp(lstTemplates->currentRow(), 0, lstTemplates->count() - 1);
        SelectTemplateRow(s);
    }
    RefreshTemplatesButtons();
    UpdateTemplateList(s);
    // Must follow UpdateTemplateList, which changes both the row count and the selected element
    // that the buttons depend on.
    RefreshTemplateButtons();
}

// ---- Element commands ----

void TfrmMain::btnAddTempClick() {
    const int i = SelectedTemplate();
    if (i < 0) {
        return;
    }
    TTemplate& tmpl = TemplateAt(i);
    if (frmTemplateElement_ != nullptr) {
        // Done before the dialog opens, because the code read back below is cast to an unsigned
        // byte, where -1 for no choice would turn into 255.
        frmTemplateElement_->ChooseConstantWhenNoCode();
    }
    if (frmTemplateElement_ == nullptr || !prompts_.ShowModal(*frmTemplateElement_)) {
        // A template is not left without elements: if none was given, it is removed. The editor
        // decides whether that counts as taking back a fresh addition or as a real deletion. A
        // template that already has elements stays as it was.
        if (tmpl.Elements.empty()) {
            DeleteSelectedTemplate(unsaved_.Editor().MayTakeBackAddedTemplate());
        }
        return;
    }
    TElement element;
    element.Code = static_cast<std::uint8_t>(frmTemplateElement_->CodeIndex());
    element.Param = frmTemplateElement_->ParameterText();
    // Model first, then the table row, the buttons and the template's text, which now includes the
    // new element.
    unsaved_.Editor().AddElement(static_cast<std::size_t>(i), element);
    AppendElementRow(element);
    RefreshTemplateButtons();
    UpdateTemplatesItem(i);
}

void TfrmMain::btnDelTempElClick() {
    const int i = SelectedTemplate();
    int s = SelectedElement();
    if (i < 0 || s < 0) {
        return;
    }
    // Read again after the deletion, to see whether the template has just lost its last element.
    const auto& elements = TemplateAt(i).Elements;
    unsaved_.Editor().DeleteElement(static_cast<std::size_t>(i), static_cast<std::size_t>(s));
    {
        const TProgramSelection program(programSelection_);
        lsvTemplate->removeRow(s);
    }
    // Same rule as for templates: stay on the row number, or step back by one when the last row
    // was removed.
    if (s >= lsvTemplate->rowCount()) {
        --s;
    }
    if (s >= 0) {
        SelectElementRow(s);
    }
    UpdateTemplatesItem(i);
    RefreshTemplateButtons();
    // An empty template is removed as a whole. Row i is still selected in lstTemplates, so
    // btnDelTempClick acts on the right one.
    if (elements.empty()) {
        btnDelTempClick();
    }
}

void TfrmMain::MoveElement(int offset) {
    const int i = SelectedTemplate();
    const int s = SelectedElement();
    const int t = s + offset;
    if (i < 0 || s < 0 || t < 0 || t >= lsvTemplate->rowCount()) {
        return;
    }
    unsaved_.Editor().SwapElements(static_cast<std::size_t>(i), static_cast<std::size_t>(s),
                                   static_cast<std::size_t>(t));
    // The refill leaves the last row selected, so the moved element must be selected after it:
    // moving row 0 of 3 down refills with row 2 selected, then selects row 1.
    UpdateTemplateList(i);
    SelectElementRow(t);
    // The row text lists the elements in order, so a swap changes it.
    UpdateTemplatesItem(i);
    RefreshTemplateButtons();
}

void TfrmMain::btnTempElUpClick() {
    MoveElement(-1);
}

void TfrmMain::btnTempElDownClick() {
    MoveElement(+1);
}

void TfrmMain::lsvTemplateClick() {
    RefreshTemplateButtons();
}

void TfrmMain::lsvTemplateDblClick() {
    const int i = SelectedTemplate();
    const int s = SelectedElement();
    if (i < 0 || s < 0 || frmTemplateElement_ == nullptr) {
        return;
    }
    TElement& element = TemplateAt(i).Elements.at(static_cast<std::size_t>(s));
    frmTemplateElement_->PresetElement(element);
    if (!prompts_.ShowModal(*frmTemplateElement_)) {
        return;
    }
    // Edits go into a copy and reach the model through the editor, so that the change is also
    // recorded as unsaved work.
    TElement edited = element;
    // With no code entry chosen (an element with an unknown code from a file) the element keeps its code.
    if (const int code = frmTemplateElement_->CodeIndex(); code >= 0) {
        edited.Code = static_cast<std::uint8_t>(code);
    }
    edited.Param = frmTemplateElement_->ParameterText();
    unsaved_.Editor().EditElement(static_cast<std::size_t>(i), static_cast<std::size_t>(s), edited);
    UpdateTemplateList(i);
    UpdateTemplatesItem(i);
    RefreshTemplateButtons();
}

// ---- Template files ----

void TfrmMain::btnSaveTempClick() {
    // The button's state follows a looser rule than this test, since a load never disables it, so
    // the check is repeated here.
    if (!HasSomethingToSave()) {
        return;
    }
    templateFile_.Prepare(*dlgSave);
    const std::optional<QString> path = prompts_.ChooseFile(*dlgSave);
    if (!path) {
        return;
    }
    // A failed save leaves the remembered file untouched and sends no signal.
    if (RunFileOperation(prompts_, this, [&] {
            unsaved_.Editor().SaveTemplates(
                [&](const TCommand& command) { SaveTemplateFile(command, LocalPath(*path)); });
        })) {
        templateFile_.Remember(SavedPath(*path, kTemplateExtension));
        // Announces the remembered path, which comes from SavedPath and not directly from the
        // dialog.
        emit TemplateFileSaved(templateFile_.Path());
    }
}

void TfrmMain::Button12Click() {
    // Asks before the file dialog appears, so a refusal ends the command without a file being
    // chosen.
    if (!MayDiscard(prompts_, this, unsaved_, TWork::Templates,
                    QStringLiteral("Если загрузить другой файл шаблонов, изменения будут потеряны."),
                    QStringLiteral("Загрузить без сохранения"))) {
        return;
    }
    templateFile_.Prepare(*dlgOpen);
    const std::optional<QString> path = prompts_.ChooseFile(*dlgOpen);
    if (path) {
        OpenTemplateFile(*path);
    }
}

void TfrmMain::btnGameClick() {
    if (frmGame_ != nullptr) {
        frmGame_->ShowWindow();
    }
}

bool TfrmMain::EditTemplateFile(const QString& path) {
    // A file that is already being edited is neither reloaded nor asked about, so unsaved changes
    // to it survive.
    if (!SameFile(path, templateFile_.Path())) {
        if (!MayDiscard(prompts_, this, unsaved_, TWork::Templates,
                        QStringLiteral("Если загрузить другой файл шаблонов, изменения будут потеряны."),
                        QStringLiteral("Загрузить без сохранения"))) {
            return false;
        }
        OpenTemplateFile(path);
    }
    // OpenTemplateFile returns nothing, but it remembers the path on success alone. Comparing
    // again therefore tells whether the load worked.
    return SameFile(path, templateFile_.Path());
}

void TfrmMain::ShowTemplate(int index, int element) {
    show();
    raise();
    activateWindow();
    // The window has already come forward by now, even when the index is out of range.
    if (index < 0 || index >= lstTemplates->count()) {
        return;
    }
    SelectTemplateRow(index);
    // Called directly because SelectTemplateRow mutes the signal that would normally lead here.
    lstTemplatesClick();
    if (element >= 0 && element < lsvTemplate->rowCount()) {
        // Replaces the last-row selection left by the refill, so the buttons have to be refreshed
        // once more.
        SelectElementRow(element);
        RefreshTemplateButtons();
    }
}

void TfrmMain::OpenTemplateFile(const QString& path) {
    // A failed load returns before the remembered path, the lists or the buttons are touched.
    if (!RunFileOperation(prompts_, this, [&] {
            unsaved_.Editor().LoadTemplates([&](TCommand& command) { LoadTemplateFile(command, LocalPath(path)); });
        })) {
        return;
    }
    templateFile_.Remember(path);
    if (frmDictionary_ != nullptr) {
        // The file replaces the verb forms too, and the dictionary window shows them in a list of
        // its own.
        frmDictionary_->UpdateVerbsList();
    }
    UpdateTemplatesList();
    if (!model_.Command.Templates.empty()) {
        // UpdateTemplatesList leaves nothing selected, so the first template is chosen here and
        // its elements are loaded by hand, as the selection is muted.
        SelectTemplateRow(0);
        UpdateTemplateList(0);
    }
    RefreshTemplatesButtons();
    RefreshTemplateButtons();
    RefreshSaveButton(TSaveRule::AfterLoad);
}

} // namespace veltron

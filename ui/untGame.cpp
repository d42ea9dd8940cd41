/*
 * Shows a set of command files as one game and lets the user edit the set, try phrases on it, lint
 * it and run test suites. Long work goes through work_: a job computes on a work thread and
 * returns a closure, which JobFinished runs to store and show the result. Loading has an earlier
 * phase, in which timer turns copy the dictionary out of the shared model. Phrases, lint and
 * suites read the loaded vocabulary_, so they need a finished load, and a change of the dictionary
 * or of the set's files leads to a new one.
 */
#include "ui/untGame.h"

#include "core/analysis.h"
#include "core/codepage.h"
#include "core/suggestions.h"
#include "jsonio/json_error.h"
#include "platform/folder.h"
#include "storage/file_io.h"
#include "storage/storage_error.h"
#include "storage/template_file.h"
#include "suite/suite.h"
#include "ui/error_messages.h"
#include "ui/group_box_style.h"
#include "ui/suite_texts.h"
#include "ui/text_table_model.h"
#include "ui/text_widgets.h"
#include "ui/untDictionary.h"
#include "ui/untMain.h"
#include "ui/window_helpers.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace veltron {
namespace {

// Milliseconds between two looks at the unsaved marks; the title can lag behind an edit in another
// window by about this long.
constexpr int kUnsavedWatchMs = 300;
// The amount handed to each CopySome call: 4 * 1,048,576 = 4,194,304 bytes. A larger slice means
// fewer timer turns, but a longer wait for input during each one.
constexpr std::size_t kCopySliceBytes = std::size_t{4} << 20U; // a few milliseconds of the window's thread

const QString kTemplateFilter = QStringLiteral("Шаблоны (*.tem)");

// An outcome as the author reads it.
QString OutcomeText(TOutcome outcome) {
    // The switch has no default, so an enumerator without a case here ends in the empty string
    // below and the result line shows just its OutcomeName in brackets.
    switch (outcome) {
    case TOutcome::Recognised:
        return QStringLiteral("фраза распознана");
    case TOutcome::NotRecognised:
        return QStringLiteral("фраза не распознана: шаблоны закончились");
    case TOutcome::UnknownVerb:
        return QStringLiteral("глагол не найден ни у одной команды");
    case TOutcome::UnknownWord:
        return QStringLiteral("слова нет в словаре");
    case TOutcome::InvalidCombination:
        return QStringLiteral("недопустимое сочетание");
    case TOutcome::NoVerbInPhrase:
        return QStringLiteral("во фразе нет глагола");
    case TOutcome::NoVerbs:
        return QStringLiteral("ни у одной команды нет глаголов");
    case TOutcome::NoTemplates:
        return QStringLiteral("у команды нет шаблонов");
    }
    return {};
}

QString Quoted(const QString& text) {
    return QStringLiteral("«") + text + QStringLiteral("»");
}

// The object's index and its nominative name, which keeps two objects with the same name apart in
// a list.
QString ObjectText(const TItemList& items, std::size_t object) {
    // The number goes in before the name: each chained arg() searches the whole string again, so
    // the text put in last cannot have a percent mark of its own replaced.
    return QStringLiteral("№%1 %2").arg(object).arg(Quoted(ToQString(NominativeName(items, object))));
}

// Turns a failure into the half sentence that AddFailureLines puts after "Почему: ". Word is
// quoted for the reasons that concern one word; the other reasons do without it.
QString FailureText(const TFailure& failure) {
    switch (failure.Reason) {
    case TFailureReason::UnknownVerb:
        return QStringLiteral("глагол %1 не знает ни одна команда").arg(Quoted(ToQString(failure.Word)));
    case TFailureReason::Unknown:
        return QStringLiteral("слова %1 нет ни у одного предмета").arg(Quoted(ToQString(failure.Word)));
    case TFailureReason::Missing:
        return QStringLiteral("фраза кончилась там, где нужен предмет");
    case TFailureReason::OtherCase:
        return QStringLiteral("слово %1 есть у предметов только в других падежах").arg(Quoted(ToQString(failure.Word)));
    case TFailureReason::InvalidCombination:
        return QStringLiteral("прилагательное одного предмета перед словом другого (%1)")
            .arg(Quoted(ToQString(failure.Word)));
    case TFailureReason::NoFit:
        // NoFit can come without a word, and an empty pair of quotes would tell the reader
        // nothing, hence the two wordings.
        return failure.Word.empty()
                   ? QStringLiteral("шаблон не подошёл")
                   : QStringLiteral("шаблон не подошёл к слову %1").arg(Quoted(ToQString(failure.Word)));
    case TFailureReason::NoVerbs:
        return QStringLiteral("у команд нет глаголов");
    case TFailureReason::NoVerbInPhrase:
        return QStringLiteral("во фразе нет глагола");
    case TFailureReason::NoTemplates:
        return QStringLiteral("у команды нет шаблонов");
    }
    return {};
}

// The case of the element at which the analysis failed, when it is an object element.
std::optional<std::size_t> FailedCase(const TCommand& command, const TFailure& failure) {
    // Template and Element are both optional, and the index is compared with this command's own
    // list before it is used, so a failure that points to no template gives "no case" instead of a
    // read past the end.
    if (!failure.Template || !failure.Element || *failure.Template >= command.Templates.size()) {
        return std::nullopt;
    }
    const auto& elements = command.Templates[*failure.Template].Elements;
    if (*failure.Element >= elements.size() || elements[*failure.Element].Code != kObjectElement) {
        return std::nullopt;
    }
    // The result is a position in CaseCodes(), not the code itself. If an element's Param equals
    // the third code, letter case aside, the result is 2; a Param that matches no code gives
    // nullopt.
    const auto& codes = CaseCodes();
    for (std::size_t k = 0; k < codes.size(); ++k) {
        if (SameLettersIgnoreCase(codes[k], elements[*failure.Element].Param)) {
            return k;
        }
    }
    return std::nullopt;
}

// One line offering the suggestions in the order they came, or an empty string when there are
// none, which callers test so as not to show a bare heading.
QString NearFormsLine(const std::vector<TSuggestion>& suggestions) {
    QStringList near;
    for (const TSuggestion& suggestion : suggestions) {
        near << Quoted(ToQString(suggestion.Text));
    }
    return near.isEmpty() ? QString() : QStringLiteral("Может быть: ") + near.join(QStringLiteral(", "));
}

// The word a phrase failed on and the case it was looked up in, when the dictionary's forms near it
// are worth offering: a word that no object has, or has only in other cases.
struct TNearWord {
    std::string Word;
    std::size_t Case = 0;
};

// Decides whether btnCheckClick should start the slow search for similar forms. It takes a failure
// in a known command, with one of two reasons, at an object element whose case can be told;
// without the case there is nothing to look the word up in.
std::optional<TNearWord> NearWordOf(const TGameVocabulary& game, const TSetAnalysisResult& result) {
    if (!result.Failure || !result.Command ||
        (result.Failure->Reason != TFailureReason::Unknown && result.Failure->Reason != TFailureReason::OtherCase)) {
        return std::nullopt;
    }
    // FailedCase needs the command that the failure's template number belongs to, which is why a
    // result without a command was turned away above.
    const auto caseIndex = FailedCase(game.Commands.at(*result.Command).Command, *result.Failure);
    return caseIndex ? std::optional(TNearWord{result.Failure->Word, *caseIndex}) : std::nullopt;
}

// Why the phrase was not taken, and the verb forms near a verb no command knows (the dictionary's
// forms near a word take longer on a large dictionary and are looked for apart).
void AddFailureLines(const TGameVocabulary& game, const TSetAnalysisResult& result, QStringList& lines) {
    if (!result.Failure) {
        return;
    }
    const TFailure& failure = *result.Failure;
    QString why = QStringLiteral("Почему: ") + FailureText(failure);
    // The place is added as far as it is known: template 2 and element 1 give " (шаблон №2,
    // элемент №1)", template 2 alone gives " (шаблон №2)". The numbers are the indexes themselves,
    // so they count from zero.
    if (failure.Template) {
        why += QStringLiteral(" (шаблон №%1").arg(*failure.Template);
        why += failure.Element ? QStringLiteral(", элемент №%1)").arg(*failure.Element) : QStringLiteral(")");
    }
    lines << why;
    // Verb forms are searched right here, on the caller's thread; the other kind of near word is
    // left to NearWordOf and btnCheckClick.
    if (failure.Reason == TFailureReason::UnknownVerb) {
        if (const QString near = NearFormsLine(SuggestVerbForms(failure.Word, game.Commands)); !near.isEmpty()) {
            lines << near;
        }
    }
}

// btnCheckClick later finds this line by comparing whole lines of the pane with it, so the text
// must stay a single line and must be shown unchanged.
const QString kLookingForNear = QStringLiteral("Может быть: ищутся похожие слова...");

// What a game takes from the phrase: the command that stands with its verb form, the template and
// its objects by number and name, with the other objects the same words name; for a phrase not
// taken, why, and the forms near the word it failed on.
QStringList GameResultLines(const TGameVocabulary& game, const TSetAnalysisResult& result) {
    QStringList lines{QStringLiteral("Итог: ") + OutcomeText(result.Outcome) + QStringLiteral(" (") +
                      QString::fromUtf8(OutcomeName(result.Outcome)) + QLatin1Char(')')};
    // Without a command there is no verb, template or object to describe, so the failure follows
    // at once. The lines below index into the command and rely on this return.
    if (!result.Command) {
        lines << QStringLiteral("Команда: нет");
        AddFailureLines(game, result, lines);
        return lines;
    }
    const TNamedCommand& command = game.Commands.at(*result.Command);
    lines << QStringLiteral("Команда: %1 (№%2)").arg(Quoted(QString::fromUtf8(command.Name))).arg(*result.Command);
    if (result.Verb) {
        lines << QStringLiteral("Глагол: %1 (№%2)")
                     .arg(Quoted(ToQString(command.Command.Verbs.at(*result.Verb))))
                     .arg(*result.Verb);
    }
    // The template's number is its index in the command, the same number that a failure line
    // gives, so the two can be compared by the reader.
    if (result.Match.Template) {
        const std::size_t t = *result.Match.Template;
        lines
            << QStringLiteral("Шаблон: №%1%2").arg(t).arg(ToQString(TemplateRowText(command.Command.Templates.at(t))));
    }
    if (!result.Match.Objects.empty()) {
        QStringList objects;
        for (const std::size_t object : result.Match.Objects) {
            objects << ObjectText(game.Items, object);
        }
        lines << QStringLiteral("Объекты: ") + objects.join(QStringLiteral(", "));
    }
    // Candidates and Objects run in parallel, one entry for each object place in the phrase. Both
    // sizes bound the loop, so a shorter list on either side ends it.
    for (std::size_t i = 0; i < result.Match.Candidates.size() && i < result.Match.Objects.size(); ++i) {
        const auto& candidates = result.Match.Candidates[i];
        // A single candidate means that the words name one object and there is no ambiguity to
        // report.
        if (candidates.size() < 2) {
            continue;
        }
        QStringList others;
        // Starts at 1 because the first candidate is left out of the "others". With candidates {4,
        // 7, 9} and object 4 taken, the line names 7 and 9 and says that 4 is used.
        for (std::size_t c = 1; c < candidates.size(); ++c) {
            others << ObjectText(game.Items, candidates[c]);
        }
        lines << QStringLiteral("Те же слова называют и: %1 (берётся №%2)")
                     .arg(others.join(QStringLiteral(", ")))
                     .arg(result.Match.Objects[i]);
    }
    // A command can be found and the phrase still fail at one of its templates; for a phrase that
    // was taken this call adds nothing.
    AddFailureLines(game, result, lines);
    return lines;
}

// The cells follow the columns set in CreateLintTab: code, severity, message. The pane under the
// list reads the message from column 2, so the order matters there too.
QStringList FindingRow(const TLintFinding& finding) {
    return {QString::fromUtf8(LintCodeName(finding.Code)),
            SeverityOf(finding.Code) == TLintSeverity::Error ? QStringLiteral("ошибка")
                                                             : QStringLiteral("предупреждение"),
            ToQString(finding.Message)};
}

// A suite case's verdict as the cases list shows it.
QString Verdict(bool passed) {
    // CreateSuiteTab measures the negative verdict to size its column, so a longer wording here
    // widens the column by itself.
    return passed ? QStringLiteral("прошёл") : QStringLiteral("не прошёл");
}

// Common setup of the three lists. The model is set here, before the callers connect to
// selectionModel(): Qt makes a new selection model with each setModel(), and connections to an
// earlier one would no longer hear the list.
QTableView* MakeReportList(const QString& name, TTextTableModel* model, QWidget* parent) {
    auto* list = new QTableView(parent);
    list->setObjectName(name);
    list->setModel(model);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setWordWrap(false);
    // Tab then leaves the list for the next widget of the window's tab chain instead of walking
    // from cell to cell.
    list->setTabKeyNavigation(false);
    list->setCornerButtonEnabled(false);
    list->verticalHeader()->hide();
    // Fixed height rows taken from the font spare the view from measuring the contents of each
    // row, which counts with long suites.
    list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    list->verticalHeader()->setDefaultSectionSize(list->fontMetrics().height() + 4);
    QHeaderView* header = list->horizontalHeader();
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
    header->setStretchLastSection(true);
    return list;
}

// A pane filled by setPlainText; without an undo history, replaced texts are not kept.
QPlainTextEdit* MakeReadOnlyPane(const QString& name, QWidget* parent) {
    auto* pane = new QPlainTextEdit(parent);
    pane->setObjectName(name);
    pane->setReadOnly(true);
    pane->setUndoRedoEnabled(false);
    pane->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    return pane;
}

// A command's file name from the name the user typed: ".tem" added unless there.
QString CommandFileName(QString name) {
    // "open" becomes "open.tem", while " Open.TEM " becomes "Open.TEM" as the ending is compared
    // without case. A blank name would become just ".tem", so the caller turns blank answers away
    // first.
    name = name.trimmed();
    if (!name.endsWith(QStringLiteral(".tem"), Qt::CaseInsensitive)) {
        name += QStringLiteral(".tem");
    }
    return name;
}

// "Не удалось удалить файл <path>: <the reason>."
QString FileFailure(const QString& what, const QString& file, const std::error_code& error) {
    // The program's own wording of the reason comes first; an error it has no text for falls back
    // to the system's message, which is read in the local 8-bit encoding. The argument named what
    // must hold a %1 for the path.
    QString reason = ReasonText(ReasonOf(error));
    if (reason.isEmpty()) {
        reason = QString::fromLocal8Bit(error.message());
    }
    return what.arg(QDir::toNativeSeparators(file)) + QStringLiteral(": ") + reason + QLatin1Char('.');
}

// Thrown inside a suite's run when the user cancels, to leave the reading of the suite.
struct TSuiteStopped {};

// Filled by the suite job on its work thread and read by the closure that the job returns. They
// share it through a shared_ptr and use it one after the other, so it needs no lock.
struct TSuiteOutcome {
    std::vector<QStringList> Rows;
    std::size_t Failed = 0;
    // Set after ReplaceFile has returned, so the summary speaks of rewritten expectations when the
    // write went through.
    bool Rewritten = false;
};

} // namespace

TfrmGame::TfrmGame(TModel& model, const TUnsavedWork& unsaved, IPrompts& prompts, QWidget* parent)
    : QWidget(parent), model_(model), unsaved_(unsaved), prompts_(prompts) {
    setObjectName(QStringLiteral("frmGame"));
    setWindowFlags(Qt::Window);
    setFont(StandardFont());
    resize(780, 580);
    setMinimumSize(620, 440);

    // Given the window as parent, this becomes the window's layout; CreateWorkBar later fetches it
    // through layout() to add the bottom row, so it must exist before that call.
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    btnOpenFolder =
        MakeButton(QStringLiteral("btnOpenFolder"), QStringLiteral("Открыть папку..."), this, {}, TEnterKey::Presses);
    sttDictionary = new QLabel(this);
    sttDictionary->setObjectName(QStringLiteral("sttDictionary"));
    btnDictionary =
        MakeButton(QStringLiteral("btnDictionary"), QStringLiteral("Словарь..."), this, {}, TEnterKey::Presses);
    top->addWidget(btnOpenFolder);
    top->addSpacing(12);
    top->addWidget(sttDictionary, 1);
    top->addWidget(btnDictionary);
    layout->addLayout(top);

    CreateCommandsGroup();
    // The tab widget is made before the three Create...Tab calls, which use it as parent and add
    // their pages to it. Their order gives the page indexes: the phrase page is 0, which
    // lsvCasesDblClick relies on.
    tbcGame = new QTabWidget(this);
    tbcGame->setObjectName(QStringLiteral("tbcGame"));
    CreatePhraseTab();
    CreateLintTab();
    CreateSuiteTab();
    auto* middle = new QHBoxLayout;
    middle->addWidget(grbCommands, 2);
    middle->addWidget(tbcGame, 3);
    layout->addLayout(middle, 1);
    CreateWorkBar();
    CreateFileDialogs();

    // One style object serves the group boxes. It is a child of the window because
    // QWidget::setStyle does not take ownership. findChildren looks through the pages of the tabs
    // as well, so this has to come after the pages are built.
    auto* groupStyle = new TCaptionOnFrameStyle(this);
    grbCommands->setStyle(groupStyle);
    for (auto* group : findChildren<QGroupBox*>()) {
        group->setStyle(groupStyle);
    }
    connect(btnOpenFolder, &QPushButton::clicked, this, &TfrmGame::btnOpenFolderClick);
    connect(btnDictionary, &QPushButton::clicked, this, &TfrmGame::btnDictionaryClick);
    // A total of 0 means the amount is not known yet, and the range 0..0 makes the bar show
    // endless motion. Otherwise progress is scaled to 0..1000, which keeps large counts within
    // int: 3 of 8 gives 375. The min() holds the bar at its end if done runs past the total.
    connect(&work_, &TBackgroundWork::Progress, this, [this](std::size_t done, std::size_t total) {
        prgWork->setRange(0, total == 0 ? 0 : 1000);
        if (total != 0) {
            prgWork->setValue(static_cast<int>(std::min<std::size_t>(done, total) * 1000 / total));
        }
    });
    connect(&work_, &TBackgroundWork::Finished, this, &TfrmGame::JobFinished);
    // The search for near words has its own worker, apart from work_, so it leaves the job marks,
    // the bar and the buttons alone. A cancelled search has nothing to show, and its closure is
    // not run.
    connect(&nearForms_, &TBackgroundWork::Finished, this,
            [](bool completed, const TBackgroundWork::TApply& apply, const std::exception_ptr& failure) {
                if (completed) {
                    TBackgroundWork::ApplyOrRethrow(apply, failure);
                }
            });
    // The unsaved marks change in the other windows; the title follows them.
    unsavedWatch_.setInterval(kUnsavedWatchMs);
    connect(&unsavedWatch_, &QTimer::timeout, this, &TfrmGame::RefreshTitle);
    // A zero interval fires on each turn of the event loop, so clicks and repaints are handled
    // between two slices of the dictionary.
    copyTimer_.setInterval(0);
    connect(&copyTimer_, &QTimer::timeout, this, &TfrmGame::CopySomeOfTheDictionary);

    // The chain names widgets from the commands group, the tabs and the work bar, so it can be set
    // once they have all been made.
    SetTabOrderChain({btnOpenFolder, btnDictionary, lsvCommands, btnEditCommand, btnAddCommand, btnDeleteCommand,
                      btnRenameCommand, tbcGame, lbePhrase, btnCheck, rchResult, rchReport, btnLint, lsvFindings,
                      btnSuite, btnRunSuite, btnUpdateSuite, lsvCases, btnCancel});
    RefreshTitle();
    RefreshDictionaryLabel();
    RefreshButtons();
    CentreOnEveryShowing(*this);
}

TfrmGame::~TfrmGame() = default;

void TfrmGame::CreateCommandsGroup() {
    grbCommands = new QGroupBox(QStringLiteral("Команды"), this);
    grbCommands->setObjectName(QStringLiteral("grbCommands"));
    commandsModel_ =
        new TTextTableModel({QStringLiteral("Команда"), QStringLiteral("Глаголы"), QStringLiteral("Шаблонов")}, this);
    lsvCommands = MakeReportList(QStringLiteral("lsvCommands"), commandsModel_, grbCommands);
    lsvCommands->setToolTip(QStringLiteral("Двойной щелчок для редактирования"));
    // MakeReportList stretches the last column; here the verbs in column 1 take the spare width
    // and the template count keeps to its contents.
    lsvCommands->horizontalHeader()->setStretchLastSection(false);
    lsvCommands->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    lsvCommands->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    lsvCommands->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    connect(lsvCommands, &QTableView::doubleClicked, this, &TfrmGame::lsvCommandsDblClick);
    // Edit, delete and rename depend on a selected row, so each change of the selection refreshes
    // the buttons.
    connect(lsvCommands->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TfrmGame::RefreshButtons);

    btnEditCommand =
        MakeButton(QStringLiteral("btnEditCommand"), QStringLiteral("Изменить"), grbCommands, {}, TEnterKey::Presses);
    btnAddCommand =
        MakeButton(QStringLiteral("btnAddCommand"), QStringLiteral("Добавить..."), grbCommands, {}, TEnterKey::Presses);
    btnDeleteCommand =
        MakeButton(QStringLiteral("btnDeleteCommand"), QStringLiteral("Удалить"), grbCommands, {}, TEnterKey::Presses);
    btnRenameCommand = MakeButton(QStringLiteral("btnRenameCommand"), QStringLiteral("Переименовать..."), grbCommands,
                                  {}, TEnterKey::Presses);
    auto* buttons = new QGridLayout;
    buttons->addWidget(btnEditCommand, 0, 0);
    buttons->addWidget(btnAddCommand, 0, 1);
    buttons->addWidget(btnDeleteCommand, 1, 0);
    buttons->addWidget(btnRenameCommand, 1, 1);
    auto* layout = new QVBoxLayout(grbCommands);
    layout->addWidget(lsvCommands, 1);
    layout->addLayout(buttons);
    connect(btnEditCommand, &QPushButton::clicked, this, &TfrmGame::btnEditCommandClick);
    connect(btnAddCommand, &QPushButton::clicked, this, &TfrmGame::btnAddCommandClick);
    connect(btnDeleteCommand, &QPushButton::clicked, this, &TfrmGame::btnDeleteCommandClick);
    connect(btnRenameCommand, &QPushButton::clicked, this, &TfrmGame::btnRenameCommandClick);
}

void TfrmGame::CreatePhraseTab() {
    auto* tab = new QWidget(tbcGame);
    tab->setObjectName(QStringLiteral("tabPhrase"));
    auto* label = new QLabel(QStringLiteral("Фраза"), tab);
    lbePhrase = new QLineEdit(tab);
    lbePhrase->setObjectName(QStringLiteral("lbePhrase"));
    RestrictToOneLineCp1251(*lbePhrase);
    label->setBuddy(lbePhrase);
    btnCheck = MakeButton(QStringLiteral("btnCheck"), QStringLiteral("Проверить"), tab, {}, TEnterKey::Presses);
    // Enter in the field bypasses the button, so the button's state is asked here; otherwise a
    // phrase could be checked while a job runs or before a set is loaded.
    connect(lbePhrase, &QLineEdit::returnPressed, this, [this] {
        if (btnCheck->isEnabled()) {
            btnCheckClick();
        }
    });
    connect(btnCheck, &QPushButton::clicked, this, &TfrmGame::btnCheckClick);

    auto* result = new QGroupBox(QStringLiteral("Как фразу поймёт игра"), tab);
    result->setObjectName(QStringLiteral("grbResult"));
    rchResult = MakeReadOnlyPane(QStringLiteral("rchResult"), result);
    // Room for a result's lines (outcome, command, verb, template, objects, the others its words
    // name) with one of them wrapped, and half a line more, without which the pane counts the last
    // line as hidden and scrolls.
    constexpr int kResultLines = 7;
    // The document's margin and the frame each take space at the top and at the bottom, hence the
    // factor 2.
    const int margins = 2 * (static_cast<int>(rchResult->document()->documentMargin()) + rchResult->frameWidth());
    // Seven and a half lines: (2 * 7 + 1) / 2. The multiplication comes first so that integer
    // division does not lose the half; with a spacing of 16 this is 16 * 15 / 2 = 120 pixels, plus
    // the margins.
    rchResult->setFixedHeight(rchResult->fontMetrics().lineSpacing() * (2 * kResultLines + 1) / 2 + margins);
    (new QVBoxLayout(result))->addWidget(rchResult);
    auto* report = new QGroupBox(QStringLiteral("Отчёт команды"), tab);
    report->setObjectName(QStringLiteral("grbReport"));
    rchReport = MakeReadOnlyPane(QStringLiteral("rchReport"), report);
    (new QVBoxLayout(report))->addWidget(rchReport);

    auto* phrase = new QHBoxLayout;
    phrase->addWidget(lbePhrase, 1);
    phrase->addWidget(btnCheck);
    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(label);
    layout->addLayout(phrase);
    layout->addWidget(result);
    layout->addWidget(report, 1);
    tbcGame->addTab(tab, QStringLiteral("Фраза"));
}

void TfrmGame::CreateLintTab() {
    auto* tab = new QWidget(tbcGame);
    tab->setObjectName(QStringLiteral("tabLint"));
    btnLint = MakeButton(QStringLiteral("btnLint"), QStringLiteral("Проверить словарь"), tab, {}, TEnterKey::Presses);
    sttLint = new QLabel(tab);
    sttLint->setObjectName(QStringLiteral("sttLint"));
    findingsModel_ =
        new TTextTableModel({QStringLiteral("Код"), QStringLiteral("Важность"), QStringLiteral("Сообщение")}, this);
    lsvFindings = MakeReportList(QStringLiteral("lsvFindings"), findingsModel_, tab);
    lsvFindings->setToolTip(QStringLiteral("Двойной щелчок открывает место находки"));
    connect(btnLint, &QPushButton::clicked, this, &TfrmGame::btnLintClick);
    connect(lsvFindings, &QTableView::doubleClicked, this, &TfrmGame::lsvFindingsDblClick);
    // A message is often longer than its column: the selected one is shown whole below the list.
    memFinding = new QPlainTextEdit(tab);
    memFinding->setObjectName(QStringLiteral("memFinding"));
    memFinding->setReadOnly(true);
    memFinding->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memFinding->setMaximumHeight(5 * memFinding->fontMetrics().lineSpacing());
    // Follows the current row, so moving with the arrow keys updates the text as a click does. An
    // invalid index, meaning no current row, empties the pane.
    connect(lsvFindings->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                memFinding->setPlainText(current.isValid() ? current.siblingAtColumn(2).data().toString() : QString());
            });
    // Resetting a model drops the selection without currentRowChanged being sent, so the text of a
    // finding that is gone is cleared by this connection.
    connect(findingsModel_, &QAbstractItemModel::modelReset, memFinding, &QPlainTextEdit::clear);
    auto* row = new QHBoxLayout;
    row->addWidget(btnLint);
    row->addWidget(sttLint, 1);
    auto* layout = new QVBoxLayout(tab);
    layout->addLayout(row);
    layout->addWidget(lsvFindings, 1);
    layout->addWidget(memFinding);
    tbcGame->addTab(tab, QStringLiteral("Ловушки"));
}

void TfrmGame::CreateSuiteTab() {
    auto* tab = new QWidget(tbcGame);
    tab->setObjectName(QStringLiteral("tabSuite"));
    btnSuite = MakeButton(QStringLiteral("btnSuite"), QStringLiteral("Выбрать..."), tab, {}, TEnterKey::Presses);
    btnRunSuite = MakeButton(QStringLiteral("btnRunSuite"), QStringLiteral("Запустить"), tab, {}, TEnterKey::Presses);
    btnUpdateSuite =
        MakeButton(QStringLiteral("btnUpdateSuite"), QStringLiteral("Обновить"), tab, {}, TEnterKey::Presses);
    btnUpdateSuite->setToolTip(QStringLiteral("Переписывает ожидания тестов по тому, что фразы дают сейчас"));
    sttSuite = new QLabel(QStringLiteral("Тесты не выбраны"), tab);
    sttSuite->setObjectName(QStringLiteral("sttSuite"));
    sttSuite->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // RunSuite fills its rows in this order. Column 1 is read back by lsvCasesDblClick as the
    // phrase to check, and the widths below are set by column number.
    casesModel_ = new TTextTableModel({QStringLiteral("№"), QStringLiteral("Фраза"), QStringLiteral("Итог"),
                                       QStringLiteral("Ожидалось"), QStringLiteral("Получено")},
                                      this);
    lsvCases = MakeReportList(QStringLiteral("lsvCases"), casesModel_, tab);
    lsvCases->setToolTip(QStringLiteral("Двойной щелчок проверяет фразу"));
    // Fixed widths, set once: measuring ten thousand rows to fit them would hold the window.
    const int character = lsvCases->fontMetrics().averageCharWidth();
    // Column 0 gets room for about 5 average characters and column 1 for about 12.
    for (const auto& [column, characters] : {std::pair{0, 5}, std::pair{1, 12}}) {
        lsvCases->setColumnWidth(column, character * characters);
    }
    // What was expected and what came share the rest, so that both stay in view at any width.
    lsvCases->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    lsvCases->horizontalHeader()->setSectionResizeMode(4, QHeaderView::Stretch);
    // The verdict column fits its longer word whole, with the margins the list draws a cell with.
    const int cellMargins = 2 * (lsvCases->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, lsvCases) + 1);
    lsvCases->setColumnWidth(2, lsvCases->fontMetrics().horizontalAdvance(Verdict(false)) + cellMargins + character);
    connect(btnSuite, &QPushButton::clicked, this, &TfrmGame::btnSuiteClick);
    connect(btnRunSuite, &QPushButton::clicked, this, &TfrmGame::btnRunSuiteClick);
    connect(btnUpdateSuite, &QPushButton::clicked, this, &TfrmGame::btnUpdateSuiteClick);
    connect(lsvCases, &QTableView::doubleClicked, this, &TfrmGame::lsvCasesDblClick);
    auto* row = new QHBoxLayout;
    row->addWidget(btnSuite);
    row->addWidget(btnRunSuite);
    row->addWidget(btnUpdateSuite);
    row->addStretch(1);
    auto* layout = new QVBoxLayout(tab);
    layout->addLayout(row);
    layout->addWidget(sttSuite);
    layout->addWidget(lsvCases, 1);
    tbcGame->addTab(tab, QStringLiteral("Тесты"));
}

void TfrmGame::CreateWorkBar() {
    prgWork = new QProgressBar(this);
    prgWork->setObjectName(QStringLiteral("prgWork"));
    prgWork->setTextVisible(false);
    sttWork = new QLabel(this);
    sttWork->setObjectName(QStringLiteral("sttWork"));
    btnCancel = MakeButton(QStringLiteral("btnCancel"), QStringLiteral("Отмена"), this, {}, TEnterKey::Presses);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmGame::btnCancelClick);
    auto* row = new QHBoxLayout;
    row->addWidget(sttWork, 1);
    row->addWidget(prgWork, 1);
    row->addWidget(btnCancel);
    // The cast holds because the constructor installed a QVBoxLayout on the window; another kind
    // of layout there would make it invalid.
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
    prgWork->setVisible(false);
}

void TfrmGame::CreateFileDialogs() {
    dlgFolder = MakeFileDialog(QStringLiteral("dlgFolder"), QFileDialog::AcceptOpen, QStringLiteral("Папки"), {}, this);
    dlgFolder->setFileMode(QFileDialog::Directory);
    dlgFolder->setOption(QFileDialog::ShowDirsOnly, true);
    dlgFolder->setWindowTitle(QStringLiteral("Папка с файлами команд"));
    dlgAddCommand = MakeFileDialog(QStringLiteral("dlgAddCommand"), QFileDialog::AcceptOpen, kTemplateFilter,
                                   QStringLiteral("tem"), this);
    dlgAddCommand->setWindowTitle(QStringLiteral("Добавить команду: файл шаблонов, есть он или нет"));
    dlgSuite = MakeFileDialog(QStringLiteral("dlgSuite"), QFileDialog::AcceptOpen, QStringLiteral("Тесты (*.json)"),
                              QStringLiteral("json"), this);
    dlgSuite->setFileMode(QFileDialog::ExistingFile); // a suite is run, never made, here
}

// Joins the window to the template editor, so that saving a command there loads the set again.
// With nullptr the window works without an editor: EditCommand then returns false.
void TfrmGame::SetMainWindow(TfrmMain* window) {
    frmMain_ = window;
    if (window != nullptr) {
        connect(window, &TfrmMain::TemplateFileSaved, this, [this](const QString& path) {
            // A saved file matters if it is one of the set's files, or if it lies in the set's
            // folder. The second test catches a file that is new in the folder and so is not yet
            // listed in Files.
            const bool inSet =
                vocabulary_ != nullptr && std::ranges::any_of(vocabulary_->Files, [&path](const std::string& file) {
                    return SameFile(FromLocalPath(file), path);
                });
            const bool inFolder = !SetFolder().isEmpty() && SameFile(QFileInfo(path).absolutePath(), SetFolder());
            if (!paths_.isEmpty() && (inSet || inFolder)) {
                Reload();
            }
        });
    }
}

// Joins the window to the dictionary, whose objects are part of what a load prepares, so a change
// there makes the loaded set stale.
void TfrmGame::SetDictionaryWindow(TfrmDictionary* window) {
    frmDictionary_ = window;
    if (window != nullptr) {
        // The answer depends on the phase. While slices are being copied, the copy starts again
        // from nothing. While a job runs, the change is noted and JobFinished reloads afterwards.
        // When idle, the reload starts at once.
        connect(window, &TfrmDictionary::ObjectsChanged, this, [this] {
            RefreshDictionaryLabel();
            if (copy_ != nullptr) {
                copy_ = std::make_shared<TDictionaryCopy>(model_.ItemList); // the slices so far are stale
            } else if (Busy()) {
                dictionaryChanged_ = true; // also during a first load, which sets the paths at its end
            } else {
                Reload();
            }
        });
    }
}

void TfrmGame::ShowWindow() {
    show();
    raise();
    activateWindow();
    // The phrase field's parent is the phrase page, so this asks whether that page is in front; on
    // another page the focus stays where it was.
    if (tbcGame->currentWidget() == lbePhrase->parentWidget()) {
        lbePhrase->setFocus(); // what one does first here is type a phrase
    }
    // The title is polled while the window is open; closeEvent stops the timer again.
    unsavedWatch_.start();
}

void TfrmGame::closeEvent(QCloseEvent* event) {
    // Closing gives up a copy or a job in progress, just as the cancel button does.
    if (Busy()) {
        btnCancelClick();
    }
    unsavedWatch_.stop();
    QWidget::closeEvent(event);
}

// A load has two phases: slices are copied while copy_ is set, then work_ runs. StartLoad empties
// copy_ in the same step that starts the work, so the window counts as busy from the start of a
// load to its end.
bool TfrmGame::Busy() const noexcept {
    return work_.Running() || copy_ != nullptr;
}

// ---- State of the window ----

void TfrmGame::RefreshButtons() {
    const bool busy = Busy();
    const bool set = vocabulary_ != nullptr;
    const bool selected = SelectedCommand() >= 0;
    btnOpenFolder->setEnabled(!busy);
    btnEditCommand->setEnabled(set && selected);
    btnAddCommand->setEnabled(!busy);
    btnDeleteCommand->setEnabled(!busy && set && selected);
    btnRenameCommand->setEnabled(!busy && set && selected);
    btnCheck->setEnabled(!busy && set);
    btnLint->setEnabled(!busy && set);
    btnRunSuite->setEnabled(!busy && set && !suitePath_.isEmpty());
    btnUpdateSuite->setEnabled(!busy && set && !suitePath_.isEmpty());
    btnCancel->setEnabled(busy);
    prgWork->setVisible(busy);
}

void TfrmGame::RefreshTitle() {
    QString name = QStringLiteral("без команд");
    if (!paths_.isEmpty()) {
        const QFileInfo first(paths_.constFirst());
        // A folder or a lone file gives its own name; several files give the folder of the first.
        // With D:/cave/open.tem and D:/cave/take.tem the title shows "cave", with the first alone
        // "open.tem".
        name = first.isDir() || paths_.size() == 1 ? first.fileName() : QFileInfo(first.absolutePath()).fileName();
        // The root of a drive has no name of its own, so its full path stands in.
        if (name.isEmpty()) {
            name = QDir::toNativeSeparators(first.absoluteFilePath());
        }
    }
    // Qt replaces [*] with the modified mark according to setWindowModified() below; without the
    // placeholder no mark could be shown.
    setWindowTitle(QStringLiteral("Игра — %1[*]").arg(name));
    // Unsaved objects concern every set, as all of them use the one dictionary. Unsaved templates
    // count here just when the file open in the main window belongs to this set, and the loop ends
    // at the first match.
    bool unsaved = unsaved_.ObjectsUnsaved();
    if (!unsaved && unsaved_.TemplatesUnsaved() && frmMain_ != nullptr && vocabulary_ != nullptr) {
        const QString edited = frmMain_->TemplateFile();
        for (std::size_t i = 0; i < vocabulary_->Files.size() && !unsaved; ++i) {
            unsaved = SameFile(CommandFile(i), edited);
        }
    }
    setWindowModified(unsaved);
}

void TfrmGame::RefreshDictionaryLabel() {
    const QString file = frmDictionary_ != nullptr ? QFileInfo(frmDictionary_->DictionaryFile()).fileName() : QString();
    sttDictionary->setText(QStringLiteral("Словарь: %1, предметов: %2")
                               .arg(file.isEmpty() ? QStringLiteral("не загружен из файла") : file)
                               .arg(model_.ItemList.size()));
}

void TfrmGame::RefreshCommandsList() {
    std::vector<QStringList> rows;
    if (vocabulary_ != nullptr) {
        for (const TNamedCommand& command : vocabulary_->Commands) {
            QStringList verbs;
            for (const std::string& verb : command.Command.Verbs) {
                verbs << ToQString(verb);
            }
            rows.push_back({QString::fromUtf8(command.Name), verbs.join(QStringLiteral(", ")),
                            QString::number(command.Command.Templates.size())});
        }
    }
    // The selected row is read before SetRows replaces the contents and is set again if the new
    // list still has that row. It is kept by position, so after a deletion the next command may be
    // the selected one.
    const int selected = SelectedCommand();
    commandsModel_->SetRows(std::move(rows));
    if (selected >= 0 && selected < commandsModel_->rowCount()) {
        lsvCommands->selectRow(selected);
    }
    // Called even when the selection stays the same, because the buttons also depend on whether
    // there is a set at all.
    RefreshButtons();
}

int TfrmGame::SelectedCommand() const {
    return SelectedRow(*lsvCommands);
}

// Commands and Files share their indexes, so a list row finds its file here. The caller must have
// checked that vocabulary_ is set; an index beyond the list throws from at().
QString TfrmGame::CommandFile(std::size_t command) const {
    return QFileInfo(FromLocalPath(vocabulary_->Files.at(command))).absoluteFilePath();
}

// The folder itself when the set was opened as one, otherwise the folder of the first file. It is
// empty while no set is loaded, and callers test for that before comparing or opening a dialog
// there.
QString TfrmGame::SetFolder() const {
    if (paths_.isEmpty()) {
        return {};
    }
    const QFileInfo first(paths_.constFirst());
    return first.isDir() ? first.absoluteFilePath() : first.absolutePath();
}

// ---- Long work ----

void TfrmGame::StartJob(TJob job, const QString& what, TBackgroundWork::TWork work) {
    work_.Cancel(); // first, so that its end does not end the new job's marks
    job_ = job;
    sttWork->setText(what);
    // Shows endless motion until the job reports its first total.
    prgWork->setRange(0, 0);
    work_.Start(std::move(work));
    // Comes after Start(), as the buttons follow Busy(), which asks whether work_ is running.
    RefreshButtons();
}

// The one end of each job, cancelled or not. The closure that changes the window's state is run
// just for completed work, so a cancelled job leaves the set, the findings and the cases as they
// were.
void TfrmGame::JobFinished(bool completed, const TBackgroundWork::TApply& apply, const std::exception_ptr& failure) {
    // Taken aside and cleared before anything else, because the steps below may start another job
    // that sets job_ for itself.
    const TJob job = job_;
    job_ = TJob::None;
    sttWork->setText(completed ? QString() : QStringLiteral("Отменено: ничего не изменилось"));
    try {
        if (completed) {
            // An exception caught on the work thread comes out here, inside RunFileOperation,
            // which has the prompts to report with.
            RunFileOperation(prompts_, this, [&] { TBackgroundWork::ApplyOrRethrow(apply, failure); });
        }
    } catch (const TJsonModelError& error) {
        // The two texts go in with one arg() call, so a percent sign in the path is not taken for
        // a placeholder.
        prompts_.ShowError(this, QStringLiteral("Файл тестов %1 не годится: %2")
                                     .arg(QDir::toNativeSeparators(suitePath_), SuiteFaultText(error.what())));
    }
    RefreshButtons();
    // The dictionary changed while the work ran: the set is made ready again with it.
    if (dictionaryChanged_ && !Busy()) {
        // Cleared before Reload(), so that one change of the dictionary brings one more load and
        // not a chain of them.
        dictionaryChanged_ = false;
        Reload();
    } else if (job == TJob::Load && !completed && vocabulary_ == nullptr) {
        paths_.clear();
        RefreshTitle();
    }
}

void TfrmGame::btnCancelClick() {
    // While slices are copied no work is running that could report its end, so the end is reported
    // by hand. copy_ is emptied first: JobFinished asks Busy() and must find the window idle.
    if (copy_ != nullptr) {
        copy_.reset();
        copyTimer_.stop();
        JobFinished(false, {}, {});
        return;
    }
    // A running job ends through the Finished signal, which leads to JobFinished.
    work_.Cancel();
}

// The dictionary is copied first, on the window's thread (the dictionary window may change it), a
// slice at a time; the files are then read and the copy prepared on a work thread.
void TfrmGame::OpenSet(const QStringList& paths) {
    // A new load replaces whatever runs, be it lint, a suite or an earlier load.
    work_.Cancel();
    copyPaths_.clear();
    for (const QString& path : paths) {
        copyPaths_.push_back(LocalPath(path));
    }
    // The paths wait here and become paths_ when the load succeeds; until then, and after a
    // failure or a cancel, the window keeps its former set and title.
    copyNames_ = paths;
    job_ = TJob::Load;
    sttWork->setText(QStringLiteral("Загрузка команд и подготовка словаря..."));
    prgWork->setRange(0, 0);
    copy_ = std::make_shared<TDictionaryCopy>(model_.ItemList);
    copyTimer_.start();
    RefreshButtons();
}

void TfrmGame::CopySomeOfTheDictionary() {
    // CopySome goes on from the last slice and returns true once the list is complete. The slices
    // fit together because a change of the list in between replaces copy_ through ObjectsChanged.
    if (copy_ == nullptr || !copy_->CopySome(model_.ItemList, kCopySliceBytes)) {
        return;
    }
    copyTimer_.stop();
    StartLoad();
}

void TfrmGame::StartLoad() {
    // The copy is moved into the work, which leaves copy_ empty, and the paths are captured by
    // value, so the work thread reads nothing that the window may change meanwhile.
    StartJob(TJob::Load, sttWork->text(),
             [this, local = copyPaths_, paths = copyNames_, items = std::move(copy_)](TWorkProgress& progress) {
                 auto loaded = LoadGameVocabulary(local, *items, progress);
                 return TBackgroundWork::TApply([this, loaded = std::move(loaded), paths] {
                     // Nothing was loaded, so the former set stays.
                     if (!loaded) {
                         return;
                     }
                     // The vocabulary and its paths are replaced together on the window's thread,
                     // so the title, the file lookups and the commands list refer to the same set.
                     vocabulary_ = *loaded;
                     paths_ = paths;
                     // Findings name commands and objects of the set as it was.
                     if (!findings_.empty()) {
                         findings_.clear();
                         findingsModel_->SetRows({});
                         sttLint->setText(QStringLiteral("Команды или словарь изменились: проверьте снова"));
                     }
                     RefreshCommandsList();
                     RefreshTitle();
                     RefreshDictionaryLabel();
                 });
             });
}

// Loads the same paths again; with no set loaded it does nothing, so callers need not check.
void TfrmGame::Reload() {
    if (!paths_.isEmpty()) {
        OpenSet(paths_);
    }
}

// ---- Commands ----

void TfrmGame::btnOpenFolderClick() {
    folder_.Prepare(*dlgFolder);
    const auto path = prompts_.ChooseFile(*dlgFolder);
    if (!path) {
        return;
    }
    folder_.Remember(*path);
    // The folder's dictionary has to be in the model before OpenSet, which starts copying
    // model_.ItemList.
    if (frmDictionary_ != nullptr) {
        frmDictionary_->LoadDictionaryOfFolder(*path, *this);
    }
    OpenSet({*path});
}

// Opens the command's file in the main window at its first template. It returns false when there
// is no main window or when that window does not open the file.
bool TfrmGame::EditCommand(std::size_t command) {
    if (frmMain_ == nullptr || !frmMain_->EditTemplateFile(CommandFile(command))) {
        return false;
    }
    frmMain_->ShowTemplate(0);
    return true;
}

void TfrmGame::btnEditCommandClick() {
    if (const int row = SelectedCommand(); row >= 0 && vocabulary_ != nullptr) {
        EditCommand(static_cast<std::size_t>(row));
    }
}

void TfrmGame::lsvCommandsDblClick() {
    btnEditCommandClick();
}

// A file that exists joins the set; a new name becomes an empty command file there.
void TfrmGame::btnAddCommandClick() {
    dlgAddCommand->setDirectory(SetFolder().isEmpty() ? QDir::currentPath() : SetFolder());
    dlgAddCommand->selectFile(QString());
    const auto chosen = prompts_.ChooseFile(*dlgAddCommand);
    if (!chosen) {
        return;
    }
    // The extension is settled before the file is looked for, so that the name tested, the name
    // created and the name added to the set are the same.
    const QString path = SavedPath(*chosen, kTemplateExtension);
    // An existing file is left as it is; a new one is written at once, since the load reads
    // commands from disk. If the write fails, the set stays unchanged.
    if (!QFileInfo::exists(path) &&
        !RunFileOperation(prompts_, this, [&] { SaveTemplateFile(TCommand{}, LocalPath(path)); })) {
        return;
    }
    // A set opened as a folder finds the new file by itself, and naming the file too would list it
    // twice. With the set {D:/cave}, adding D:/cave/open.tem keeps the paths as they are, while
    // D:/other/open.tem is appended.
    const bool inFolder = !paths_.isEmpty() && QFileInfo(paths_.constFirst()).isDir() &&
                          SameFile(QFileInfo(path).absolutePath(), SetFolder());
    QStringList paths = paths_;
    if (!inFolder) {
        paths << path;
    }
    OpenSet(paths);
}

void TfrmGame::btnDeleteCommandClick() {
    const int row = SelectedCommand();
    if (row < 0 || vocabulary_ == nullptr) {
        return;
    }
    // Taken as an absolute path before the question, so the file shown to the user, the file
    // removed and the path dropped below are the same one.
    const QString file = CommandFile(static_cast<std::size_t>(row));
    if (!prompts_.Confirm(
            this, QStringLiteral("Удалить команду %1 вместе с её файлом %2?")
                      .arg(Quoted(QString::fromUtf8(vocabulary_->Commands.at(static_cast<std::size_t>(row)).Name)),
                           QDir::toNativeSeparators(file)))) {
        return;
    }
    std::error_code error;
    RemoveFile(LocalPath(file), error);
    if (error) {
        // The set is not loaded again after a failure: the file is still part of it.
        prompts_.ShowError(this, FileFailure(QStringLiteral("Не удалось удалить файл %1"), file, error));
        return;
    }
    QStringList paths = paths_;
    // Drops the file if it was named by itself. A folder's own path does not equal the file's and
    // stays, and the next load finds the folder without that file.
    paths.removeIf([&file](const QString& path) { return QFileInfo(path).absoluteFilePath() == file; });
    // When the last file named by itself is gone, its folder becomes the set: {D:/cave/open.tem}
    // turns into {D:/cave}, so the window does not end up with an empty list of paths.
    if (paths.isEmpty()) {
        paths << QFileInfo(file).absolutePath();
    }
    OpenSet(paths);
}

void TfrmGame::btnRenameCommandClick() {
    const int row = SelectedCommand();
    if (row < 0 || vocabulary_ == nullptr) {
        return;
    }
    const QString file = CommandFile(static_cast<std::size_t>(row));
    const auto answer = prompts_.AskText(this, {QStringLiteral("Переименовать команду"),
                                                QStringLiteral("Новое имя команды (имя её файла)"),
                                                QFileInfo(file).completeBaseName(), 255});
    if (!answer || answer->trimmed().isEmpty()) {
        return;
    }
    // The new name is placed in the folder of the old file, so the command stays beside the
    // others.
    const QString renamed = QFileInfo(file).dir().filePath(CommandFileName(*answer));
    // The name was left as it was, so there is nothing to rename or load.
    if (SameFile(renamed, file)) {
        return;
    }
    std::error_code error;
    RenameFile(LocalPath(file), LocalPath(renamed), error);
    if (error) {
        prompts_.ShowError(this, FileFailure(QStringLiteral("Не удалось переименовать файл %1"), file, error));
        return;
    }
    // A file added one by one is named again in the set; one of the folder is found there anew.
    QStringList paths = paths_;
    // Replaced in place, which keeps the order of the paths; the first of them decides SetFolder()
    // and the title.
    std::ranges::replace_if(
        paths, [&file](const QString& path) { return QFileInfo(path).absoluteFilePath() == file; }, renamed);
    OpenSet(paths);
}

void TfrmGame::btnDictionaryClick() {
    if (frmDictionary_ != nullptr) {
        prompts_.ShowModal(*frmDictionary_);
        // The label shows the dictionary's file name as well as the object count, so it is brought
        // up to date once the modal window closes.
        RefreshDictionaryLabel();
    }
}

// ---- A phrase on the whole set ----

void TfrmGame::btnCheckClick() {
    if (vocabulary_ == nullptr) {
        return;
    }
    lbePhrase->setFocus();
    lbePhrase->selectAll();
    // The analysis works on text in code page 1251, the one the field's input is restricted to in
    // CreatePhraseTab.
    const std::string phrase = ToCp1251(lbePhrase->text());
    QStringList report;
    // Runs directly on the window's thread. The callback gathers the report line by line, while
    // the returned result feeds the shorter account above it.
    const TSetAnalysisResult result =
        AnalyseCommandSet(phrase, vocabulary_->Commands, vocabulary_->Verbs, vocabulary_->Items,
                          [&report](const std::string& line) { report << ToQString(line); });
    QStringList lines = GameResultLines(*vocabulary_, result);
    const auto near = NearWordOf(*vocabulary_, result);
    // Holds the place of the suggestions until the search below is done.
    if (near) {
        lines << kLookingForNear;
    }
    rchResult->setPlainText(lines.join(QLatin1Char('\n')));
    rchReport->setPlainText(report.join(QLatin1Char('\n')));
    // Numbers the checks. Raised for each phrase, even one that needs no search, so a late answer
    // to an earlier phrase no longer matches.
    ++checks_;
    if (!near) {
        // A search for the previous phrase may still be running, and its answer is of no use now.
        nearForms_.Cancel();
        return;
    }
    // On a work thread of its own: the window answers at once, and the line follows.
    nearForms_.Start([this, game = vocabulary_, near = *near, check = checks_](TWorkProgress&) {
        QString line = NearFormsLine(game->Suggester.Suggest(game->Items, near.Word, near.Case));
        return TBackgroundWork::TApply([this, line = std::move(line), check] {
            // If check 4 answers when checks_ is already 5, the pane shows another phrase's result
            // and must be left alone.
            if (check != checks_) {
                return; // another phrase was checked meanwhile
            }
            // The pane's text is taken apart and the waiting line removed, whether or not forms
            // were found; found forms are added as the last line.
            QStringList shown = rchResult->toPlainText().split(QLatin1Char('\n'));
            shown.removeAll(kLookingForNear);
            if (!line.isEmpty()) {
                shown << line;
            }
            rchResult->setPlainText(shown.join(QLatin1Char('\n')));
        });
    });
}

// ---- Lint ----

void TfrmGame::btnLintClick() {
    if (vocabulary_ == nullptr) {
        return;
    }
    StartJob(
        TJob::Lint, QStringLiteral("Проверка словаря и шаблонов..."),
        [this, game = vocabulary_](TWorkProgress& progress) {
            auto findings = std::make_shared<std::vector<TLintFinding>>();
            // Findings are gathered through one callback, while the other passes progress on and
            // stops the lint by returning false once the job is cancelled. A stopped lint returns
            // false, and its partial findings are not shown.
            const bool done = LintCommandSet(
                game->Commands, game->Items, [&findings](const TLintFinding& finding) { findings->push_back(finding); },
                [&progress](std::size_t doneUnits, std::size_t total) {
                    progress.Total = total;
                    progress.Done = doneUnits;
                    return !progress.Cancelled;
                });
            return TBackgroundWork::TApply([this, findings, done] {
                if (!done) {
                    return;
                }
                std::vector<QStringList> rows;
                rows.reserve(findings->size());
                std::size_t errors = 0;
                for (const TLintFinding& finding : *findings) {
                    rows.push_back(FindingRow(finding));
                    // Counted while the findings are still in the shared list, as they are moved
                    // out just below.
                    errors += SeverityOf(finding.Code) == TLintSeverity::Error ? 1U : 0U;
                }
                // Kept in the order of the rows, so that a double click can use the row number as
                // an index into findings_.
                findings_ = std::move(*findings);
                findingsModel_->SetRows(std::move(rows));
                lsvFindings->resizeColumnToContents(0);
                lsvFindings->resizeColumnToContents(1);
                sttLint->setText(
                    findings_.empty()
                        ? QStringLiteral("Ловушек не найдено")
                        : QStringLiteral("Ошибок: %1, предупреждений: %2").arg(errors).arg(findings_.size() - errors));
            });
        });
}

void TfrmGame::lsvFindingsDblClick() {
    const int row = SelectedRow(*lsvFindings);
    // The row is checked against findings_ as well, which a new load empties.
    if (row >= 0 && static_cast<std::size_t>(row) < findings_.size()) {
        ShowFinding(findings_[static_cast<std::size_t>(row)]);
    }
}

// A command's template in the main window, a verb form or an object in the dictionary window.
void TfrmGame::ShowFinding(const TLintFinding& finding) {
    // A finding about a command goes from the most exact place to the least: its template, then
    // its verb, then the command's first template. Each step returns, so the object branch below
    // serves findings without a usable command.
    if (finding.Command && vocabulary_ != nullptr && *finding.Command < vocabulary_->Files.size()) {
        // If the file is not opened, the editor still shows another command, and jumping to a
        // template number there would point to the wrong place.
        if (frmMain_ == nullptr || !frmMain_->EditTemplateFile(CommandFile(*finding.Command))) {
            return;
        }
        if (finding.Template) {
            frmMain_->ShowTemplate(static_cast<int>(*finding.Template),
                                   finding.Element ? static_cast<int>(*finding.Element) : -1);
            return;
        }
        if (finding.Verb && frmDictionary_ != nullptr) {
            frmDictionary_->SelectVerb(*finding.Verb);
            prompts_.ShowModal(*frmDictionary_);
            return;
        }
        frmMain_->ShowTemplate(0);
        return;
    }
    if (finding.Object && frmDictionary_ != nullptr) {
        // The selection is made before ShowModal(), which holds this function until the dictionary
        // window is closed.
        frmDictionary_->SelectObject(*finding.Object);
        prompts_.ShowModal(*frmDictionary_);
    }
}

// ---- Suites ----

void TfrmGame::btnSuiteClick() {
    suiteFile_.Prepare(*dlgSuite);
    // Applies as long as no suite has been remembered; afterwards Prepare has the last path to
    // start from.
    if (suiteFile_.Path().isEmpty() && !SetFolder().isEmpty()) {
        dlgSuite->setDirectory(SetFolder()); // where a game's suite lies, beside its commands
    }
    const auto path = prompts_.ChooseFile(*dlgSuite);
    if (!path) {
        return;
    }
    suitePath_ = *path;
    suiteFile_.Remember(*path);
    sttSuite->setText(QFileInfo(suitePath_).fileName());
    sttSuite->setToolTip(QDir::toNativeSeparators(suitePath_));
    // The rows belong to the suite chosen before, and a double click would still check its
    // phrases.
    casesModel_->SetRows({});
    // The run and update buttons wait for a suite path, which is now set.
    RefreshButtons();
}

void TfrmGame::btnRunSuiteClick() {
    RunSuite(false);
}

void TfrmGame::btnUpdateSuiteClick() {
    if (!prompts_.Confirm(this, QStringLiteral("Переписать ожидания в файле %1 тем, что фразы дают сейчас? "
                                               "Изменятся только тесты, которые не проходят.")
                                    .arg(QDir::toNativeSeparators(suitePath_)))) {
        return;
    }
    RunSuite(true);
}

// Runs every case of the chosen suite against the set that is loaded now, and with update also
// writes the results back as the new expectations. The suite is read from disk on each run, so
// edits made to it outside are picked up.
void TfrmGame::RunSuite(bool update) {
    if (vocabulary_ == nullptr || suitePath_.isEmpty()) {
        return;
    }
    StartJob(TJob::Suite,
             update ? QStringLiteral("Тесты: прогон и перезапись ожиданий...") : QStringLiteral("Тесты..."),
             [this, game = vocabulary_, path = LocalPath(suitePath_), update](TWorkProgress& progress) {
                 auto outcome = std::make_shared<TSuiteOutcome>();
                 // A first pass with no handler just counts the cases, which gives the bar its
                 // total before the slow part begins.
                 progress.Total = ReadSuite(path, {});
                 TSuiteRewrite rewrite;
                 std::size_t index = 0;
                 try {
                     // The second pass handles the cases one at a time as they are read.
                     ReadSuite(path, [&](TSuiteCase&& suiteCase) {
                         if (progress.Cancelled) {
                             // The handler has no return value to stop the reading with, so a
                             // cancel leaves ReadSuite by an exception. It is caught a few lines
                             // below and does not reach the job's error report.
                             throw TSuiteStopped{};
                         }
                         const TCaseRun run = RunCase(suiteCase, game->Commands, game->Items);
                         // Puts the actual run into the form of a suite case, so that it can be
                         // compared with the expected one, shown with the same text function and
                         // written back.
                         const TSuiteCase now = AsItCame(suiteCase, run, game->Commands);
                         const bool passed = SameResult(suiteCase, now);
                         outcome->Failed += passed ? 0U : 1U;
                         outcome->Rows.push_back({QString::number(index), QString::fromUtf8(suiteCase.Phrase),
                                                  Verdict(passed), passed ? QString() : SuiteResultText(suiteCase),
                                                  passed ? QString() : SuiteResultText(now)});
                         // Cases that passed are added too: what Finish() returns replaces the
                         // whole file, and a case left out would be lost from it.
                         if (update) {
                             rewrite.Add(now);
                         }
                         // The row above used the index before this step, so the list numbers
                         // cases from 0, while Done is the count of cases finished.
                         progress.Done = ++index;
                     });
                 } catch (const TSuiteStopped&) {
                     return TBackgroundWork::TApply();
                 }
                 // The file is written after the whole suite has been read, and not at all when
                 // every case passed or when the job was cancelled in the meantime.
                 if (update && outcome->Failed > 0 && !progress.Cancelled) {
                     ReplaceFile(path, rewrite.Finish());
                     outcome->Rewritten = true;
                 }
                 return TBackgroundWork::TApply([this, outcome] {
                     // Taken before the rows are moved into the model below. With 40 rows and 3
                     // failures the summary gives 37 passed and 3 not.
                     const std::size_t total = outcome->Rows.size();
                     QString summary = QStringLiteral("%1: прошли %2, не прошли %3")
                                           .arg(QFileInfo(suitePath_).fileName())
                                           .arg(total - outcome->Failed)
                                           .arg(outcome->Failed);
                     if (outcome->Rewritten) {
                         summary += QStringLiteral("; ожидания переписаны (%1)").arg(outcome->Failed);
                     }
                     sttSuite->setText(summary);
                     casesModel_->SetRows(std::move(outcome->Rows));
                 });
             });
}

void TfrmGame::lsvCasesDblClick() {
    const int row = SelectedRow(*lsvCases);
    // The check button stands for "a set is loaded and nothing runs"; without that a double click
    // does nothing.
    if (row < 0 || !btnCheck->isEnabled()) {
        return;
    }
    // Column 1 of the row holds the phrase as the suite has it. It goes through the phrase field,
    // so the user can change it and check again.
    lbePhrase->setText(casesModel_->Rows().at(static_cast<std::size_t>(row)).at(1));
    tbcGame->setCurrentIndex(0);
    btnCheckClick();
}

} // namespace veltron

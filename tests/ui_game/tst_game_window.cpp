// The game window on scripted prompts: a command set loaded from a folder, a phrase on the whole set
// as veltron-cli check gives it, lint's findings leading to their places, suites run and rewritten,
// long work cancelled, and a command edited in the main window and saved back into the set.
#include "core/codepage.h"
#include "storage/dictionary_file.h"
#include "storage/template_file.h"
#include "tests/ui_support/controls.h"
#include "tests/ui_support/scripted_prompts.h"
#include "ui/game_set.h"
#include "ui/startup.h"
#include "ui/text_widgets.h"
#include "ui/untDictionary.h"
#include "ui/untGame.h"
#include "ui/untMain.h"
#include "ui/window_helpers.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace veltron;
using namespace veltron::testing;

namespace {

QString U(const char* utf8) {
    return QString::fromUtf8(utf8);
}

TItem Object(const char* prefixStem, const char* mainStem) {
    static const char* const kNoun[] = {"", "а", "у", "", "ом", "е"};
    static const char* const kAdjective[] = {"ый", "ого", "ому", "ый", "ым", "ом"};
    TItem item{};
    item[kMainStemSlot] = Cp1251(mainStem);
    for (std::size_t k = 0; k < kCaseCount; ++k) {
        item[kMainStemSlot + 1 + k] = Cp1251(kNoun[k]);
        if (*prefixStem != '\0') {
            item[kPrefixStemSlot] = Cp1251(prefixStem);
            item[kPrefixStemSlot + 1 + k] = Cp1251(kAdjective[k]);
        }
    }
    return item;
}

TTemplate Template(std::vector<TElement> elements) {
    for (TElement& element : elements) {
        element.Param = Cp1251(element.Param);
    }
    return TTemplate{std::move(elements), {}};
}

// A small game: «взять» with an unreachable second template, «открыть» with one, and a dictionary
// in which object 2 can never be named (its form is object 0's).
TCommand TakeCommand() {
    TCommand command;
    command.Verbs = {Cp1251("взять"), Cp1251("возьми")};
    command.Templates = {Template({{0, "ВП"}}), Template({{0, "ВП"}}), Template({{0, "ВП"}, {1, "со"}, {0, "РП"}})};
    return command;
}

TCommand OpenCommand() {
    TCommand command;
    command.Verbs = {Cp1251("открыть")};
    command.Templates = {Template({{0, "ВП"}, {1, "ключом"}}), Template({{0, "ВП"}})};
    return command;
}

std::vector<TItem> GameObjects() {
    return {Object("", "ключ"), Object("стар", "сундук"), Object("", "ключ"), Object("", "стол")};
}

QString ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void WriteText(const QString& path, const QString& text) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
}

QTableView* List(const QWidget& window, const char* name) {
    return Control<QTableView>(window, name);
}

QString Cell(const QTableView* list, int row, int column) {
    return list->model()->index(row, column).data().toString();
}

void DoubleClickRow(QTableView* list, int row) {
    const QRect rect = list->visualRect(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

QStringList Lines(const QPlainTextEdit* pane) {
    return pane->toPlainText().split(QLatin1Char('\n'));
}

} // namespace

class TGameWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<TScriptedPrompts> prompts_;
    std::unique_ptr<TWindows> windows_;

    [[nodiscard]] TfrmGame& Game() const { return *windows_->frmGame; }
    [[nodiscard]] QString File(const char* name) const { return folder_->filePath(U(name)); }

    // Waits until the window's work has ended, as the user waits for the progress bar to go.
    void WaitIdle() { QTRY_VERIFY_WITH_TIMEOUT(!Game().Busy(), 20000); }

    void LoadGame() {
        Game().OpenSet({folder_->path()});
        WaitIdle();
        QVERIFY(Game().Vocabulary() != nullptr);
    }

    // The tab of the window's lower part that the user clicks: 0 the phrase, 1 lint, 2 suites.
    void ShowTab(int tab) { Control<QTabWidget>(Game(), "tbcGame")->setCurrentIndex(tab); }

    void Check(const QString& phrase) {
        auto* edit = Control<QLineEdit>(Game(), "lbePhrase");
        edit->setText(phrase);
        QTest::keyClick(edit, Qt::Key_Return);
    }

private slots:
    void init() {
        folder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(folder_->isValid());
        SaveTemplateFile(TakeCommand(), LocalPath(File("взять.tem")));
        SaveTemplateFile(OpenCommand(), LocalPath(File("открыть.tem")));
        TItemList items;
        items.Assign(GameObjects());
        SaveDictionaryFile(items, LocalPath(File("игра.dic")));
        prompts_ = std::make_unique<TScriptedPrompts>();
        windows_ = CreateWindows(*prompts_);
        windows_->frmDictionary->LoadDictionary(File("игра.dic"), *windows_->frmMain);
        Game().ShowWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&Game()));
    }

    void cleanup() {
        QStringList problems = prompts_->Problems();
        if (QApplication::activeModalWidget() != nullptr) {
            problems << QStringLiteral("a modal window is still open");
        }
        windows_.reset();
        prompts_.reset();
        folder_.reset();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    // The main window's one new button, in the free place left of the template-file buttons and
    // last in the tab order, shows the game window, ready for a phrase to be typed.
    void mainWindowButtonShowsTheGame() {
        auto* button = Control<QPushButton>(*windows_->frmMain, "btnGame");
        QCOMPARE(button->text(), U("Игра..."));
        QCOMPARE(button->geometry(), QRect(8, 176, 75, 25));
        QCOMPARE(Control<QPushButton>(*windows_->frmMain, "Button12")->nextInFocusChain(), button);
        Click(*windows_->frmMain, "btnGame");
        QVERIFY(Game().isVisible());
        QVERIFY(Game().windowTitle().startsWith(U("Игра")));
        QCOMPARE(Game().focusWidget(), Control<QLineEdit>(Game(), "lbePhrase"));
        // The program ends with the main window, the game window too.
        windows_->frmMain->close();
        QVERIFY(!Game().isVisible());
    }

    // A folder: each "*.tem" one command, in byte order of the names; the title names the folder.
    void setLoadedFromFolder() {
        LoadGame();
        const QTableView* commands = List(Game(), "lsvCommands");
        QCOMPARE(commands->model()->rowCount(), 2);
        QCOMPARE(Cell(commands, 0, 0), U("взять"));
        QCOMPARE(Cell(commands, 0, 1), U("взять, возьми"));
        QCOMPARE(Cell(commands, 0, 2), QStringLiteral("3"));
        QCOMPARE(Cell(commands, 1, 0), U("открыть"));
        QCOMPARE(Cell(commands, 1, 2), QStringLiteral("2"));
        QVERIFY(Game().windowTitle().contains(QDir(folder_->path()).dirName()));
        QVERIFY(Control<QPushButton>(Game(), "btnCheck")->isEnabled());
    }

    // A folder given at start-up opens in the game window, with the dictionary given beside it.
    void folderGivenAtStartUp() {
        windows_ = CreateWindows(*prompts_);
        OpenStartupFiles(*windows_, *prompts_, {File("игра.dic"), folder_->path()});
        QVERIFY(Game().isVisible());
        WaitIdle();
        QVERIFY(Game().Vocabulary() != nullptr);
        QCOMPARE(Game().Vocabulary()->Items.size(), GameObjects().size());
        QCOMPARE(List(Game(), "lsvCommands")->model()->rowCount(), 2);
    }

    // A folder that holds one dictionary brings it, as "Загрузить..." would, unless a dictionary is
    // given beside the folder or the folder holds several; hidden files are no dictionary.
    void folderBringsItsOneDictionary_data() {
        QTest::addColumn<QString>("otherFile");
        QTest::addColumn<bool>("givenBeside");
        QTest::addColumn<int>("objects");
        QTest::newRow("the one dictionary") << QString() << false << 4;
        QTest::newRow("a hidden one aside") << U(".скрытый.dic") << false << 4;
        QTest::newRow("two dictionaries") << U("другой.dic") << false << 0;
        QTest::newRow("one given beside wins") << U("другой.dic") << true << 1;
    }

    void folderBringsItsOneDictionary() {
        QFETCH(QString, otherFile);
        QFETCH(bool, givenBeside);
        QFETCH(int, objects);
        QTemporaryDir aside;
        QStringList files;
        if (!otherFile.isEmpty()) {
            TItemList other;
            other.Assign({Object("", "стол")});
            const QString path = givenBeside ? aside.filePath(otherFile) : folder_->filePath(otherFile);
            SaveDictionaryFile(other, LocalPath(path));
            if (givenBeside) {
                files << path;
            }
        }
        files << folder_->path();
        windows_ = CreateWindows(*prompts_);
        OpenStartupFiles(*windows_, *prompts_, files);
        WaitIdle();
        QVERIFY(Game().Vocabulary() != nullptr);
        QCOMPARE(Game().Vocabulary()->Items.size(), static_cast<std::size_t>(objects));
    }

    // "Открыть папку..." brings the folder's dictionary too, but never over one loaded from a file.
    void openedFolderBringsItsDictionary() {
        windows_ = CreateWindows(*prompts_);
        Game().ShowWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&Game()));
        prompts_->ExpectFile(folder_->path());
        Click(Game(), "btnOpenFolder");
        WaitIdle();
        QCOMPARE(windows_->frmDictionary->DictionaryFile(), File("игра.dic"));
        QCOMPARE(Game().Vocabulary()->Items.size(), GameObjects().size());

        QTemporaryDir second;
        SaveTemplateFile(OpenCommand(), LocalPath(second.filePath(U("открыть.tem"))));
        TItemList other;
        other.Assign({Object("", "стол")});
        SaveDictionaryFile(other, LocalPath(second.filePath(U("другой.dic"))));
        prompts_->ExpectFile(second.path());
        Click(Game(), "btnOpenFolder");
        WaitIdle();
        QCOMPARE(windows_->frmDictionary->DictionaryFile(), File("игра.dic"));
        QCOMPARE(Game().Vocabulary()->Items.size(), GameObjects().size());
    }

    // A folder without template files is refused, naming it, and nothing is loaded.
    void folderWithoutCommandsIsRefused() {
        QTemporaryDir empty;
        prompts_->ExpectError();
        Game().OpenSet({empty.path()});
        WaitIdle();
        QVERIFY(Game().Vocabulary() == nullptr);
        QVERIFY(!prompts_->Shown().empty());
        QVERIFY(prompts_->Shown().back().Text.contains(QDir::toNativeSeparators(empty.path())) ||
                prompts_->Shown().back().Text.contains(empty.path()));
    }

    void phraseAgainstTheCommandLine_data() {
        QTest::addColumn<QString>("phrase");
        QTest::newRow("second command recognised") << U("открыть старый сундук ключом");
        QTest::newRow("first command, its other verb form") << U("возьми стол");
        QTest::newRow("verb of no command") << U("взятть стол");
        QTest::newRow("word not in the dictionary") << U("взять книгу");
        QTest::newRow("templates run out") << U("взять стол ключом");
    }

    // What the window shows for a phrase is what veltron-cli check --json gives for the same set.
    void phraseAgainstTheCommandLine() {
        QFETCH(QString, phrase);
        LoadGame();
        Check(phrase);
        QProcess cli;
        cli.start(QStringLiteral(VELTRON_CLI),
                  {QStringLiteral("check"), QStringLiteral("--json"), QStringLiteral("--templates"), folder_->path(),
                   QStringLiteral("--dictionary"), File("игра.dic"), phrase});
        QVERIFY(cli.waitForFinished(20000));
        const QJsonObject json = QJsonDocument::fromJson(cli.readAllStandardOutput()).object();
        QVERIFY(!json.isEmpty());

        QStringList report;
        for (const auto line : json[QStringLiteral("report")].toArray()) {
            report << line.toString();
        }
        QCOMPARE(Lines(Control<QPlainTextEdit>(Game(), "rchReport")), report);
        const QString result = Control<QPlainTextEdit>(Game(), "rchResult")->toPlainText();
        QVERIFY2(result.contains(QLatin1Char('(') + json[QStringLiteral("outcome")].toString() + QLatin1Char(')')),
                 qPrintable(result));
        if (json[QStringLiteral("command")].isString()) {
            QVERIFY(result.contains(U("Команда: «") + json[QStringLiteral("command")].toString() + U("»")));
            QVERIFY(result.contains(U("Глагол: «") + json[QStringLiteral("verb")].toString() + U("»")));
        } else {
            QVERIFY(result.contains(U("Команда: нет")));
        }
        if (json[QStringLiteral("template")].isDouble()) {
            QVERIFY(result.contains(U("Шаблон: №%1").arg(json[QStringLiteral("template")].toInt())));
            const QJsonArray objects = json[QStringLiteral("objects")].toArray();
            const QJsonArray names = json[QStringLiteral("names")].toArray();
            for (qsizetype i = 0; i < objects.size(); ++i) {
                QVERIFY2(result.contains(U("№%1 «%2»").arg(objects[i].toInt()).arg(names[i].toString())),
                         qPrintable(result));
            }
        }
    }

    void whatTheGameTakes_data() {
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("words that name two objects")
            << U("возьми ключ")
            << QStringList{U("Объекты: №0 «ключ»"), U("Те же слова называют и: №2 «ключ» (берётся №0)")};
        QTest::newRow("verb of no command")
            << U("взятть стол")
            << QStringList{U("Команда: нет"), U("Почему: глагол «взятть» не знает ни одна команда"),
                           U("Может быть: «взять»")};
        QTest::newRow("word of no object")
            << U("взять ключь")
            << QStringList{U("Почему: слова «ключь» нет ни у одного предмета (шаблон №0, элемент №0)"),
                           U("Может быть: «ключ»")};
    }

    // Beside the match: the other objects its words name, why a phrase is not taken and the forms
    // near the word it failed on, every line in sight without scrolling.
    void whatTheGameTakes() {
        QFETCH(QString, phrase);
        QFETCH(QStringList, lines);
        LoadGame();
        Check(phrase);
        const auto* result = Control<QPlainTextEdit>(Game(), "rchResult");
        for (const QString& line : lines) {
            QTRY_VERIFY2(Lines(result).contains(line),
                         qPrintable(result->toPlainText())); // near forms come a moment later
        }
        QVERIFY(!Lines(result).contains(U("Может быть: ищутся похожие слова...")));
        QCOMPARE(result->verticalScrollBar()->maximum(), 0);
    }

    // A template finding opens its command in the main window with the template selected; an
    // object finding the dictionary window with the object selected.
    void lintFindingOpensItsPlace() {
        LoadGame();
        ShowTab(1);
        Click(Game(), "btnLint");
        WaitIdle();
        QTableView* findings = List(Game(), "lsvFindings");
        int unreachable = -1;
        int shadowed = -1;
        for (int row = 0; row < findings->model()->rowCount(); ++row) {
            const QString code = Cell(findings, row, 0);
            if (code == QStringLiteral("unreachable-template") && unreachable < 0) {
                unreachable = row;
            } else if (code == QStringLiteral("same-name") && shadowed < 0) {
                shadowed = row;
            }
        }
        QVERIFY(unreachable >= 0 && shadowed >= 0);
        QCOMPARE(Cell(findings, shadowed, 1), U("предупреждение"));

        // The selected finding's whole message is readable below the list, reached by the keyboard.
        const auto* message = Control<QPlainTextEdit>(Game(), "memFinding");
        QVERIFY(message->isReadOnly());
        findings->setFocus();
        findings->setCurrentIndex(findings->model()->index(0, 0));
        QTest::keyClick(findings, Qt::Key_Down);
        QCOMPARE(message->toPlainText(), Cell(findings, 1, 2));

        DoubleClickRow(findings, unreachable);
        QVERIFY(SameFile(windows_->frmMain->TemplateFile(), File("взять.tem")));
        QCOMPARE(windows_->frmMain->SelectedTemplate(), 1);
        QCOMPARE(Control<QListWidget>(*windows_->frmMain, "lstTemplates")->count(), 3);

        int selectedObject = -1;
        prompts_->ExpectModal(false, [&selectedObject](QDialog& dictionary) {
            const auto* items = Control<QListView>(dictionary, "lstItems");
            selectedObject = items->selectionModel()->selectedRows().value(0).row();
        });
        DoubleClickRow(findings, shadowed);
        QCOMPARE(selectedObject, 2);

        // Once the set is loaded again, the findings of the old one are gone.
        Game().OpenSet({folder_->path()});
        WaitIdle();
        QCOMPARE(findings->model()->rowCount(), 0);
        QVERIFY(message->toPlainText().isEmpty());
    }

    // Cancelling a long lint answers at once and leaves the findings as they were.
    void cancelDuringLongLint() {
        std::vector<TItem> many = GameObjects();
        for (int i = 0; i < 300000; ++i) {
            many.push_back(Object(i % 2 == 0 ? "кр" : "", ("пред" + std::to_string(i)).c_str()));
        }
        TItemList items;
        items.Assign(many);
        SaveDictionaryFile(items, LocalPath(File("много.dic")));
        windows_->frmDictionary->LoadDictionary(File("много.dic"), *windows_->frmMain);
        LoadGame();
        QCOMPARE(Game().Vocabulary()->Items.size(), many.size());
        ShowTab(1);
        Click(Game(), "btnLint");
        QVERIFY(Game().Busy());
        QVERIFY(Control<QProgressBar>(Game(), "prgWork")->isVisible());
        Click(Game(), "btnCancel");
        QVERIFY(!Game().Busy());
        QCOMPARE(List(Game(), "lsvFindings")->model()->rowCount(), 0);
        QVERIFY(Control<QLabel>(Game(), "sttWork")->text().startsWith(U("Отменено")));
        QVERIFY(Control<QPushButton>(Game(), "btnLint")->isEnabled());
        // Closing the program while the check runs: the window waits for its thread as it goes.
        Click(Game(), "btnLint");
        QVERIFY(Game().Busy());
        windows_.reset();
    }

    // A suite, chosen where the commands lie: each case passed or failed (the verdict whole) with
    // what differed; "Обновить" after its question rewrites the expectations, after which every
    // case passes.
    void suiteRunAndUpdate() {
        const QString suite = File("игра.suite.json");
        WriteText(suite, U(R"({"cases": [
            {"phrase": "возьми стол", "outcome": "recognised", "template": 0, "objects": [3], "command": "взять"},
            {"phrase": "открыть сундук", "outcome": "recognised", "template": 0, "command": "открыть"},
            {"phrase": "взять книгу", "outcome": "unknown-word"}
        ]})"));
        LoadGame();
        ShowTab(2);
        prompts_->ExpectFile(suite);
        Click(Game(), "btnSuite");
        QCOMPARE(prompts_->Shown().back().Folder, QDir(folder_->path()).absolutePath());
        Click(Game(), "btnRunSuite");
        WaitIdle();
        const QTableView* cases = List(Game(), "lsvCases");
        QCOMPARE(cases->model()->rowCount(), 3);
        QVERIFY(cases->columnWidth(2) >= static_cast<const QAbstractItemView*>(cases)->sizeHintForColumn(2));
        QCOMPARE(Cell(cases, 0, 2), U("прошёл"));
        QCOMPARE(Cell(cases, 1, 2), U("не прошёл"));
        QCOMPARE(Cell(cases, 1, 3), U("распознана, шаблон 0, команда «открыть»"));
        QCOMPARE(Cell(cases, 1, 4), U("распознана, шаблон 1, команда «открыть»"));
        // Both descriptions begin inside the list at the window's default size, with room to read.
        const int room = 12 * cases->fontMetrics().averageCharWidth();
        QVERIFY(cases->columnWidth(3) >= room);
        QVERIFY2(cases->columnViewportPosition(4) + room <= cases->viewport()->width(),
                 qPrintable(
                     QStringLiteral("%1 of %2").arg(cases->columnViewportPosition(4)).arg(cases->viewport()->width())));
        QCOMPARE(Cell(cases, 2, 2), U("прошёл"));

        prompts_->ExpectConfirm(false);
        Click(Game(), "btnUpdateSuite");
        QVERIFY(ReadAll(suite).contains(U("\"template\": 0, \"command\": \"открыть\"")));

        prompts_->ExpectConfirm(true);
        Click(Game(), "btnUpdateSuite");
        WaitIdle();
        const QString rewritten = ReadAll(suite);
        QVERIFY2(rewritten.contains(U(R"({"phrase": "открыть сундук", "outcome": "recognised", "template": 1, )"
                                      R"("command": "открыть"})")),
                 qPrintable(rewritten));
        Click(Game(), "btnRunSuite");
        WaitIdle();
        for (int row = 0; row < cases->model()->rowCount(); ++row) {
            QCOMPARE(Cell(cases, row, 2), U("прошёл"));
        }
    }

    // A suite that is not valid is refused with its place and reason named in Russian; nothing is
    // listed.
    void invalidSuiteIsRefused_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("named");
        QTest::newRow("missing key") << QStringLiteral(R"({"cases": [{"phrase": "x"}]})")
                                     << U("тест 0: нет ключа «outcome»");
        QTest::newRow("unknown outcome") << QStringLiteral(R"({"cases": [{"phrase": "x", "outcome": "ok"}]})")
                                         << U("тест 0, ключ «outcome»: ожидалось одно из: recognised, ");
        QTest::newRow("cases not an array")
            << QStringLiteral(R"({"cases": 1})") << U("ключ «cases»: ожидался массив тестов");
        QTest::newRow("no cases") << QStringLiteral(R"({})") << U("нет ключа «cases»");
    }

    void invalidSuiteIsRefused() {
        QFETCH(QString, json);
        QFETCH(QString, named);
        const QString suite = File("плохой.json");
        WriteText(suite, json);
        LoadGame();
        ShowTab(2);
        prompts_->ExpectFile(suite);
        Click(Game(), "btnSuite");
        prompts_->ExpectError();
        Click(Game(), "btnRunSuite");
        WaitIdle();
        QVERIFY(!prompts_->Shown().empty());
        QVERIFY2(prompts_->Shown().back().Text.contains(named), qPrintable(prompts_->Shown().back().Text));
        QCOMPARE(List(Game(), "lsvCases")->model()->rowCount(), 0);
    }

    // A command edited in the main window and saved there goes back into its file, and the set
    // follows; the title marks the unsaved edit meanwhile.
    void editAndSaveRoundTrip() {
        LoadGame();
        QTableView* commands = List(Game(), "lsvCommands");
        DoubleClickRow(commands, 0);
        TfrmMain& main = *windows_->frmMain;
        QVERIFY(SameFile(main.TemplateFile(), File("взять.tem")));
        QCOMPARE(Control<QListWidget>(main, "lstTemplates")->count(), 3);
        QVERIFY(!Game().isWindowModified());

        Click(main, "btnDelTemp"); // the first template, selected when the command was opened
        QTRY_VERIFY(Game().isWindowModified());
        prompts_->ExpectFile(File("взять.tem"));
        Click(main, "btnSaveTemp");
        QCOMPARE(prompts_->Shown().back().Initial, U("взять.tem")); // the dialog offers the command's own file
        WaitIdle();
        QCOMPARE(Cell(commands, 0, 2), QStringLiteral("2"));
        QTRY_VERIFY(!Game().isWindowModified());
        TCommand saved;
        LoadTemplateFile(saved, LocalPath(File("взять.tem")));
        QCOMPARE(saved.Templates.size(), std::size_t{2});

        // Another command with the edit unsaved: the main window's question first.
        Click(main, "btnDelTemp");
        prompts_->ExpectDiscard(false);
        DoubleClickRow(commands, 1);
        QVERIFY(SameFile(main.TemplateFile(), File("взять.tem")));
        prompts_->ExpectDiscard(true);
        DoubleClickRow(commands, 1);
        QVERIFY(SameFile(main.TemplateFile(), File("открыть.tem")));
    }

    // "Добавить..." with a new name makes an empty command file; "Переименовать..." renames the
    // file; "Удалить" asks, then removes the file. The list follows each.
    void commandFilesAddedRenamedDeleted() {
        LoadGame();
        prompts_->ExpectFile(File("положить"));
        Click(Game(), "btnAddCommand");
        WaitIdle();
        QTableView* commands = List(Game(), "lsvCommands");
        QCOMPARE(commands->model()->rowCount(), 3);
        QCOMPARE(Cell(commands, 2, 0), U("положить"));
        QVERIFY(QFile::exists(File("положить.tem")));

        commands->selectRow(2);
        prompts_->ExpectText(U("убрать"));
        Click(Game(), "btnRenameCommand");
        WaitIdle();
        QVERIFY(QFile::exists(File("убрать.tem")));
        QVERIFY(!QFile::exists(File("положить.tem")));
        QCOMPARE(Cell(commands, 2, 0), U("убрать"));

        commands->selectRow(0);
        prompts_->ExpectText(U("открыть")); // a name taken: refused, nothing renamed
        prompts_->ExpectError();
        Click(Game(), "btnRenameCommand");
        QVERIFY(QFile::exists(File("взять.tem")));

        commands->selectRow(2);
        prompts_->ExpectConfirm(false);
        Click(Game(), "btnDeleteCommand");
        QVERIFY(QFile::exists(File("убрать.tem")));
        prompts_->ExpectConfirm(true);
        Click(Game(), "btnDeleteCommand");
        WaitIdle();
        QVERIFY(!QFile::exists(File("убрать.tem")));
        QCOMPARE(commands->model()->rowCount(), 2);
    }

    // The dictionary copied a slice at a time is the dictionary, also after edits in place; one
    // changed meanwhile is copied as it then is.
    void dictionaryCopiedInSlices() {
        TItemList items;
        items.Assign(GameObjects());
        TDictionaryCopy copy(items);
        int slices = 1;
        while (!copy.CopySome(items, 7)) {
            ++slices;
        }
        QVERIFY(slices > 3);
        QCOMPARE(copy.Take().ToVector(), GameObjects());

        TDictionaryCopy changed(items);
        QVERIFY(!changed.CopySome(items, 7));
        items.Add(Object("", "стул"));
        QVERIFY(changed.CopySome(items, 7));
        QCOMPARE(changed.Take().ToVector(), items.ToVector());

        items.Replace(0, Object("", "шкаф"));
        items.Remove(2);
        TDictionaryCopy edited(items);
        while (!edited.CopySome(items, 7)) {
        }
        QCOMPARE(edited.Take().ToVector(), items.ToVector());
    }

    // An object added in the dictionary window is in the set's dictionary at the next check.
    void dictionaryChangesReachTheSet() {
        LoadGame();
        TItemList& items = windows_->Model.ItemList;
        QCOMPARE(Game().Vocabulary()->Items.size(), items.size());
        TItem book{};
        book[kMainStemSlot] = Cp1251("книг");
        const char* const endings[] = {"а", "и", "е", "у", "ой", "е"};
        for (std::size_t k = 0; k < kCaseCount; ++k) {
            book[kMainStemSlot + 1 + k] = Cp1251(endings[k]);
        }
        windows_->Model.CurrentItem = book;
        prompts_->ExpectModal(true);
        Click(*windows_->frmDictionary, "Button1");
        WaitIdle();
        QCOMPARE(Game().Vocabulary()->Items.size(), items.size());
        Check(U("взять книгу"));
        QVERIFY(Control<QPlainTextEdit>(Game(), "rchResult")->toPlainText().contains(U("№4 «книга»")));
    }
};

QTEST_MAIN(TGameWindowTest)
#include "tst_game_window.moc"

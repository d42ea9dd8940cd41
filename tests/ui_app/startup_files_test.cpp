// The files the window program is started with, as the desktop hands over a template file or a
// dictionary opened with it: opened as the two load buttons open them, errors included.
#include "core/codepage.h"
#include "storage/dictionary_file.h"
#include "storage/template_file.h"
#include "tests/ui_support/controls.h"
#include "tests/ui_support/scripted_prompts.h"
#include "ui/startup.h"
#include "ui/text_widgets.h"
#include "ui/untDictionary.h"
#include "ui/untMain.h"
#include "ui/window_helpers.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace veltron;
using namespace veltron::testing;

namespace {

QString U(const char* utf8) {
    return QString::fromUtf8(utf8);
}

TCommand SmallCommand(const char* verb, std::size_t templates) {
    TCommand command;
    command.Verbs = {Cp1251(verb), Cp1251("возьми")};
    for (std::size_t i = 0; i < templates; ++i) {
        command.Templates.push_back(TTemplate{{{0, Cp1251("ВП")}, {1, Cp1251("со")}}, {}});
    }
    return command;
}

TItem Object(const char* mainStem) {
    TItem item{};
    item[kMainStemSlot] = Cp1251(mainStem);
    return item;
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// How a file's path is given on the command line.
enum class TForm { Absolute, Relative, Native };

} // namespace

Q_DECLARE_METATYPE(TForm)

class TStartupFilesTest final : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    std::unique_ptr<TScriptedPrompts> prompts_;
    std::unique_ptr<TWindows> windows_;

    [[nodiscard]] QString Path(const char* utf8) const { return dir_.filePath(U(utf8)); }
    [[nodiscard]] TfrmMain& Main() const { return *windows_->frmMain; }
    [[nodiscard]] TfrmDictionary& Dictionary() const { return *windows_->frmDictionary; }
    [[nodiscard]] QListWidget* Templates() const { return Control<QListWidget>(Main(), "lstTemplates"); }
    [[nodiscard]] QListWidget* Verbs() const { return Control<QListWidget>(Dictionary(), "lstVerbs"); }
    [[nodiscard]] QListView* Items() const { return Control<QListView>(Dictionary(), "lstItems"); }

    // Written through the file formats themselves, under the name given (its extension kept as it is).
    void SaveTemplates(const QString& path, const TCommand& command) const {
        const QString saved = dir_.filePath(QStringLiteral("saved.tem"));
        SaveTemplateFile(command, LocalPath(saved));
        QFile::remove(path);
        QVERIFY(QFile::rename(saved, path));
    }
    void SaveDictionary(const QString& path, const std::vector<TItem>& objects) const {
        TItemList items;
        items.Assign(objects);
        const QString saved = dir_.filePath(QStringLiteral("saved.dic"));
        SaveDictionaryFile(items, LocalPath(saved));
        QFile::remove(path);
        QVERIFY(QFile::rename(saved, path));
    }

    void Open(const QStringList& files) { OpenStartupFiles(*windows_, *prompts_, files); }

    [[nodiscard]] QString LastShown() const {
        return prompts_->Shown().empty() ? QString() : prompts_->Shown().back().Text;
    }

    // Nothing loaded: both windows as they start.
    void VerifyEmpty() const {
        QVERIFY(windows_->Model.Command.Verbs.empty());
        QVERIFY(windows_->Model.Command.Templates.empty());
        QCOMPARE(windows_->Model.ItemList.size(), std::size_t{0});
        QCOMPARE(Templates()->count(), 0);
        QCOMPARE(Verbs()->count(), 0);
        QCOMPARE(Items()->model()->rowCount(), 0);
        QVERIFY(!Control<QPushButton>(Main(), "btnSaveTemp")->isEnabled());
        QVERIFY(!Control<QPushButton>(Dictionary(), "btnSave")->isEnabled());
    }

    void VerifyTemplatesOpened(const TCommand& expected) const {
        QCOMPARE(windows_->Model.Command.Verbs, expected.Verbs);
        QCOMPARE(windows_->Model.Command.Templates, expected.Templates);
        QCOMPARE(Templates()->count(), static_cast<int>(expected.Templates.size()));
        QCOMPARE(Templates()->currentRow(), 0);
        QVERIFY(Control<QGroupBox>(Main(), "grbTemplate")->isVisible());
        QCOMPARE(Verbs()->count(), static_cast<int>(expected.Verbs.size()));
        QCOMPARE(Verbs()->item(0)->text(), ToQString(expected.Verbs[0]));
        QVERIFY(Control<QPushButton>(Main(), "btnSaveTemp")->isEnabled());
    }

    void VerifyDictionaryLoaded(const std::vector<TItem>& expected) const {
        QCOMPARE(windows_->Model.ItemList.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            QCOMPARE(windows_->Model.ItemList[i], expected[i]);
        }
        QCOMPARE(Items()->model()->rowCount(), static_cast<int>(expected.size()));
        const QModelIndexList selected = Items()->selectionModel()->selectedRows();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.constFirst().row(), static_cast<int>(expected.size()) - 1);
        QVERIFY(Control<QPushButton>(Dictionary(), "btnSave")->isEnabled());
    }

    // What was opened counts as stored: closing the program asks nothing.
    void VerifyClosesWithoutAQuestion() const {
        QVERIFY(Main().close());
        QVERIFY(!Main().isVisible());
    }

private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }

    void init() {
        prompts_ = std::make_unique<TScriptedPrompts>();
        windows_ = CreateWindows(*prompts_);
        Main().show();
        QVERIFY(QTest::qWaitForWindowExposed(&Main()));
    }

    void cleanup() {
        QStringList problems = prompts_->Problems();
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            widget->hide();
        }
        windows_.reset();
        prompts_.reset();
        QDir::setCurrent(QDir::tempPath());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    // The name as the desktop gives it: Cyrillic, in capitals, relative to the working folder, or
    // with the system's own separators (Explorer's backslashes).
    void templateFileFillsTemplatesAndVerbs_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<TForm>("form");
        QTest::newRow("Cyrillic name") << U("взять.tem") << TForm::Absolute;
        QTest::newRow("extension in capitals") << U("ВЗЯТЬ.TEM") << TForm::Absolute;
        QTest::newRow("relative to the working folder") << U("шаблоны взять.Tem") << TForm::Relative;
        QTest::newRow("the system's separators") << U("взять.tem") << TForm::Native;
    }

    void templateFileFillsTemplatesAndVerbs() {
        QFETCH(QString, name);
        QFETCH(TForm, form);
        const TCommand command = SmallCommand("взять", 2);
        SaveTemplates(dir_.filePath(name), command);
        if (form == TForm::Relative) {
            QVERIFY(QDir::setCurrent(dir_.path()));
        }
        const QString absolute = dir_.filePath(name);
        Open({form == TForm::Relative ? name : form == TForm::Native ? QDir::toNativeSeparators(absolute) : absolute});
        VerifyTemplatesOpened(command);
        // The file dialog starts where the file is, with its name.
        prompts_->ExpectFile(std::nullopt);
        Click(Main(), "Button12");
        QCOMPARE(prompts_->Shown().back().Folder, dir_.path());
        QCOMPARE(prompts_->Shown().back().Initial, name);
        VerifyClosesWithoutAQuestion();
    }

    void dictionaryFileFillsTheObjects() {
        const std::vector<TItem> objects = {Object("ключ"), Object("сундук"), Object("ящик")};
        SaveDictionary(Path("словарь.DIC"), objects);
        Open({Path("словарь.DIC")});
        VerifyDictionaryLoaded(objects);
        QVERIFY(!Dictionary().isVisible());
        VerifyClosesWithoutAQuestion();
    }

    // Both kinds at once, in either order; with several of one kind the last one is opened and the
    // others are not read (a damaged earlier one shows nothing).
    void bothKindsAtOnceTheLastOfEachKindWins() {
        const TCommand command = SmallCommand("положить", 1);
        SaveTemplates(Path("положить.tem"), command);
        WriteBytes(Path("damaged.tem"), QByteArray("\0\x02\x01\x00", 4));
        const std::vector<TItem> objects = {Object("ключ")};
        SaveDictionary(Path("словарь.dic"), objects);
        SaveDictionary(Path("earlier.dic"), {Object("сундук"), Object("ящик")});
        Open({Path("earlier.dic"), Path("damaged.tem"), Path("словарь.dic"), Path("положить.tem")});
        VerifyTemplatesOpened(command);
        VerifyDictionaryLoaded(objects);
        QVERIFY(prompts_->Shown().empty());
        VerifyClosesWithoutAQuestion();
    }

    // A file the load button cannot read shows the button's own error box, over the main window,
    // and leaves both windows empty and working.
    void unreadableFileShowsTheButtonsError_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes"); // none: the file does not exist
        QTest::addColumn<QString>("says");     // besides the file's name
        QTest::newRow("missing template file") << U("нет.tem") << QByteArray() << QString();
        QTest::newRow("damaged template file") << U("обрыв.tem") << QByteArray("\0\x02\x01\x00", 4) << U("повреждён");
        QTest::newRow("missing dictionary") << U("нет.dic") << QByteArray() << QString();
        QTest::newRow("damaged dictionary") << U("обрыв.dic") << QByteArray("\xea\xeb\xfe\xf7", 4) << U("повреждён");
        QTest::newRow("a folder named like a dictionary") << U("папка.dic") << QByteArray() << QString();
        // A file of the other kind under the name of this one: refused, not taken for an empty one.
        TItemList objects;
        objects.Assign({Object("ключ"), Object("сундук")});
        const std::string dictionary = SerializeDictionaryFile(objects);
        QTest::newRow("a dictionary named as a template file")
            << U("словарь.tem") << QByteArray(dictionary.data(), static_cast<qsizetype>(dictionary.size()))
            << U("повреждён или не является файлом шаблонов");
        const std::string templates =
            SerializeTemplateFile(SmallCommand("взять", 1).Verbs, SmallCommand("взять", 1).Templates);
        QTest::newRow("a template file named as a dictionary")
            << U("шаблоны.dic") << QByteArray(templates.data(), static_cast<qsizetype>(templates.size()))
            << U("Похоже, это файл шаблонов (*.tem).");
    }

    void unreadableFileShowsTheButtonsError() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, says);
        const QString path = dir_.filePath(name);
        QFile::remove(path);
        if (!bytes.isEmpty()) {
            WriteBytes(path, bytes);
        } else if (name.startsWith(U("папка"))) {
            QVERIFY(QDir(dir_.path()).mkpath(name));
        }
        prompts_->ExpectError();
        Open({path});
        const QString atStart = LastShown();
        if (bytes.isEmpty()) {
            QVERIFY2(atStart.startsWith(QStringLiteral("Cannot open file ") + path + QLatin1Char('\n')),
                     qPrintable(atStart));
        }
        QVERIFY2(atStart.contains(path), qPrintable(atStart)); // as given, with its separators
        QVERIFY2(atStart.contains(says), qPrintable(atStart));
        VerifyEmpty();

        // The button, given the same file, says the same; then a good file loads.
        const bool dictionary = name.endsWith(QStringLiteral(".dic"));
        QWidget& window = dictionary ? static_cast<QWidget&>(Dictionary()) : Main();
        if (dictionary) {
            Dictionary().show();
        }
        prompts_->ExpectFile(path);
        prompts_->ExpectError();
        Click(window, dictionary ? "btnLoad" : "Button12");
        QCOMPARE(LastShown(), atStart);
        if (dictionary) {
            SaveDictionary(Path("good.dic"), {Object("ключ")});
            prompts_->ExpectFile(Path("good.dic"));
            Click(window, "btnLoad");
            VerifyDictionaryLoaded({Object("ключ")});
            Dictionary().hide();
        } else {
            SaveTemplates(Path("good.tem"), SmallCommand("взять", 1));
            prompts_->ExpectFile(Path("good.tem"));
            Click(window, "Button12");
            VerifyTemplatesOpened(SmallCommand("взять", 1));
        }
        VerifyClosesWithoutAQuestion();
    }

    // Neither a template file nor a dictionary: an error box of its own for each such argument; the
    // files of the two kinds beside them are still opened.
    void fileOfAnotherKindIsAnError() {
        const TCommand command = SmallCommand("взять", 1);
        SaveTemplates(Path("взять.tem"), command);
        WriteBytes(Path("заметки.txt"), "text");
        prompts_->ExpectError();
        prompts_->ExpectError();
        Open({Path("заметки.txt"), Path("взять.tem"), Path("без расширения")});
        QCOMPARE(prompts_->Shown().size(), std::size_t{2});
        QCOMPARE(prompts_->Shown().front().Text,
                 QStringLiteral("Cannot open file ") + Path("заметки.txt") +
                     U("\nНе удалось открыть файл: открываются только файлы шаблонов (.tem) и словари (.dic)."));
        QVERIFY(prompts_->Shown().back().Text.startsWith(QStringLiteral("Cannot open file ") + Path("без расширения")));
        VerifyTemplatesOpened(command);
        QCOMPARE(windows_->Model.ItemList.size(), std::size_t{0});
        VerifyClosesWithoutAQuestion();
    }

    void noFilesOpensNothing() {
        Open({});
        Open({QString()});
        VerifyEmpty();
        QVERIFY(prompts_->Shown().empty());
    }
};

QTEST_MAIN(TStartupFilesTest)
#include "startup_files_test.moc"

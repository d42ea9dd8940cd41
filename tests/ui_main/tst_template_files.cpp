// The template editor's two file buttons, and the whole road of a vocabulary: built in the editor,
// saved, loaded into a fresh window and checked.
#include "storage/template_file.h"
#include "tests/ui_main/editor_state.h"
#include "tests/ui_main/main_fixture.h"
#include "ui/untDictionary.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <memory>

using namespace veltron;
using namespace veltron::testing;

namespace {

QByteArray Bytes(const std::string& cp1251) {
    return QByteArray(cp1251.data(), static_cast<qsizetype>(cp1251.size()));
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

class TestTemplateFiles final : public TMainWindowTest {
    Q_OBJECT

public:
    TestTemplateFiles() : TMainWindowTest(TStart::Shown) {}

private:
    QTemporaryDir dir_;

    QString Path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }

    // Turns the file dialogs away from a folder about to go: on Windows a folder that a dialog
    // has been in cannot be removed while the dialog lives, and it would stay behind.
    [[nodiscard]] auto DialogsLeaveAfterwards() const {
        return qScopeGuard([this] {
            for (const char* name : {"dlgOpen", "dlgSave"}) {
                Control<QFileDialog>(f_->main, name)->setDirectory(QDir::tempPath());
            }
        });
    }

    // Loads the file through "Загрузить шаблоны..."; over unsaved templates the user goes on without saving.
    void Load(TMainFixture& f, const QString& path) {
        if (f.windows->Unsaved.TemplatesUnsaved()) {
            f.prompts.ExpectDiscard(true);
        }
        f.prompts.ExpectFile(path);
        Click(f.main, "Button12");
    }

private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }

    // The four file dialogs of the program: the template editor's and the dictionary window's.
    void fileDialogs_data() {
        QTest::addColumn<bool>("dictionary");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QFileDialog::AcceptMode>("mode");
        const QString templates = U("Шаблоны (*.tem)");
        const QString dictionary = U("Словарь (*.dic)");
        QTest::newRow("templates, save") << false << "dlgSave" << templates << "tem" << QFileDialog::AcceptSave;
        QTest::newRow("templates, open") << false << "dlgOpen" << templates << "tem" << QFileDialog::AcceptOpen;
        QTest::newRow("dictionary, save") << true << "dlgSave" << dictionary << "dic" << QFileDialog::AcceptSave;
        QTest::newRow("dictionary, load") << true << "dlgLoad" << dictionary << "dic" << QFileDialog::AcceptOpen;
    }

    void fileDialogs() {
        QFETCH(bool, dictionary);
        QFETCH(QString, name);
        QFETCH(QString, filter);
        QFETCH(QString, suffix);
        QFETCH(QFileDialog::AcceptMode, mode);
        const QWidget& window = dictionary ? static_cast<const QWidget&>(*f_->windows->frmDictionary) : f_->main;
        const auto* dialog = Control<QFileDialog>(window, name.toLatin1().constData());
        QCOMPARE(dialog->nameFilters(), QStringList{filter});
        QCOMPARE(dialog->defaultSuffix(), suffix);
        QCOMPARE(dialog->acceptMode(), mode);
        QVERIFY(dialog->testOption(QFileDialog::DontConfirmOverwrite));
        QCOMPARE(dialog->fileMode(), QFileDialog::AnyFile); // the open dialogs take a name that does not exist
        QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
    }

    // The real file dialog: the name typed last time starts selected, so that typing replaces it, and
    // an Enter that accepts leaves no name-completion popup behind.
    void realFileDialogStartsWithItsNameSelected() {
        TQtPrompts real;
        auto* dialog = Control<QFileDialog>(f_->main, "dlgOpen");
        dialog->setDirectory(dir_.path());
        QString selectedAtStart;
        QString textAtStart;
        bool popupShown = false;
        const auto typeAndAccept = [&](const QString& typed) {
            QTimer::singleShot(0, [&, typed] {
                QTRY_VERIFY(QApplication::activeModalWidget() == dialog);
                auto* name = Control<QLineEdit>(*dialog, "fileNameEdit");
                QTRY_VERIFY(name->hasFocus());
                // The dialog selects the name as it starts; where the window is active at once
                // (Windows), this runs before that.
                QTRY_COMPARE(name->selectedText(), name->text());
                selectedAtStart = name->selectedText();
                textAtStart = name->text();
                TypeText(name, typed);
                name->completer()->popup()->show(); // as when typing matches a file
                popupShown = name->completer()->popup()->isVisible();
                QTest::keyClick(name, Qt::Key_Return);
            });
            return real.ChooseFile(*dialog);
        };
        QCOMPARE(typeAndAccept(QStringLiteral("first.tem")), dir_.filePath(QStringLiteral("first.tem")));
        QVERIFY(popupShown);
        QVERIFY(!Control<QLineEdit>(*dialog, "fileNameEdit")->completer()->popup()->isVisible());
        QCOMPARE(typeAndAccept(QStringLiteral("second.tem")), dir_.filePath(QStringLiteral("second.tem")));
        QVERIFY(!textAtStart.isEmpty()); // the name typed the first time
        QCOMPARE(selectedAtStart, textAtStart);
    }

    // The real file dialog: Enter on a folder's name enters the folder and the dialog stays open,
    // on part of the name with the completion list open and no entry of it picked, and on the name
    // typed in full; Enter on a name that is no folder's accepts it.
    void realFileDialogEntersAFolderOnEnter_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("inList"); // Enter in the completion list, else in the name field
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("part of a folder's name") << QStringLiteral("wo") << true << QStringLiteral("work") << QString();
        QTest::newRow("a folder's whole name")
            << QStringLiteral("work") << false << QStringLiteral("work") << QString();
        QTest::newRow("a new file's name") << QStringLiteral("new") << false << QString() << QStringLiteral("new.tem");
    }
    void realFileDialogEntersAFolderOnEnter() {
        QFETCH(QString, typed);
        QFETCH(bool, inList);
        QFETCH(QString, folder);
        QFETCH(QString, chosen);
        TQtPrompts real;
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("work")));
        WriteAll(dir.filePath(QStringLiteral("wood.tem")),
                 "x"); // a file whose name begins alike, listed after the folder
        auto* dialog = Control<QFileDialog>(f_->main, "dlgSave");
        dialog->setDirectory(dir.path());
        const auto leave = DialogsLeaveAfterwards();
        QString folderAfterEnter;
        QTimer::singleShot(0, [&] {
            const auto close = qScopeGuard([&] {
                folderAfterEnter = dialog->directory().absolutePath();
                if (dialog->isVisible()) {
                    dialog->reject();
                }
            });
            QTRY_VERIFY(QApplication::activeModalWidget() == dialog);
            auto* name = Control<QLineEdit>(*dialog, "fileNameEdit");
            QTRY_VERIFY(name->hasFocus());
            // The user types once the folder is listed.
            auto* files = dialog->findChild<QFileSystemModel*>();
            QTRY_COMPARE(files->rowCount(files->index(dir.path())), 2);
            TypeText(name, typed);
            QAbstractItemView* popup = name->completer()->popup();
            if (inList) {
                QTRY_VERIFY(popup->isVisible());
                QVERIFY(!popup->currentIndex().isValid());
                QTest::keyClick(popup, Qt::Key_Return);
            } else {
                popup->hide();
                QTest::keyClick(name, Qt::Key_Return);
            }
            if (!folder.isEmpty()) {
                QVERIFY(dialog->isVisible());
                QVERIFY(name->text().isEmpty());
            }
        });
        const std::optional<QString> result = real.ChooseFile(*dialog);
        QCOMPARE(result.value_or(QString()), chosen.isEmpty() ? QString() : dir.filePath(chosen));
        if (!folder.isEmpty()) {
            QCOMPARE(folderAfterEnter, dir.filePath(folder));
        }
    }

    // With neither a template nor a verb form, saving shows no dialog at all (the scripted prompts would
    // report one), even when the button is reached.
    void saveWithNothingToSave() {
        Control<QPushButton>(f_->main, "btnSaveTemp")->setEnabled(true);
        Click(f_->main, "btnSaveTemp");
        QVERIFY(f_->prompts.Shown().empty());
    }

    void saveCancelled() {
        f_->AddTemplate({{0, "ВП"}});
        f_->prompts.ExpectFile(std::nullopt);
        Click(f_->main, "btnSaveTemp");
        QCOMPARE(f_->prompts.Shown().back().Text, QStringLiteral("dlgSave"));
        QVERIFY(QDir(dir_.path()).isEmpty());
    }

    void saveForcesTheExtension() {
        f_->AddTemplate({{0, "ВП"}});
        f_->prompts.ExpectFile(Path("list.txt"));
        Click(f_->main, "btnSaveTemp");
        QVERIFY(QFile::exists(Path("list.tem")));
        QVERIFY(!QFile::exists(Path("list.txt")));
    }

    void saveErrorIsShown() {
        f_->AddTemplate({{0, "ВП"}});
        const TEditorState before = Capture(f_->main);
        f_->prompts.ExpectFile(Path("missing/dir/list.tem"));
        f_->prompts.ExpectError();
        Click(f_->main, "btnSaveTemp");
        QCOMPARE(f_->prompts.Shown().back().Text, QStringLiteral("Cannot create file ") + Path("missing/dir/list.tem") +
                                                      U("\nНе удалось создать файл: нет такого файла или папки."));
        QCOMPARE(Capture(f_->main), before);
    }

    // The file dialogs start in the working folder with no name; afterwards in the folder of the
    // template file last loaded or saved, with only its name filled in (a save under «list.txt»
    // wrote «list.tem»); a load that failed changes nothing of that.
    void fileDialogsStartAtTheLastFile() {
        QTemporaryDir dir;
        const auto leave = DialogsLeaveAfterwards();
        const auto Path = [&dir](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("a")) && QDir(dir.path()).mkpath(QStringLiteral("b")));
        TModel other;
        other.Command.Verbs = {W("взять")};
        SaveTemplateFile(other.Command, QFile::encodeName(Path("b/other.tem")).toStdString());
        const auto started = [this] {
            for (auto shown = f_->prompts.Shown().rbegin(); shown != f_->prompts.Shown().rend(); ++shown) {
                if (shown->Kind == TScriptedPrompts::TKind::ChooseFile) {
                    return QStringList{shown->Text, shown->Folder, shown->Initial};
                }
            }
            return QStringList();
        };
        f_->AddTemplate({{0, "ВП"}});
        f_->prompts.ExpectFile(Path("a/list.txt"));
        Click(f_->main, "btnSaveTemp");
        QCOMPARE(started(), (QStringList{"dlgSave", QDir::currentPath(), QString()}));

        f_->prompts.ExpectFile(Path("b/other.tem"));
        Click(f_->main, "Button12");
        QCOMPARE(started(), (QStringList{"dlgOpen", Path("a"), "list.tem"}));

        f_->prompts.ExpectFile(Path("a/missing.tem"));
        f_->prompts.ExpectError();
        Click(f_->main, "Button12");
        QCOMPARE(started(), (QStringList{"dlgOpen", Path("b"), "other.tem"}));

        f_->prompts.ExpectFile(std::nullopt);
        Click(f_->main, "btnSaveTemp");
        QCOMPARE(started(), (QStringList{"dlgSave", Path("b"), "other.tem"}));
    }

    void loadCancelled() {
        f_->AddTemplate({{0, "ВП"}});
        const TEditorState before = Capture(f_->main);
        f_->prompts.ExpectDiscard(true);
        f_->prompts.ExpectFile(std::nullopt);
        Click(f_->main, "Button12");
        QCOMPARE(f_->prompts.Shown().back().Text, QStringLiteral("dlgOpen"));
        QCOMPARE(Capture(f_->main), before);
    }

    // A load replaces verb forms and templates, selects the first template and refills the dictionary
    // window's verb list.
    void loadReplacesEverything() {
        TModel source;
        source.Command.Verbs = {W("взять"), W("возьми")};
        source.Command.Templates = {TTemplate{{{0, W("ВП")}}, {}},
                                    TTemplate{{{0, W("ВП")}, {1, W("со")}, {0, W("РП")}}, {}}};
        SaveTemplateFile(source.Command, QFile::encodeName(Path("take.tem")).toStdString());
        f_->AddTemplate({{0, "ДП"}});
        f_->AddTemplate({{0, "ТП"}});
        f_->AddTemplate({{0, "ПП"}});
        Load(*f_, Path("take.tem"));
        QCOMPARE(f_->model.Command.Verbs, source.Command.Verbs);
        QCOMPARE(f_->model.Command.Templates, source.Command.Templates);
        TEditorState expected{{U(" ВП"), U(" ВП \"со\" РП")}, 0, true, {U("00 ВП")}, 0, "d-n", "d--", true};
        QCOMPARE(Capture(f_->main), expected);
        QCOMPARE(Control<QListWidget>(*f_->windows->frmDictionary, "lstVerbs")->count(), 2);
        QCOMPARE(Control<QListWidget>(*f_->windows->frmDictionary, "lstVerbs")->item(1)->text(), U("возьми"));
    }

    // Verb forms without templates: the group is hidden, the template buttons are off, saving is on.
    void loadVerbsWithoutTemplates() {
        f_->AddTemplate({{0, "ВП"}});
        WriteAll(Path("verbs.tem"), Bytes(W("взять\r\n")) + QByteArray("\0\0", 2));
        Load(*f_, Path("verbs.tem"));
        QCOMPARE(Capture(f_->main), (TEditorState{{}, -1, false, {}, -1, "---", "---", true}));
        QCOMPARE(f_->model.Command.Verbs, std::vector<std::string>{W("взять")});
        QCOMPARE(Control<QListWidget>(*f_->windows->frmDictionary, "lstVerbs")->count(), 1);
    }

    // A load into a window fresh from start-up: the save button follows what the file held, verb
    // forms counted, and the dictionary window, never shown yet, lists the file's verb forms.
    void loadIntoFreshWindow_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("save");
        QTest::addColumn<int>("verbs");
        QTest::newRow("verb forms only") << Bytes(W("взять\r\nвозьми\r\n")) + QByteArray("\0\0", 2) << true << 2;
        QTest::newRow("one template only")
            << QByteArray("\0\x01\x01\0", 4) + Bytes(W("ВП")) + QByteArray("\0\0\0", 3) << true << 0;
        QTest::newRow("nothing") << QByteArray("\0\0", 2) << false << 0;
    }
    void loadIntoFreshWindow() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, save);
        QFETCH(int, verbs);
        QVERIFY(!Control<QPushButton>(f_->main, "btnSaveTemp")->isEnabled());
        WriteAll(Path("fresh.tem"), bytes);
        Load(*f_, Path("fresh.tem"));
        QCOMPARE(Control<QPushButton>(f_->main, "btnSaveTemp")->isEnabled(), save);
        QCOMPARE(Control<QListWidget>(*f_->windows->frmDictionary, "lstVerbs")->count(), verbs);
    }

    // Nothing at all in the file: the save button stays as it was (a load never disables it).
    void loadOfNothingKeepsSaveAsItWas() {
        WriteAll(Path("empty.tem"), QByteArray("\0\0", 2));
        Load(*f_, Path("empty.tem"));
        QVERIFY(!Control<QPushButton>(f_->main, "btnSaveTemp")->isEnabled());
        f_->AddTemplate({{0, "ВП"}});
        Load(*f_, Path("empty.tem"));
        QVERIFY(Control<QPushButton>(f_->main, "btnSaveTemp")->isEnabled());
        QVERIFY(!Control<QGroupBox>(f_->main, "grbTemplate")->isVisibleTo(&f_->main));
    }

    // A file that cannot be opened, or one that ends too early: an error box, and nothing changes,
    // neither in the model nor on screen nor in the dictionary window.
    void failedLoadChangesNothing_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << QStringLiteral("missing.tem") << QByteArray()
                                 << U("/missing.tem\nНе удалось открыть файл: нет такого файла или папки.");
        // Templates are numbered from 0 in the message, as in the windows and the report.
        QTest::newRow("truncated") << QStringLiteral("short.tem") << QByteArray("\0\x02\x01\x00", 4)
                                   << U("посреди шаблона №0 (шаблонов в файле: 2)");
        QTest::newRow("no end of the verb section") << QStringLiteral("verbs.tem") << Bytes(W("взять")) << QString();
    }

    void failedLoadChangesNothing() {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        const QString path = dir_.filePath(file);
        if (!bytes.isEmpty()) {
            WriteAll(path, bytes);
        }
        f_->model.Command.Verbs = {W("открыть")};
        f_->AddTemplate({{0, "ВП"}, {1, "на"}});
        f_->windows->frmDictionary->UpdateVerbsList();
        const TEditorState before = Capture(f_->main);
        const auto templates = f_->model.Command.Templates;
        f_->prompts.ExpectDiscard(true);
        f_->prompts.ExpectFile(path);
        f_->prompts.ExpectError();
        Click(f_->main, "Button12");
        QVERIFY2(f_->prompts.Shown().back().Text.contains(message), qPrintable(f_->prompts.Shown().back().Text));
        QVERIFY(!f_->prompts.Shown().back().Text.isEmpty());
        QCOMPARE(Capture(f_->main), before);
        QCOMPARE(f_->model.Command.Templates, templates);
        QCOMPARE(f_->model.Command.Verbs, std::vector<std::string>{W("открыть")});
        QCOMPARE(Control<QListWidget>(*f_->windows->frmDictionary, "lstVerbs")->count(), 1);
    }

    // The worked example, built with the editor's own commands, saved, loaded into a fresh window and
    // checked there: the report is the example's.
    void endToEnd() {
        f_->AddTemplate({{0, "ВП"}, {1, "ключом"}});
        f_->AddTemplate({{0, "ВП"}});
        SetExampleVerbs(f_->model); // the dictionary window's business; here set directly
        f_->prompts.ExpectFile(Path("example.tem"));
        Click(f_->main, "btnSaveTemp");
        const QByteArray expectedFile = Bytes(W("открыть\r\nотопри\r\n")) + QByteArray("\0\x02\x02\0", 4) +
                                        Bytes(W("ВП")) + QByteArray("\0\x01", 2) + Bytes(W("ключом")) +
                                        QByteArray("\0\0\0\x01\0", 5) + Bytes(W("ВП")) + QByteArray("\0\0\0", 3);
        QCOMPARE(ReadAll(Path("example.tem")), expectedFile);

        TMainFixture fresh;
        fresh.main.show();
        fresh.main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&fresh.main));
        Load(fresh, Path("example.tem"));
        SetExampleDictionary(fresh.model); // objects live in the dictionary file
        Control<QLineEdit>(fresh.main, "lbePhrase")->setFocus();
        TypeText(Control<QLineEdit>(fresh.main, "lbePhrase"), U(kExamplePhrase));
        QTest::keyClick(Control<QLineEdit>(fresh.main, "lbePhrase"), Qt::Key_Return);
        QStringList lines;
        for (QTextBlock b = Control<QPlainTextEdit>(fresh.main, "rchReport")->document()->begin(); b.isValid();
             b = b.next()) {
            lines << b.text();
        }
        QCOMPARE(lines.size(), 37);
        QCOMPARE(lines.mid(0, 35), ExampleReport());
        QCOMPARE(fresh.model.Command.Parameters, (std::vector<std::size_t>{1, 1}));
        QVERIFY(fresh.prompts.Done());
        QVERIFY(fresh.prompts.Failures().isEmpty());
    }
};

QTEST_MAIN(TestTemplateFiles)
#include "tst_template_files.moc"

// The top-level error handler: an exception that a command does not handle ends that command only.
#include "storage/storage_error.h"
#include "tests/ui_support/scripted_prompts.h"
#include "ui/application.h"
#include "ui/error_messages.h"
#include "ui/window_helpers.h"

#include <QAbstractFileIconProvider>
#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIcon>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

using namespace veltron;
using namespace veltron::testing;

// Handles no event at all.
class TRefusing final : public QObject {
public:
    // Returning false without calling QObject::event makes the result differ from a plain
    // QObject's, which takes a user event as handled.
    bool event(QEvent* /*event*/) override { return false; }
};

class TestApplication final : public QObject {
    Q_OBJECT
public:
    explicit TestApplication(TScriptedPrompts& prompts) : prompts_(prompts) {}

private:
    // The same object main hands to the application, so a box raised by the error handler is
    // recorded where these tests can look. It is not owned here and must outlive this object.
    TScriptedPrompts& prompts_;

private slots:
    // QTest calls this after each test function, so a problem the prompts noted fails the test it
    // arose in. Problems is read before Reset, while the record is still there.
    void cleanup() {
        QVERIFY2(prompts_.Problems().isEmpty(), qPrintable(prompts_.Problems().join(QLatin1Char('\n'))));
        prompts_.Reset();
    }

    void exceptionFromACommandIsShownAndTheProgramGoesOn() {
        QWidget window;
        auto* failing = new QPushButton(QStringLiteral("fails"), &window);
        auto* working = new QPushButton(QStringLiteral("works"), &window);
        // Without the move both buttons would lie in the window's top left corner, one over the
        // other.
        working->move(0, 40);
        int worked = 0;
        // The words are UTF-8 bytes in what(), and the expected text is built with fromUtf8, so
        // the handler has to decode them the same way.
        connect(failing, &QPushButton::clicked, [] { throw std::runtime_error("Не удалось: причина"); });
        connect(working, &QPushButton::clicked, [&] { ++worked; });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // The expectation has to be set before the click: mouseClick delivers the event at once,
        // and the box is shown before it returns.
        prompts_.ExpectError();
        QTest::mouseClick(failing, Qt::LeftButton);
        QCOMPARE(prompts_.Shown().back().Text, QString::fromUtf8("Не удалось: причина"));

        // A click on another button after the exception shows that events still reach their
        // handlers.
        QTest::mouseClick(working, Qt::LeftButton);
        QCOMPARE(worked, 1);
        prompts_.ExpectError(); // the same command again: shown again, not swallowed for good
        QTest::mouseClick(failing, Qt::LeftButton);
        // One box for each of the two failing clicks and none for the working one. QCOMPARE wants
        // the same type on both sides, hence std::size_t.
        QCOMPARE(prompts_.Shown().size(), std::size_t{2});
    }

    void anythingElseThrownIsShownToo() {
        QWidget window;
        auto* failing = new QPushButton(QStringLiteral("fails"), &window);
        // An int does not derive from std::exception and has no what(), so a handler for
        // std::exception alone would miss it and there are no words to show but a fixed text.
        connect(failing, &QPushButton::clicked, [] { throw 42; });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        prompts_.ExpectError();
        QTest::mouseClick(failing, Qt::LeftButton);
        QCOMPARE(prompts_.Shown().back().Text, QString::fromUtf8("Неизвестная ошибка"));
    }

    // Every error box speaks Russian: the file functions' first lines as they give them, then what
    // failed and why in Russian, never the system's English words; the program's own Russian texts
    // as they stand; anything else as an internal error.
    void errorsAreSaidInRussian() {
        const auto failure = [](std::errc code) { return std::make_error_code(code); };
        struct TCase {
            const char* Name;
            std::function<void()> Raise;
            QString Expected;
        };
        const std::vector<TCase> cases = {
            {"missing file",
             [&] {
                 throw TStorageError(TStorageErrorKind::CannotOpen, "Cannot open file /x/список.tem",
                                     failure(std::errc::no_such_file_or_directory));
             },
             QString::fromUtf8("Cannot open file /x/список.tem\nНе удалось открыть файл: нет такого файла или папки.")},
            {"forbidden folder",
             [&] {
                 throw TStorageError(TStorageErrorKind::CannotCreate, "Cannot create file /root/a.dic",
                                     failure(std::errc::permission_denied));
             },
             QString::fromUtf8("Cannot create file /root/a.dic\nНе удалось создать файл: доступ запрещён.")},
            // A save into a folder that takes no new file: the folder is named, not the file.
            {"a read-only folder over a writable file",
             [] {
                 throw TStorageError(TStorageErrorKind::CannotCreate, "Cannot create file /srv/ro/взять.tem",
                                     make_error_code(TFileProblem::FolderRefusesNewFile));
             },
             QString::fromUtf8("Cannot create file /srv/ro/взять.tem\nНе удалось создать файл: в папке «/srv/ro» "
                               "нельзя создавать файлы.")},
            {"a pipe",
             [] {
                 throw TStorageError(TStorageErrorKind::CannotOpen, "Cannot open file /tmp/p",
                                     TErrorReason::NotARegularFile);
             },
             QString::fromUtf8("Cannot open file /tmp/p\nНе удалось открыть файл: это не обычный файл.")},
            {"full disk",
             [&] {
                 throw TStorageError(TStorageErrorKind::CannotWrite, "Stream write error",
                                     failure(std::errc::no_space_on_device));
             },
             QString::fromUtf8("Stream write error\nНе удалось записать файл: недостаточно места на диске.")},
            {"no reason given",
             [] { throw TStorageError(TStorageErrorKind::CannotCreate, "Cannot create file /x/.tem"); },
             QString::fromUtf8("Cannot create file /x/.tem\nНе удалось создать файл.")},
            {"read failure",
             [&] {
                 throw TStorageError(TStorageErrorKind::CannotRead, "Stream read error", failure(std::errc::io_error));
             },
             QString::fromUtf8("Не удалось прочитать файл: ошибка операционной системы.")},
            {"damaged file", [] { throw TStorageError(TStorageErrorKind::Damaged, "Файл «a.tem» обрывается."); },
             QString::fromUtf8("Файл «a.tem» обрывается.")},
            {"no memory", [] { throw std::bad_alloc(); },
             QString::fromUtf8("Недостаточно памяти: команда не выполнена.")},
            {"system failure", [&] { throw std::system_error(failure(std::errc::permission_denied), "open"); },
             QString::fromUtf8("Команда не выполнена: доступ запрещён.")},
            {"the program's own words", [] { throw std::invalid_argument("Текст вне кодовой страницы"); },
             QString::fromUtf8("Текст вне кодовой страницы")},
            {"the library's English", [] { throw std::length_error("vector::_M_realloc_insert"); },
             QString::fromUtf8("Команда не выполнена: внутренняя ошибка программы.")},
        };
        for (const TCase& c : cases) {
            QString shown;
            try {
                c.Raise();
            } catch (const std::exception& error) {
                shown = UnhandledErrorMessage(error);
            }
            QVERIFY2(shown == c.Expected, qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(c.Name), shown)));
        }
    }

    // Every box, prompt and file dialog the real prompts show stands in the middle of the screen, on
    // every showing (the windows place theirs themselves, see the main window's tests).
    void realPromptsAreCentred() {
        TQtPrompts real;
        QWidget parent;
        parent.setGeometry(10, 10, 200, 100); // off centre: the boxes do not follow it
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        QFileDialog files(&parent);
        // The timer below finds the open dialog through activeModalWidget, which knows only Qt's
        // own widgets; a native dialog would stay open out of its reach.
        files.setOption(QFileDialog::DontUseNativeDialog);
        // Each function returns only when its dialog has been closed, so something else must be
        // set up beforehand to close it.
        const std::vector<std::pair<const char*, std::function<void()>>> prompts = {
            {"error", [&] { real.ShowError(&parent, QStringLiteral("Ошибка в три\nстроки\nтекста")); }},
            {"information", [&] { real.ShowInformation(&parent, QStringLiteral("Сведения")); }},
            {"confirmation", [&] { real.Confirm(&parent, QStringLiteral("Удалить?")); }},
            {"prompt",
             [&] {
                 real.AskText(&parent, {QStringLiteral("Форма"), QStringLiteral("Форма глагола"), {}});
             }},
            {"discard",
             [&] {
                 real.ConfirmDiscard(&parent, {QStringLiteral("Не сохранено."), QStringLiteral("Дальше")});
             }},
            {"file dialog", [&] { real.ChooseFile(files); }},
        };
        // The available geometry leaves out panels and task bars, so this can differ from the
        // middle of the whole screen.
        const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
        for (const auto& [name, show] : prompts) {
            // The second round matters most for the file dialog: it is the same object both times
            // and was left at (3, 5) by the first.
            for (int showing = 0; showing < 2; ++showing) {
                // Keeps (0, 0) if no modal window turns up. With a centre of, say, (960, 540) the
                // distance is then 1500 and the check fails.
                QPoint shownAt;
                // Started before show() because show() blocks. The timer fires from the event loop
                // that the dialog itself runs.
                QTimer::singleShot(0, [&] {
                    QWidget* modal = QApplication::activeModalWidget();
                    // The size of the frame is settled only when the window is on the screen, so
                    // its centre is read after the wait.
                    if (modal != nullptr && QTest::qWaitForWindowExposed(modal)) {
                        shownAt = modal->frameGeometry().center();
                        modal->move(3, 5); // the user drags it away before it closes
                        modal->close();
                    }
                });
                show();
                // QRect::center rounds to whole pixels, so one pixel of difference is allowed,
                // across and down taken together.
                QVERIFY2((shownAt - centre).manhattanLength() <= 1,
                         qPrintable(QStringLiteral("%1, showing %2").arg(QLatin1String(name)).arg(showing)));
            }
        }
    }

    // Qt's own texts speak Russian: the standard buttons of message boxes, prompts and file dialogs.
    void standardButtonsAreRussian() {
        // The cast holds because main creates a TApplication. Checked first, so that a translation
        // that did not load is reported as such and not as a wrong caption.
        QVERIFY(static_cast<TApplication*>(qApp)->Translated());
        // Takes out the marker of the keyboard shortcut, so "&Да" compares equal to "Да". text()
        // returns a copy; the button keeps its own caption.
        const auto caption = [](const QAbstractButton* button) { return button->text().remove(QLatin1Char('&')); };
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QCOMPARE(caption(box.button(QMessageBox::Yes)), QString::fromUtf8("Да"));
        QCOMPARE(caption(box.button(QMessageBox::No)), QString::fromUtf8("Нет"));
        QCOMPARE(caption(box.button(QMessageBox::Cancel)), QString::fromUtf8("Отмена"));
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        // The accept mode decides which button the dialog has: Open is there in this mode, while a
        // saving dialog has Save.
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        QVERIFY(buttons != nullptr);
        QCOMPARE(caption(buttons->button(QDialogButtonBox::Open)), QString::fromUtf8("Открыть"));
    }

    // What Qt's Russian translation leaves in English, or words awkwardly, our own translation says:
    // the OK buttons, the type of a folder in the file dialogs, the file dialogs' column menu.
    void qtsLeftoversAreRussian() {
        const auto caption = [](const QAbstractButton* button) { return button->text().remove(QLatin1Char('&')); };
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Ok);
        // The expected caption is in Cyrillic letters, which look like the Latin ones but do not
        // compare equal to them.
        QCOMPARE(caption(box.button(QMessageBox::Ok)), QString::fromUtf8("ОК"));
        QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        QCOMPARE(caption(buttons.button(QDialogButtonBox::Ok)), QString::fromUtf8("ОК"));
#ifndef Q_OS_WIN
        // On Windows a folder's type is the shell's own word, in the system's language.
        QCOMPARE(QAbstractFileIconProvider().type(QFileInfo(QDir::tempPath())), QString::fromUtf8("Папка"));
#endif
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        // "treeView" is the name Qt gives the detailed list inside its own file dialog, so the
        // non-native option above is needed for it to exist.
        auto* header = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))->header();
        QStringList shown;
        for (const QAction* action : header->actions()) {
            shown << action->text();
        }
        // Three entries for four columns: the column with the file's name cannot be hidden and has
        // no entry. The order is that of the columns.
        QCOMPARE(shown, (QStringList{QString::fromUtf8("Показывать: Размер"), QString::fromUtf8("Показывать: Тип"),
                                     QString::fromUtf8("Показывать: Дата изменения")}));
    }

    // The program's file dialogs give a size in bytes with the Russian plural of the unit, and open
    // wide enough for their columns.
    void fileDialogsSaySizesInRussianAndFitTheirColumns() {
        const QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const std::vector<std::pair<QString, QString>> files = {
            {QStringLiteral("a.dic"), QString::fromUtf8("39 байт")},
            {QStringLiteral("b.dic"), QString::fromUtf8("2 байта")},
            {QStringLiteral("c.dic"), QString::fromUtf8("1 байт")},
            {QStringLiteral("d.dic"), QString::fromUtf8("12 байт")},
            {QStringLiteral("e.dic"), QString::fromUtf8("22 байта")},
            {QStringLiteral("f.dic"), QString::fromUtf8("0 байт")},
        };
        for (const auto& [name, size] : files) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(size.section(QLatin1Char(' '), 0, 0).toInt(), 'x'));
        }
        const std::unique_ptr<QFileDialog> dialog(MakeFileDialog(QStringLiteral("dlgLoad"), QFileDialog::AcceptOpen,
                                                                 QString::fromUtf8("Словарь (*.dic)"),
                                                                 QStringLiteral("dic"), nullptr));
        dialog->setDirectory(dir.path());
        dialog->resize(320, 300); // narrower than its columns, as a small screen or a large font makes it
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        QTRY_COMPARE(view->model()->rowCount(view->rootIndex()), static_cast<int>(files.size()));
        for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) {
            const QString name = view->model()->index(row, 0, view->rootIndex()).data().toString();
            const auto expected =
                std::find_if(files.begin(), files.end(), [&](const auto& f) { return f.first == name; });
            QVERIFY2(expected != files.end(), qPrintable(name));
            QCOMPARE(view->model()->index(row, 1, view->rootIndex()).data().toString(), expected->second);
        }
        QVERIFY2(view->header()->length() <= view->viewport()->width(),
                 qPrintable(QStringLiteral("%1 > %2").arg(view->header()->length()).arg(view->viewport()->width())));
    }

    // The type and date columns of a file dialog show a folder's and a file's type and date whole,
    // also after narrower widths came with the settings that every program's Qt file dialogs share.
    void fileDialogColumnsShowTypeAndDateWhole() {
        const QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("commands")));
        QFile file(dir.filePath(QStringLiteral("взять.tem")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("\xE2\xE7\xFF\xF2\xFC\0\x01\x01\0\xC2\xCF\0\0\0", 14));
        file.close();
        const std::unique_ptr<QFileDialog> dialog(MakeFileDialog(QStringLiteral("dlgOpen"), QFileDialog::AcceptOpen,
                                                                 QString::fromUtf8("Шаблоны (*.tem)"),
                                                                 QStringLiteral("tem"), nullptr));
        auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        for (const int column : {2, 3}) {
            view->header()->resizeSection(column, 30);
        }
        dialog->setDirectory(dir.path());
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        QTRY_COMPARE(view->model()->rowCount(view->rootIndex()), 2);
        for (const int column : {2, 3}) { // type, date
            const int needed = static_cast<const QAbstractItemView*>(view)->sizeHintForColumn(column);
            QVERIFY2(view->header()->sectionSize(column) >= needed,
                     qPrintable(QStringLiteral("column %1: %2 < %3")
                                    .arg(column)
                                    .arg(view->header()->sectionSize(column))
                                    .arg(needed)));
        }
    }

    // Every window has the program's icon in its title bar, built into the program.
    void programIcon() {
        const QIcon icon = QApplication::windowIcon();
        QVERIFY(!icon.isNull());
        QWidget window;
        // The window was given no icon, so it falls back to the application's. Equal cache keys
        // mean the same icon, not merely one that looks alike.
        QCOMPARE(window.windowIcon().cacheKey(), icon.cacheKey());
        // QIcon may return a smaller pixmap than asked for but does not enlarge one, so this fails
        // if the icon has no picture of at least this size.
        QCOMPARE(icon.pixmap(16, 16).size(), QSize(16, 16));
        // The point (6, 24) is counted in the 64 by 64 picture. A redrawn icon may need another
        // point or colour here.
        QCOMPARE(icon.pixmap(64, 64).toImage().pixelColor(6, 24), QColor(0x2f, 0x5d, 0x8a)); // the bubble's blue
    }

    // Events delivered without a throw keep the receiver's own result.
    void normalDeliveryIsUnchanged() {
        TRefusing refusing;
        // sendEvent does not take ownership, so one event on the stack serves both receivers.
        QEvent event(QEvent::User);
        // sendEvent returns what the application's notify returns, so an error handler around
        // delivery must pass on false as well as true.
        QVERIFY(!QCoreApplication::sendEvent(&refusing, &event));
        QObject plain;
        QVERIFY(QCoreApplication::sendEvent(&plain, &event)); // QObject takes a user event as handled
    }
};

int main(int argc, char* argv[]) {
    // Declared first and so destroyed last, because the application and the test are both given a
    // reference to it.
    TScriptedPrompts prompts;
    // QTEST_MAIN would create a plain QApplication; these tests need the program's own class with
    // the scripted prompts in it.
    TApplication application(argc, argv, prompts);
    TestApplication test(prompts);
    // The result is zero only when no test failed, and it becomes the exit code of the program.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_application.moc"

// Placement check under a real window manager, which the offscreen platform cannot show: every
// window, dialog and message box of the program is shown through the real prompts, once framed it
// must stand in the middle of the screen, and a picture of the screen is saved for each. Run by
// tests/ui_screens/run (Xvfb and openbox), not by ctest.
#include "ui/application.h"
#include "ui/prompts.h"
#include "ui/startup.h"
#include "ui/text_widgets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <functional>

using namespace veltron;

namespace {

QString outFolder;
int misplaced = 0;

// Waits until the window is shown and framed by the window manager, and a little longer for it to settle.
bool WaitFramed(QWidget* window) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 3000 &&
           (window == nullptr || !window->isVisible() || window->frameGeometry() == window->geometry())) {
        QTest::qWait(20);
    }
    QTest::qWait(400);
    return window != nullptr && window->frameGeometry() != window->geometry();
}

QWidget* WaitModal(QWidget* notThis = nullptr) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 3000) {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && modal != notThis && modal->isVisible()) {
            WaitFramed(modal);
            return modal;
        }
        QTest::qWait(20);
    }
    return nullptr;
}

void Shoot(const QString& name, QWidget* window) {
    if (window == nullptr) {
        std::printf("%s: not shown\n", qPrintable(name));
        ++misplaced;
        return;
    }
    const QRect frame = window->frameGeometry();
    const QPoint off = frame.center() - QGuiApplication::primaryScreen()->availableGeometry().center();
    const bool centred = off.manhattanLength() <= 1;
    misplaced += centred ? 0 : 1;
    std::printf("%-24s frame %4d,%4d %4dx%-4d off by %d,%d %s\n", qPrintable(name), frame.x(), frame.y(), frame.width(),
                frame.height(), off.x(), off.y(), centred ? "ok" : "NOT CENTRED");
    QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(outFolder).filePath(name + QStringLiteral(".png")));
}

// Runs then once the next modal window is up; the caller then starts what shows it.
void Then(const std::function<void(QWidget*)>& then, QWidget* notThis = nullptr) {
    QTimer::singleShot(0, [then, notThis] { then(WaitModal(notThis)); });
}

QAbstractButton* Button(const QWidget* window, const char* name) {
    return window->findChild<QAbstractButton*>(QString::fromLatin1(name));
}

// The game window on the examples, with a phrase tried, lint's findings and the suite run.
void ShootGame(TWindows& w) {
    const QString examples = QStringLiteral(VELTRON_EXAMPLES);
    Button(w.frmMain.get(), "btnGame")->click();
    w.frmGame->OpenSet({examples});
    WaitFramed(w.frmGame.get());
    QElapsedTimer clock;
    clock.start();
    while (w.frmGame->Busy() && clock.elapsed() < 10000) {
        QTest::qWait(20);
    }
    auto* phrase = w.frmGame->findChild<QLineEdit*>(QStringLiteral("lbePhrase"));
    phrase->setText(QString::fromUtf8("положить книгу на стол"));
    QTest::keyClick(phrase, Qt::Key_Return);
    QTest::qWait(200);
    Shoot(QStringLiteral("10-game"), w.frmGame.get());
    auto* tabs = w.frmGame->findChild<QTabWidget*>(QStringLiteral("tbcGame"));
    tabs->setCurrentIndex(1);
    Button(w.frmGame.get(), "btnLint")->click();
    while (w.frmGame->Busy() && clock.elapsed() < 20000) {
        QTest::qWait(20);
    }
    QTest::qWait(200);
    Shoot(QStringLiteral("11-game-lint"), w.frmGame.get());
    tabs->setCurrentIndex(2);
    Then([examples](QWidget* files) {
        auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        name->setText(examples + QStringLiteral("/veltron.suite.json"));
        QTest::keyClick(name, Qt::Key_Return);
    });
    Button(w.frmGame.get(), "btnSuite")->click();
    Button(w.frmGame.get(), "btnRunSuite")->click();
    while (w.frmGame->Busy() && clock.elapsed() < 30000) {
        QTest::qWait(20);
    }
    QTest::qWait(200);
    Shoot(QStringLiteral("12-game-suite"), w.frmGame.get());
}

void Script(TWindows& w) {
    // The dictionary window lists the example's objects, each with its number.
    w.frmDictionary->LoadDictionary(QStringLiteral(VELTRON_EXAMPLES "/veltron.dic"), *w.frmMain);
    WaitFramed(w.frmMain.get());
    Shoot(QStringLiteral("01-main"), w.frmMain.get());
    for (int showing = 1; showing <= 2; ++showing) {
        Then([showing](QWidget* dictionary) {
            Shoot(QStringLiteral("02-dictionary-%1").arg(showing), dictionary);
            if (dictionary == nullptr) {
                return;
            }
            if (showing == 1) {
                Then(
                    [](QWidget* box) {
                        Shoot(QStringLiteral("03-information"), box);
                        box->close();
                    },
                    dictionary);
                Button(dictionary, "SpeedButton1")->click();
                for (int prompt = 1; prompt <= 2; ++prompt) {
                    Then(
                        [prompt](QWidget* verb) {
                            Shoot(QStringLiteral("04-verb-prompt-%1").arg(prompt), verb);
                            verb->close();
                        },
                        dictionary);
                    Button(dictionary, "Button5")->click();
                }
                for (int item = 1; item <= 2; ++item) {
                    Then(
                        [item](QWidget* itemDialog) {
                            Shoot(QStringLiteral("05-item-%1").arg(item), itemDialog);
                            Then(
                                [item](QWidget* declension) {
                                    Shoot(QStringLiteral("06-declension-%1").arg(item), declension);
                                    declension->close();
                                },
                                itemDialog);
                            Button(itemDialog, "btnDeclension")->click();
                            itemDialog->close();
                        },
                        dictionary);
                    Button(dictionary, "Button1")->click();
                }
            }
            dictionary->close();
        });
        Button(w.frmMain.get(), "Button10")->click();
    }
    for (int showing = 1; showing <= 2; ++showing) {
        Then([showing](QWidget* files) {
            Shoot(QStringLiteral("07-open-dialog-%1").arg(showing), files);
            auto* dialog = qobject_cast<QFileDialog*>(files);
            if (showing == 1) {
                dialog->close();
                return;
            }
            // A name that does not exist: the error box follows.
            Then(
                [](QWidget* box) {
                    Shoot(QStringLiteral("08-error"), box);
                    box->close();
                },
                files);
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            name->setText(QStringLiteral("missing.tem"));
            QTest::keyClick(name, Qt::Key_Return);
        });
        Button(w.frmMain.get(), "Button12")->click();
    }
    Then([](QWidget* element) {
        Shoot(QStringLiteral("09-element"), element);
        element->close();
    });
    Button(w.frmMain.get(), "Button1")->click();
    ShootGame(w);
    QApplication::quit();
}

} // namespace

int main(int argc, char* argv[]) {
    TQtPrompts prompts;
    TApplication application(argc, argv, prompts);
    outFolder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    InstallStandardFont();
    const auto windows = CreateWindows(prompts);
    windows->frmMain->show();
    QTimer::singleShot(0, [&] { Script(*windows); });
    TApplication::exec();
    std::printf("%s\n", misplaced == 0 ? "every window centred" : "some windows not centred");
    return misplaced == 0 ? 0 : 1;
}

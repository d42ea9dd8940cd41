// The template element dialog on its own, through the editor that shows it, and once for real:
// shown modally by the real prompts and driven with the keyboard.
#include "tests/ui_main/main_fixture.h"

#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

using namespace veltron;
using namespace veltron::testing;

namespace {

// Runs act as soon as a modal window of type T is up (polling, since it opens inside a nested loop).
template <class T> void WhenModal(std::function<void(T*)> act, int triesLeft = 500) {
    QTimer::singleShot(10, [act = std::move(act), triesLeft] {
        if (auto* window = qobject_cast<T*>(QApplication::activeModalWidget())) {
            act(window);
        } else if (triesLeft > 0) {
            WhenModal<T>(act, triesLeft - 1);
        }
    });
}

QStringList Entries(const QComboBox* combo) {
    QStringList entries;
    for (int i = 0; i < combo->count(); ++i) {
        entries << combo->itemText(i);
    }
    return entries;
}

const QStringList kCaseCodes = {U("ИП"), U("РП"), U("ДП"), U("ВП"), U("ТП"), U("ПП")};

} // namespace

class TestTemplateElement final : public TMainWindowTest {
    Q_OBJECT

public:
    TestTemplateElement() : TMainWindowTest(TStart::Hidden, TElementDialog::MayStayOpen) {}

private:
    TfrmTemplateElement& D() { return f_->element; }

    // Shows the dialog the way the scripted prompts do, without a nested loop, active for the keyboard.
    void ShowActive() {
        D().show();
        D().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&D()));
    }

private slots:
    void layoutAndInitialState() {
        QCOMPARE(D().windowTitle(), U("Элемент шаблона"));
        QCOMPARE(D().minimumSize(), QSize(257, 113));
        QCOMPARE(D().maximumSize(), QSize(257, 113));
        QCOMPARE(Control<QLabel>(D(), "Label1")->text(), U("Код:"));
        QCOMPARE(Control<QLabel>(D(), "Label1")->pos(), QPoint(8, 8));
        QCOMPARE(Control<QLabel>(D(), "Label2")->text(), U("Параметр"));
        QCOMPARE(Control<QLabel>(D(), "Label2")->pos(), QPoint(8, 56));
        QCOMPARE(Control<QComboBox>(D(), "cmbCode")->geometry(), QRect(8, 24, 145, 21));
        QCOMPARE(Control<QComboBox>(D(), "cmbParameter")->geometry(), QRect(8, 72, 145, 21));
        QCOMPARE(Control<QPushButton>(D(), "Button1")->geometry(), QRect(176, 16, 75, 25));
        QCOMPARE(Control<QPushButton>(D(), "Button2")->geometry(), QRect(176, 48, 75, 25));
        QCOMPARE(Control<QPushButton>(D(), "Button1")->text(), U("Принять"));
        QCOMPARE(Control<QPushButton>(D(), "Button2")->text(), U("Закрыть"));
        QVERIFY(Control<QPushButton>(D(), "Button1")->isDefault());
        QCOMPARE(Entries(Control<QComboBox>(D(), "cmbCode")), (QStringList{U("00 - предмет"), U("01 - константа")}));
        QVERIFY(!Control<QComboBox>(D(), "cmbCode")->isEditable());
        QCOMPARE(D().CodeIndex(), 0);
        QVERIFY(!D().IsTextMode());
        QVERIFY(!Control<QComboBox>(D(), "cmbParameter")->isEditable());
        QCOMPARE(Entries(Control<QComboBox>(D(), "cmbParameter")), kCaseCodes);
        QCOMPARE(Control<QComboBox>(D(), "cmbParameter")->currentText(), U("ИП"));
        QList<QWidget*> chain;
        for (QWidget* w = Control<QComboBox>(D(), "cmbCode"); chain.size() < 4; w = w->nextInFocusChain()) {
            if (w->focusPolicy() & Qt::TabFocus) {
                chain << w;
            }
        }
        QCOMPARE(chain, (QList<QWidget*>{Control<QComboBox>(D(), "cmbCode"), Control<QComboBox>(D(), "cmbParameter"),
                                         Control<QPushButton>(D(), "Button1"), Control<QPushButton>(D(), "Button2")}));
    }

    // The user's choice of a code resets the parameter: "ИП" for an object, an empty text for a constant.
    void userChoiceOfTheCode() {
        ShowActive();
        QCOMPARE(QApplication::focusWidget(), Control<QComboBox>(D(), "cmbCode"));
        QTest::keyClick(Control<QComboBox>(D(), "cmbCode"), Qt::Key_Down);
        QCOMPARE(D().CodeIndex(), 1);
        QVERIFY(D().IsTextMode());
        QCOMPARE(Control<QComboBox>(D(), "cmbParameter")->currentText(), QString());
        QCOMPARE(Control<QComboBox>(D(), "cmbParameter")->count(), 0); // nothing to complete from, nothing to pop up
        QCOMPARE(Control<QComboBox>(D(), "cmbParameter")->completer(), nullptr);
        Control<QComboBox>(D(), "cmbParameter")->setFocus();
        TypeText(Control<QComboBox>(D(), "cmbParameter")->lineEdit(), U("И"));
        QCOMPARE(Control<QComboBox>(D(), "cmbParameter")->currentText(), U("И")); // not completed to "ИП"
        TypeText(Control<QComboBox>(D(), "cmbParameter")->lineEdit(), U("ā"));
        QCOMPARE(Control<QComboBox>(D(), "cmbParameter")->currentText(), U("И")); // outside the code page: refused
        QTest::keyClick(Control<QComboBox>(D(), "cmbCode"), Qt::Key_Up);
        QCOMPARE(D().CodeIndex(), 0);
        QVERIFY(!D().IsTextMode());
        QCOMPARE(Entries(Control<QComboBox>(D(), "cmbParameter")), kCaseCodes);
        QCOMPARE(Control<QComboBox>(D(), "cmbParameter")->currentText(), U("ИП"));
        // In list mode typing only chooses among the six codes.
        Control<QComboBox>(D(), "cmbParameter")->setFocus();
        QTest::keyClick(Control<QComboBox>(D(), "cmbParameter"), Qt::Key_Down);
        QCOMPARE(Control<QComboBox>(D(), "cmbParameter")->currentText(), U("РП"));
        QTest::keyClick(Control<QComboBox>(D(), "cmbCode"), Qt::Key_Down);
        QCOMPARE(Control<QComboBox>(D(), "cmbParameter")->currentText(), QString()); // the word typed before is gone
    }

    // A caller choosing the code entry does not run the dialog's reaction to a change of code.
    void callerChoiceRunsNoReaction() {
        Control<QComboBox>(D(), "cmbParameter")->setCurrentIndex(3);
        Control<QComboBox>(D(), "cmbCode")->setCurrentIndex(1);
        QVERIFY(!D().IsTextMode());
        QCOMPARE(Control<QComboBox>(D(), "cmbParameter")->currentText(), U("ВП"));
    }

    void preset_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("param");
        QTest::addColumn<int>("codeEntry");
        QTest::addColumn<bool>("textMode");
        QTest::addColumn<QString>("shown");
        QTest::newRow("object") << 0 << U("ВП") << 0 << false << U("ВП");
        QTest::newRow("object, case code in small letters") << 0 << U("пп") << 0 << false << U("ПП");
        QTest::newRow("object, no such case code") << 0 << U("XX") << 0 << false << QString();
        QTest::newRow("constant") << 1 << U("На стол") << 1 << true << U("На стол");
        QTest::newRow("unknown code") << 7 << U("что-то") << -1 << true << U("что-то");
    }

    void preset() {
        QFETCH(int, code);
        QFETCH(QString, param);
        QFETCH(int, codeEntry);
        QFETCH(bool, textMode);
        QFETCH(QString, shown);
        // From the other mode, so that the preset has something to change.
        D().PresetElement(TElement{static_cast<std::uint8_t>(code == 0 ? 1 : 0), W("ДП")});
        D().PresetElement(TElement{static_cast<std::uint8_t>(code), ToCp1251(param)});
        QCOMPARE(D().CodeIndex(), codeEntry);
        QCOMPARE(D().IsTextMode(), textMode);
        QCOMPARE(Control<QComboBox>(D(), "cmbParameter")->currentText(), shown);
        QCOMPARE(D().ParameterText(), ToCp1251(shown));
    }

    // Accepting an empty constant is refused with a message, the focus goes to the parameter box and the
    // dialog stays open; closing it instead asks nothing.
    void emptyConstantRefused() {
        ShowActive();
        D().PresetElement(TElement{1, ""});
        f_->prompts.ExpectError();
        QTest::mouseClick(Control<QPushButton>(D(), "Button1"), Qt::LeftButton);
        QVERIFY(D().isVisible());
        QCOMPARE(f_->prompts.Shown().back().Text, U("Параметр-константа не должен быть пуст!"));
        QCOMPARE(QApplication::focusWidget(), Control<QComboBox>(D(), "cmbParameter"));
        f_->prompts.ExpectError();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(D().isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!D().isVisible());
        QCOMPARE(D().result(), int(QDialog::Rejected));
    }

    void closingNeverAsks_data() {
        QTest::addColumn<int>("how");
        QTest::newRow("Закрыть") << 0;
        QTest::newRow("Esc") << 1;
        QTest::newRow("close box") << 2;
    }

    void closingNeverAsks() {
        QFETCH(int, how);
        ShowActive();
        D().PresetElement(TElement{1, ""});
        if (how == 0) {
            QTest::mouseClick(Control<QPushButton>(D(), "Button2"), Qt::LeftButton);
        } else if (how == 1) {
            QTest::keyClick(Control<QComboBox>(D(), "cmbCode"), Qt::Key_Escape);
        } else {
            D().close();
        }
        QVERIFY(!D().isVisible());
        QCOMPARE(D().result(), int(QDialog::Rejected));
    }

    // Blanks and capitals are taken exactly as typed; Enter in the text field accepts.
    void constantTakenAsTyped() {
        ShowActive();
        D().PresetElement(TElement{1, ""});
        Control<QComboBox>(D(), "cmbParameter")->setFocus();
        TypeText(Control<QComboBox>(D(), "cmbParameter")->lineEdit(), U("  На "));
        QTest::keyClick(Control<QComboBox>(D(), "cmbParameter")->lineEdit(), Qt::Key_Return);
        QVERIFY(!D().isVisible());
        QCOMPARE(D().result(), int(QDialog::Accepted));
        QCOMPARE(D().ParameterText(), W("  На "));
        QCOMPARE(D().CodeIndex(), 1);
    }

    // The dialog is never reset: an add shows what the previous showing left, also a cancelled one.
    void keepsItsStateBetweenShowings() {
        f_->AddTemplate({{1, "на"}});
        QString seen;
        bool textMode = false;
        f_->prompts.ExpectModal(false, [&](QDialog&) {
            seen = Control<QComboBox>(D(), "cmbParameter")->currentText();
            textMode = D().IsTextMode();
            FillElementDialog(D(), 0, U("ТП"));
        });
        Click(f_->main, "btnAddTemp");
        QCOMPARE(seen, U("на"));
        QVERIFY(textMode);
        f_->prompts.ExpectModal(true, [&](QDialog&) { seen = Control<QComboBox>(D(), "cmbParameter")->currentText(); });
        Click(f_->main, "btnAddTemp");
        QCOMPARE(seen, U("ТП"));
        QCOMPARE(f_->model.Command.Templates[0].Elements.back(), (TElement{0, W("ТП")}));
    }

    // After an edit of a constant the next add opens in text mode with that word.
    void editLeavesItsWord() {
        f_->AddTemplate({{0, "ВП"}, {1, "на"}});
        f_->prompts.ExpectModal(true, [](QDialog& d) { FillElementDialog(d, 1, U("под")); });
        f_->DoubleClickElement(1);
        bool textMode = false;
        QString seen;
        f_->prompts.ExpectModal(false, [&](QDialog&) {
            textMode = D().IsTextMode();
            seen = Control<QComboBox>(D(), "cmbParameter")->currentText();
        });
        Click(f_->main, "btnAddTemp");
        QVERIFY(textMode);
        QCOMPARE(seen, U("под"));
    }

    // An element with an unknown code (only a file can bring one): the dialog shows no code entry and
    // the text mode; accepted without a choice, the element keeps its code. A following add shows the
    // dialog as a constant, so that it makes only the codes the editor makes.
    void unknownCode() {
        f_->model.Command.Templates = {TTemplate{{{7, W("x")}}, {}}};
        f_->main.UpdateTemplatesList();
        f_->ClickTemplate(0);
        f_->prompts.ExpectModal(true, [this](QDialog&) {
            QCOMPARE(D().CodeIndex(), -1);
            QVERIFY(D().IsTextMode());
            QCOMPARE(Control<QComboBox>(D(), "cmbParameter")->currentText(), QStringLiteral("x"));
            Control<QComboBox>(D(), "cmbParameter")->setEditText(QStringLiteral("y"));
        });
        f_->DoubleClickElement(0);
        QCOMPARE(f_->model.Command.Templates[0].Elements[0], (TElement{7, "y"}));
        QCOMPARE(Control<QTableWidget>(f_->main, "lsvTemplate")->item(0, 0)->text(), QStringLiteral("07"));
        int codeShown = -2;
        f_->prompts.ExpectModal(true, [&](QDialog&) { codeShown = D().CodeIndex(); });
        Click(f_->main, "btnAddTemp");
        QCOMPARE(codeShown, 1);
        QCOMPARE(f_->model.Command.Templates[0].Elements[1], (TElement{1, "y"}));
    }

    // An object element whose case code matched none gets the empty parameter when accepted as it is.
    void objectWithoutCaseCode() {
        f_->model.Command.Templates = {TTemplate{{{0, W("XX")}}, {}}};
        f_->main.UpdateTemplatesList();
        f_->ClickTemplate(0);
        f_->prompts.ExpectModal(true);
        f_->DoubleClickElement(0);
        QCOMPARE(f_->model.Command.Templates[0].Elements[0], (TElement{0, ""}));
    }

    // An empty constant in the editor's add: refused, then typed and accepted (the scripted prompts let
    // the dialog refuse and the test go on with the still open dialog).
    void emptyConstantRefusedInTheEditor() {
        f_->prompts.ExpectModalSteps({{[](QDialog& d) { FillElementDialog(d, 1, QString()); }, true},
                                      {[](QDialog& d) { FillElementDialog(d, 1, U("на")); }, true}});
        f_->prompts.ExpectError();
        Click(f_->main, "Button1");
        QCOMPARE(Control<QListWidget>(f_->main, "lstTemplates")->item(0)->text(), U(" \"на\""));
    }

    // The real thing: TQtPrompts shows the dialog with exec(); the keyboard chooses the constant, an
    // empty Enter brings up the real message box, whose Enter puts the focus back into the parameter
    // box, then the word is typed and Enter accepts.
    void realModalDialogDrivenByTheKeyboard() {
        TQtPrompts real;
        auto windows = CreateWindows(real);
        TfrmMain& main = *windows->frmMain;
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QString message;
        bool stayedOpen = false;
        bool focusBack = false;
        bool finished = false;
        WhenModal<TfrmTemplateElement>([&](TfrmTemplateElement* dialog) {
            if (!QTest::qWaitForWindowActive(dialog)) {
                return;
            }

            const auto key = [](Qt::Key k) {
                if (QWidget* focus = QApplication::focusWidget()) {
                    QTest::keyClick(focus, k);
                }
            };
            key(Qt::Key_Down); // in cmbCode, which has the focus at the showing: "01 - константа"
            key(Qt::Key_Tab);  // into the parameter box
            WhenModal<QMessageBox>([&](QMessageBox* box) {
                message = box->text();
                QTest::keyClick(box, Qt::Key_Return);
            });
            key(Qt::Key_Return); // returns once the message box is closed
            stayedOpen = dialog->isVisible();
            focusBack = QTest::qWaitFor(
                [&] { return QApplication::focusWidget() == Control<QComboBox>(*dialog, "cmbParameter"); });
            if (!focusBack) {
                return;
            }
            TypeText(QApplication::focusWidget(), U("на"));
            key(Qt::Key_Return);
            finished = true;
        });
        // A safety net, so that a fault shows as a failure instead of a test that never ends.
        QTimer::singleShot(10000, [] {
            while (QWidget* modal = QApplication::activeModalWidget()) {
                modal->close();
            }
        });
        QTest::mouseClick(Control<QPushButton>(main, "Button1"),
                          Qt::LeftButton); // runs the dialog's exec() until it closes
        QVERIFY(finished);
        QCOMPARE(message, U("Параметр-константа не должен быть пуст!"));
        QVERIFY(stayedOpen);
        QVERIFY(focusBack);
        QCOMPARE(Control<QListWidget>(main, "lstTemplates")->item(0)->text(), U(" \"на\""));
        QCOMPARE(windows->Model.Command.Templates[0].Elements[0], (TElement{1, W("на")}));
        QVERIFY(!windows->frmTemplateElement->isVisible());
    }
};

QTEST_MAIN(TestTemplateElement)
#include "tst_template_element.moc"

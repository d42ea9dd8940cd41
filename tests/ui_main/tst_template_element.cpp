// The template element dialog on its own, through the editor that shows it, and once for real:
// shown modally by the real prompts and driven with the keyboard.
#include "main_fixture.h"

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

class TestTemplateElement final : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TMainFixture> f_;
    TfrmTemplateElement* d_ = nullptr;

    // Shows the dialog the way the scripted prompts do, without a nested loop, active for the keyboard.
    void ShowActive() {
        d_->show();
        d_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(d_));
    }

private slots:
    void init() {
        f_ = std::make_unique<TMainFixture>();
        d_ = &f_->element;
    }

    void cleanup() {
        QVERIFY2(f_->prompts.Problems().isEmpty(), qPrintable(f_->prompts.Problems().join(QLatin1Char('\n'))));
        d_->hide();
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        f_.reset();
    }

    void layoutAndInitialState() {
        QCOMPARE(d_->windowTitle(), U("Элемент шаблона"));
        QCOMPARE(d_->minimumSize(), QSize(257, 113));
        QCOMPARE(d_->maximumSize(), QSize(257, 113));
        QCOMPARE(d_->Label1->text(), U("Код:"));
        QCOMPARE(d_->Label1->pos(), QPoint(8, 8));
        QCOMPARE(d_->Label2->text(), U("Параметр"));
        QCOMPARE(d_->Label2->pos(), QPoint(8, 56));
        QCOMPARE(d_->cmbCode->geometry(), QRect(8, 24, 145, 21));
        QCOMPARE(d_->cmbParameter->geometry(), QRect(8, 72, 145, 21));
        QCOMPARE(d_->Button1->geometry(), QRect(176, 16, 75, 25));
        QCOMPARE(d_->Button2->geometry(), QRect(176, 48, 75, 25));
        QCOMPARE(d_->Button1->text(), U("Принять"));
        QCOMPARE(d_->Button2->text(), U("Закрыть"));
        QVERIFY(d_->Button1->isDefault());
        QCOMPARE(Entries(d_->cmbCode), (QStringList{U("00 - предмет"), U("01 - константа")}));
        QVERIFY(!d_->cmbCode->isEditable());
        QCOMPARE(d_->CodeIndex(), 0);
        QVERIFY(!d_->IsTextMode());
        QVERIFY(!d_->cmbParameter->isEditable());
        QCOMPARE(Entries(d_->cmbParameter), kCaseCodes);
        QCOMPARE(d_->cmbParameter->currentText(), U("ИП"));
        QList<QWidget*> chain;
        for (QWidget* w = d_->cmbCode; chain.size() < 4; w = w->nextInFocusChain()) {
            if (w->focusPolicy() & Qt::TabFocus) {
                chain << w;
            }
        }
        QCOMPARE(chain, (QList<QWidget*>{d_->cmbCode, d_->cmbParameter, d_->Button1, d_->Button2}));
    }

    // The user's choice of a code resets the parameter: "ИП" for an object, an empty text for a constant.
    void userChoiceOfTheCode() {
        ShowActive();
        QCOMPARE(QApplication::focusWidget(), d_->cmbCode);
        QTest::keyClick(d_->cmbCode, Qt::Key_Down);
        QCOMPARE(d_->CodeIndex(), 1);
        QVERIFY(d_->IsTextMode());
        QCOMPARE(d_->cmbParameter->currentText(), QString());
        QCOMPARE(d_->cmbParameter->count(), 0); // nothing to complete from, nothing to pop up
        QCOMPARE(d_->cmbParameter->completer(), nullptr);
        d_->cmbParameter->setFocus();
        TypeText(d_->cmbParameter->lineEdit(), U("И"));
        QCOMPARE(d_->cmbParameter->currentText(), U("И")); // not completed to "ИП"
        TypeText(d_->cmbParameter->lineEdit(), U("ā"));
        QCOMPARE(d_->cmbParameter->currentText(), U("И")); // outside the code page: refused
        QTest::keyClick(d_->cmbCode, Qt::Key_Up);
        QCOMPARE(d_->CodeIndex(), 0);
        QVERIFY(!d_->IsTextMode());
        QCOMPARE(Entries(d_->cmbParameter), kCaseCodes);
        QCOMPARE(d_->cmbParameter->currentText(), U("ИП"));
        // In list mode typing only chooses among the six codes.
        d_->cmbParameter->setFocus();
        QTest::keyClick(d_->cmbParameter, Qt::Key_Down);
        QCOMPARE(d_->cmbParameter->currentText(), U("РП"));
        QTest::keyClick(d_->cmbCode, Qt::Key_Down);
        QCOMPARE(d_->cmbParameter->currentText(), QString()); // the word typed before is gone
    }

    // A caller choosing the code entry does not run the dialog's reaction to a change of code.
    void callerChoiceRunsNoReaction() {
        d_->cmbParameter->setCurrentIndex(3);
        d_->cmbCode->setCurrentIndex(1);
        QVERIFY(!d_->IsTextMode());
        QCOMPARE(d_->cmbParameter->currentText(), U("ВП"));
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
        d_->PresetElement(TElement{static_cast<std::uint8_t>(code == 0 ? 1 : 0), W("ДП")});
        d_->PresetElement(TElement{static_cast<std::uint8_t>(code), ToCp1251(param)});
        QCOMPARE(d_->CodeIndex(), codeEntry);
        QCOMPARE(d_->IsTextMode(), textMode);
        QCOMPARE(d_->cmbParameter->currentText(), shown);
        QCOMPARE(d_->ParameterText(), ToCp1251(shown));
    }

    // Accepting an empty constant is refused with a message, the focus goes to the parameter box and the
    // dialog stays open; closing it instead asks nothing.
    void emptyConstantRefused() {
        ShowActive();
        d_->PresetElement(TElement{1, ""});
        f_->prompts.ExpectError();
        QTest::mouseClick(d_->Button1, Qt::LeftButton);
        QVERIFY(d_->isVisible());
        QCOMPARE(f_->prompts.Shown().back().Text, U("Параметр-константа не должен быть пуст!"));
        QCOMPARE(QApplication::focusWidget(), d_->cmbParameter);
        f_->prompts.ExpectError();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(d_->isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!d_->isVisible());
        QCOMPARE(d_->result(), int(QDialog::Rejected));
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
        d_->PresetElement(TElement{1, ""});
        if (how == 0) {
            QTest::mouseClick(d_->Button2, Qt::LeftButton);
        } else if (how == 1) {
            QTest::keyClick(d_->cmbCode, Qt::Key_Escape);
        } else {
            d_->close();
        }
        QVERIFY(!d_->isVisible());
        QCOMPARE(d_->result(), int(QDialog::Rejected));
    }

    // Blanks and capitals are taken exactly as typed; Enter in the text field accepts.
    void constantTakenAsTyped() {
        ShowActive();
        d_->PresetElement(TElement{1, ""});
        d_->cmbParameter->setFocus();
        TypeText(d_->cmbParameter->lineEdit(), U("  На "));
        QTest::keyClick(d_->cmbParameter->lineEdit(), Qt::Key_Return);
        QVERIFY(!d_->isVisible());
        QCOMPARE(d_->result(), int(QDialog::Accepted));
        QCOMPARE(d_->ParameterText(), W("  На "));
        QCOMPARE(d_->CodeIndex(), 1);
    }

    // The dialog is never reset: an add shows what the previous showing left, also a cancelled one.
    void keepsItsStateBetweenShowings() {
        f_->AddTemplate({{1, "на"}});
        QString seen;
        bool textMode = false;
        f_->prompts.ExpectModal(false, [&](QDialog&) {
            seen = d_->cmbParameter->currentText();
            textMode = d_->IsTextMode();
            FillElementDialog(*d_, 0, U("ТП"));
        });
        QTest::mouseClick(f_->main.btnAddTemp, Qt::LeftButton);
        QCOMPARE(seen, U("на"));
        QVERIFY(textMode);
        f_->prompts.ExpectModal(true, [&](QDialog&) { seen = d_->cmbParameter->currentText(); });
        QTest::mouseClick(f_->main.btnAddTemp, Qt::LeftButton);
        QCOMPARE(seen, U("ТП"));
        QCOMPARE(f_->model.Command.Templates[0].Elements.back(), (TElement{0, W("ТП")}));
    }

    // After an edit of a constant the next add opens in text mode with that word.
    void editLeavesItsWord() {
        f_->AddTemplate({{0, "ВП"}, {1, "на"}});
        f_->main.lsvTemplate->selectRow(1);
        f_->prompts.ExpectModal(true, [](QDialog& d) { FillElementDialog(d, 1, U("под")); });
        f_->main.lsvTemplateDblClick();
        bool textMode = false;
        QString seen;
        f_->prompts.ExpectModal(false, [&](QDialog&) {
            textMode = d_->IsTextMode();
            seen = d_->cmbParameter->currentText();
        });
        QTest::mouseClick(f_->main.btnAddTemp, Qt::LeftButton);
        QVERIFY(textMode);
        QCOMPARE(seen, U("под"));
    }

    // An element with an unknown code (only a file can bring one): the dialog shows no code entry and
    // the text mode; accepted without a choice, the element keeps its code. A following add shows the
    // dialog as a constant, so that it makes only the codes the editor makes.
    void unknownCode() {
        f_->model.Command.Templates = {TTemplate{{{7, W("x")}}, {}, {}}};
        f_->main.UpdateTemplatesList();
        f_->ClickTemplate(0);
        f_->prompts.ExpectModal(true, [this](QDialog&) {
            QCOMPARE(d_->CodeIndex(), -1);
            QVERIFY(d_->IsTextMode());
            QCOMPARE(d_->cmbParameter->currentText(), QStringLiteral("x"));
            d_->cmbParameter->setEditText(QStringLiteral("y"));
        });
        f_->main.lsvTemplateDblClick();
        QCOMPARE(f_->model.Command.Templates[0].Elements[0], (TElement{7, "y"}));
        QCOMPARE(f_->main.lsvTemplate->item(0, 0)->text(), QStringLiteral("07"));
        int codeShown = -2;
        f_->prompts.ExpectModal(true, [&](QDialog&) { codeShown = d_->CodeIndex(); });
        QTest::mouseClick(f_->main.btnAddTemp, Qt::LeftButton);
        QCOMPARE(codeShown, 1);
        QCOMPARE(f_->model.Command.Templates[0].Elements[1], (TElement{1, "y"}));
    }

    // An object element whose case code matched none gets the empty parameter when accepted as it is.
    void objectWithoutCaseCode() {
        f_->model.Command.Templates = {TTemplate{{{0, W("XX")}}, {}, {}}};
        f_->main.UpdateTemplatesList();
        f_->ClickTemplate(0);
        f_->prompts.ExpectModal(true);
        f_->main.lsvTemplateDblClick();
        QCOMPARE(f_->model.Command.Templates[0].Elements[0], (TElement{0, ""}));
    }

    // An empty constant in the editor's add: refused, then typed and accepted (the scripted prompts let
    // the dialog refuse and the test go on with the still open dialog).
    void emptyConstantRefusedInTheEditor() {
        f_->prompts.ExpectModalSteps({{[](QDialog& d) { FillElementDialog(d, 1, QString()); }, true},
                                      {[](QDialog& d) { FillElementDialog(d, 1, U("на")); }, true}});
        f_->prompts.ExpectError();
        QTest::mouseClick(f_->main.Button1, Qt::LeftButton);
        QCOMPARE(f_->main.lstTemplates->item(0)->text(), U(" \"на\""));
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
            focusBack = QTest::qWaitFor([&] { return QApplication::focusWidget() == dialog->cmbParameter; });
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
        QTest::mouseClick(main.Button1, Qt::LeftButton); // runs the dialog's exec() until it closes
        QVERIFY(finished);
        QCOMPARE(message, U("Параметр-константа не должен быть пуст!"));
        QVERIFY(stayedOpen);
        QVERIFY(focusBack);
        QCOMPARE(main.lstTemplates->item(0)->text(), U(" \"на\""));
        QCOMPARE(main.Model().Command.Templates[0].Elements[0], (TElement{1, W("на")}));
        QVERIFY(!windows->frmTemplateElement->isVisible());
    }
};

QTEST_MAIN(TestTemplateElement)
#include "tst_template_element.moc"

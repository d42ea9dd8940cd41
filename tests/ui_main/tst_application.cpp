// The top-level error handler: an exception that a command does not handle ends that command only.
#include "tests/ui_support/scripted_prompts.h"
#include "ui/application.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <stdexcept>

using namespace veltron;
using namespace veltron::testing;

// Handles no event at all.
class TRefusing final : public QObject {
public:
    bool event(QEvent* /*event*/) override { return false; }
};

class TestApplication final : public QObject {
    Q_OBJECT
public:
    explicit TestApplication(TScriptedPrompts& prompts) : prompts_(prompts) {}

private:
    TScriptedPrompts& prompts_;

private slots:
    void cleanup() {
        QVERIFY2(prompts_.Problems().isEmpty(), qPrintable(prompts_.Problems().join(QLatin1Char('\n'))));
        prompts_.Reset();
    }

    void exceptionFromACommandIsShownAndTheProgramGoesOn() {
        QWidget window;
        auto* failing = new QPushButton(QStringLiteral("fails"), &window);
        auto* working = new QPushButton(QStringLiteral("works"), &window);
        working->move(0, 40);
        int worked = 0;
        connect(failing, &QPushButton::clicked, [] { throw std::runtime_error("Не удалось: причина"); });
        connect(working, &QPushButton::clicked, [&] { ++worked; });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        prompts_.ExpectError();
        QTest::mouseClick(failing, Qt::LeftButton);
        QCOMPARE(prompts_.Shown().back().Text, QString::fromUtf8("Не удалось: причина"));

        QTest::mouseClick(working, Qt::LeftButton);
        QCOMPARE(worked, 1);
        prompts_.ExpectError(); // the same command again: shown again, not swallowed for good
        QTest::mouseClick(failing, Qt::LeftButton);
        QCOMPARE(prompts_.Shown().size(), std::size_t{2});
    }

    void anythingElseThrownIsShownToo() {
        QWidget window;
        auto* failing = new QPushButton(QStringLiteral("fails"), &window);
        connect(failing, &QPushButton::clicked, [] { throw 42; });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        prompts_.ExpectError();
        QTest::mouseClick(failing, Qt::LeftButton);
        QCOMPARE(prompts_.Shown().back().Text, QString::fromUtf8("Неизвестная ошибка"));
    }

    // Qt's own texts speak Russian: the standard buttons of message boxes, prompts and file dialogs.
    void standardButtonsAreRussian() {
        QVERIFY(static_cast<TApplication*>(qApp)->Translated());
        const auto caption = [](const QAbstractButton* button) { return button->text().remove(QLatin1Char('&')); };
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QCOMPARE(caption(box.button(QMessageBox::Yes)), QString::fromUtf8("Да"));
        QCOMPARE(caption(box.button(QMessageBox::No)), QString::fromUtf8("Нет"));
        QCOMPARE(caption(box.button(QMessageBox::Cancel)), QString::fromUtf8("Отмена"));
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        QVERIFY(buttons != nullptr);
        QCOMPARE(caption(buttons->button(QDialogButtonBox::Open)), QString::fromUtf8("Открыть"));
    }

    // Events delivered without a throw keep the receiver's own result.
    void normalDeliveryIsUnchanged() {
        TRefusing refusing;
        QEvent event(QEvent::User);
        QVERIFY(!QCoreApplication::sendEvent(&refusing, &event));
        QObject plain;
        QVERIFY(QCoreApplication::sendEvent(&plain, &event)); // QObject takes a user event as handled
    }
};

int main(int argc, char* argv[]) {
    TScriptedPrompts prompts;
    TApplication application(argc, argv, prompts);
    TestApplication test(prompts);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_application.moc"

// The main window: its controls, the check command with its report, the keyboard and the text.
#include "main_fixture.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTextBlock>
#include <memory>

using namespace veltron;
using namespace veltron::testing;

namespace {

QStringList PaneLines(const TfrmMain& main) {
    QStringList lines;
    for (QTextBlock block = main.rchReport->document()->begin(); block.isValid(); block = block.next()) {
        lines << block.text();
    }
    return lines;
}

template <class T> T* Find(QWidget& window, const char* name) {
    auto* widget = window.findChild<T*>(QString::fromLatin1(name));
    if (widget == nullptr) {
        qWarning("no control %s", name);
    }
    return widget;
}

} // namespace

class TestMainWindow final : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TMainFixture> f_;

    void ShowActive() {
        f_->main.show();
        f_->main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f_->main));
    }

private slots:
    void init() { f_ = std::make_unique<TMainFixture>(); }

    void cleanup() {
        QVERIFY2(f_->prompts.Problems().isEmpty(), qPrintable(f_->prompts.Problems().join(QLatin1Char('\n'))));
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        f_.reset();
    }

    void windowAndModel() {
        TfrmMain& main = f_->main;
        QCOMPARE(main.windowTitle(), U("Вельтрон [v0.1 alpha prerelease 2]"));
        QCOMPARE(main.minimumSize(), QSize(528, 393));
        QCOMPARE(main.maximumSize(), QSize(528, 393));
        QVERIFY(!(main.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(main.windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(f_->model.Command.Verbs.empty());
        QVERIFY(f_->model.Command.Templates.empty());
        QVERIFY(f_->model.ItemList.empty());
        // The other three windows exist, hidden.
        QVERIFY(f_->windows->frmDictionary && !f_->windows->frmDictionary->isVisible());
        QVERIFY(f_->windows->frmItem && !f_->windows->frmItem->isVisible());
        QVERIFY(!f_->element.isVisible());
    }

    void controls_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QRect>("place");
        QTest::addColumn<bool>("enabled");
        const auto row = [](const char* name, const char* parent, const char* caption, QRect place, bool on = true) {
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(parent) << U(caption) << place
                                << on;
        };
        row("GroupBox1", "frmMain", "Шаблоны", {8, 8, 233, 161});
        row("lstTemplates", "GroupBox1", "", {8, 24, 129, 121});
        row("Button1", "GroupBox1", "Добавить", {144, 24, 75, 25});
        row("btnDelTemp", "GroupBox1", "Удалить", {144, 56, 75, 25}, false);
        row("btnTempUp", "GroupBox1", "Вверх", {144, 88, 75, 25}, false);
        row("btnTempDown", "GroupBox1", "Вниз", {144, 120, 75, 25}, false);
        row("grbTemplate", "frmMain", "Шаблон", {248, 8, 273, 161});
        row("lsvTemplate", "grbTemplate", "", {8, 24, 170, 121});
        row("btnAddTemp", "grbTemplate", "Добавить", {184, 24, 75, 25});
        row("btnDelTempEl", "grbTemplate", "Удалить", {184, 56, 75, 25}, false);
        row("btnTempElUp", "grbTemplate", "Вверх", {184, 88, 75, 25}, false);
        row("btnTempElDown", "grbTemplate", "Вниз", {184, 120, 75, 25}, false);
        row("btnSaveTemp", "frmMain", "Сохранить шаблоны...", {200, 176, 155, 25}, false);
        row("Button12", "frmMain", "Загрузить шаблоны...", {368, 176, 155, 25});
        row("Bevel1", "frmMain", "", {8, 208, 513, 2});
        row("lbePhrase", "frmMain", "", {8, 232, 345, 21});
        row("Button5", "frmMain", "Проверить", {360, 232, 75, 25});
        row("Button10", "frmMain", "Словарь...", {440, 232, 75, 25});
        row("GroupBox2", "frmMain", "Результат", {8, 264, 513, 121});
    }

    void controls() {
        QFETCH(QString, name);
        QFETCH(QString, parent);
        QFETCH(QString, caption);
        QFETCH(QRect, place);
        QFETCH(bool, enabled);
        auto* widget = f_->main.findChild<QWidget*>(name);
        QVERIFY2(widget != nullptr, qPrintable(name));
        QCOMPARE(widget->parentWidget()->objectName(), parent);
        QCOMPARE(widget->geometry(), place);
        QCOMPARE(widget->isEnabled(), enabled);
        if (auto* button = qobject_cast<QPushButton*>(widget)) {
            QCOMPARE(button->text(), caption);
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            QCOMPARE(group->title(), caption);
        }
    }

    void membersAreTheNamedControls() {
        TfrmMain& m = f_->main;
        QCOMPARE(Find<QListWidget>(m, "lstTemplates"), m.lstTemplates);
        QCOMPARE(Find<QTableWidget>(m, "lsvTemplate"), m.lsvTemplate);
        QCOMPARE(Find<QLineEdit>(m, "lbePhrase"), m.lbePhrase);
        QCOMPARE(Find<QPlainTextEdit>(m, "rchReport"), m.rchReport);
        QCOMPARE(Find<QPushButton>(m, "btnSaveTemp"), m.btnSaveTemp);
        QCOMPARE(Find<QFileDialog>(m, "dlgSave"), m.dlgSave);
        QCOMPARE(Find<QFileDialog>(m, "dlgOpen"), m.dlgOpen);
        QCOMPARE(m.objectName(), QStringLiteral("frmMain"));
        QCOMPARE(f_->element.objectName(), QStringLiteral("frmTemplateElement"));
    }

    void initialState() {
        ShowActive();
        QVERIFY(!f_->main.grbTemplate->isVisible());
        QCOMPARE(QApplication::focusWidget(), f_->main.lbePhrase);
        QCOMPARE(f_->main.lbePhraseLabel->text(), U("Фраза"));
        QCOMPARE(f_->main.lbePhraseLabel->geometry().bottom() + 1 + 3, f_->main.lbePhrase->y());
        QCOMPARE(f_->main.lbePhraseLabel->x(), 8);
        QVERIFY(f_->main.Button5->isDefault());
    }

    // With the standard font in place of Verdana every caption still fits its control.
    void noCaptionIsCut() {
        QList<QWidget*> windows = {&f_->main, &f_->element};
        for (QWidget* window : windows) {
            for (auto* button : window->findChildren<QPushButton*>()) {
                if (button->window() != window) {
                    continue; // inside a file dialog
                }
                QStyleOptionButton option;
                option.initFrom(button);
                const QStyle* style = button->style();
                const int margins = style->pixelMetric(QStyle::PM_ButtonMargin, &option, button) +
                                    2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, button);
                const QFontMetrics fm(button->font());
                QVERIFY2(fm.horizontalAdvance(button->text()) + margins <= button->width(),
                         qPrintable(button->objectName()));
                QVERIFY2(fm.height() + margins <= button->height(), qPrintable(button->objectName()));
            }
            for (auto* label : window->findChildren<QLabel*>()) {
                if (label->window() != window) {
                    continue;
                }
                QVERIFY2(label->sizeHint().width() <= label->width() && label->sizeHint().height() <= label->height(),
                         qPrintable(label->objectName()));
            }
            for (auto* group : window->findChildren<QGroupBox*>()) {
                QVERIFY2(QFontMetrics(group->font()).horizontalAdvance(group->title()) + 16 <= group->width(),
                         qPrintable(group->objectName()));
            }
            for (auto* combo : window->findChildren<QComboBox*>()) {
                if (combo->window() != window) {
                    continue; // inside a file dialog
                }
                QVERIFY2(combo->sizeHint().width() <= combo->width(), qPrintable(combo->objectName()));
            }
        }
    }

    void reportPane() {
        QPlainTextEdit* pane = f_->main.rchReport;
        QVERIFY(pane->isReadOnly());
        QCOMPARE(pane->frameShape(), QFrame::NoFrame);
        QCOMPARE(pane->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(pane->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QCOMPARE(pane->palette().color(QPalette::Text), QColor(0, 0, 128));
        QCOMPARE(pane->palette().color(QPalette::Base), f_->main.palette().color(QPalette::Window));
        QVERIFY(pane->toPlainText().isEmpty());
        // It fills its group box, below the caption.
        f_->main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f_->main));
        const QRect inside = pane->geometry();
        QVERIFY(inside.top() > 0 && inside.bottom() < f_->main.GroupBox2->height() - 1);
        QVERIFY(inside.width() >= f_->main.GroupBox2->width() - 6);
    }

    // Every call is one line, empty ones too, also the first; the text is Windows-1251.
    void reportAppendsLines() {
        f_->main.Report("");
        f_->main.Report(W("№1 \"ключ\""));
        f_->main.Report("");
        QCOMPARE(PaneLines(f_->main), (QStringList{QString(), U("№1 \"ключ\""), QString()}));
    }

    void enterInThePhraseBoxRunsTheCheck() {
        ShowActive();
        TypeText(f_->main.lbePhrase, U("открыть"));
        QTest::keyClick(f_->main.lbePhrase, Qt::Key_Return);
        QCOMPARE(PaneLines(f_->main), QStringList{U("ОШИБКА: Нет глаголов в словаре!")});
        f_->main.rchReport->clear();
        QTest::keyClick(f_->main.lbePhrase, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(PaneLines(f_->main), QStringList{U("ОШИБКА: Нет глаголов в словаре!")});
    }

    // Enter in a control that does not take it (the templates list) presses the default button too,
    // while a focused button takes Enter for itself.
    void enterElsewhere() {
        ShowActive();
        f_->main.lstTemplates->setFocus();
        QTest::keyClick(f_->main.lstTemplates, Qt::Key_Return);
        QCOMPARE(PaneLines(f_->main), QStringList{U("ОШИБКА: Нет глаголов в словаре!")});
        f_->main.rchReport->clear();
        f_->prompts.ExpectModal(false);
        f_->main.Button10->setFocus();
        QTest::keyClick(f_->main.Button10, Qt::Key_Return);
        QVERIFY(f_->prompts.Done());
    }

    void focusAndSelectionAfterTheCheck() {
        ShowActive();
        SetExampleVerbs(f_->model);
        f_->main.lbePhrase->setText(U("открыть ключ"));
        QTest::mouseClick(f_->main.Button5, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), f_->main.lbePhrase);
        QCOMPARE(f_->main.lbePhrase->selectedText(), U("открыть ключ"));
        QCOMPARE(f_->main.lbePhrase->text(), U("открыть ключ"));
        // Typing now replaces the old phrase.
        TypeText(f_->main.lbePhrase, U("отопри"));
        QCOMPARE(f_->main.lbePhrase->text(), U("отопри"));
    }

    void secondCheckEmptiesThePaneFirst() {
        SetExampleVerbs(f_->model);
        f_->main.lbePhrase->setText(U("взять"));
        f_->main.Button5Click();
        const QStringList first = PaneLines(f_->main);
        QCOMPARE(first.size(), 6);
        QCOMPARE(first.last(), U("Глагол не найден в списке синонимов!"));
        f_->main.Button5Click();
        QCOMPARE(PaneLines(f_->main), first);
    }

    void emptyPhraseRightAfterStart() {
        f_->main.Report(W("старое"));
        f_->main.Button5Click();
        QCOMPARE(PaneLines(f_->main), QStringList{U("ОШИБКА: Нет глаголов в словаре!")});
    }

    void workedExample() {
        SetExampleVerbs(f_->model);
        SetExampleDictionary(f_->model);
        SetExampleTemplates(f_->model);
        ShowActive();
        TypeText(f_->main.lbePhrase, U(kExamplePhrase));
        QCOMPARE(ToCp1251(f_->main.lbePhrase->text()), W(kExamplePhrase));
        QTest::keyClick(f_->main.lbePhrase, Qt::Key_Return);
        const QStringList lines = PaneLines(f_->main);
        QCOMPARE(lines.size(), 37);
        QCOMPARE(lines.mid(0, 35), ExampleReport());
        QCOMPARE(f_->model.Command.Parameters, (std::vector<std::size_t>{1, 1}));
        QCOMPARE(f_->main.lbePhrase->text(), U(kExamplePhrase));
    }

    // Characters the code page cannot hold cannot be typed or pasted; its own characters can.
    void phraseBoxHoldsWindows1251Only() {
        ShowActive();
        TypeText(f_->main.lbePhrase, U("Ёлка №5 «ы»"));
        TypeText(f_->main.lbePhrase, U("ā中"));
        QCOMPARE(f_->main.lbePhrase->text(), U("Ёлка №5 «ы»"));
        QCOMPARE(ToCp1251(f_->main.lbePhrase->text()), W("Ёлка №5 «ы»"));
        f_->main.lbePhrase->clear();
        f_->main.lbePhrase->insert(U("дом ā"));
        QCOMPARE(f_->main.lbePhrase->text(), QString());
    }

    void tabOrder() {
        TfrmMain& m = f_->main;
        const QList<QWidget*> expected = {m.lstTemplates,  m.Button1,    m.btnDelTemp,   m.btnTempUp,
                                          m.btnTempDown,   m.lbePhrase,  m.Button5,      m.rchReport,
                                          m.lsvTemplate,   m.btnAddTemp, m.btnDelTempEl, m.btnTempElUp,
                                          m.btnTempElDown, m.Button10,   m.btnSaveTemp,  m.Button12};
        QList<QWidget*> chain;
        QWidget* w = m.lstTemplates;
        do {
            if (expected.contains(w)) {
                chain << w;
            }
            w = w->nextInFocusChain();
        } while (w != m.lstTemplates && chain.size() < 100);
        QCOMPARE(chain, expected);
    }

    // The dictionary window is shown modally; closing it changes nothing here.
    void dictionaryButton() {
        f_->main.Report(W("отчёт"));
        f_->prompts.ExpectModal(false, [this](QDialog&) { f_->model.Command.Verbs.push_back(W("взять")); });
        QTest::mouseClick(f_->main.Button10, Qt::LeftButton);
        QCOMPARE(f_->prompts.Shown().back().Text, QStringLiteral("frmDictionary"));
        QVERIFY(!f_->main.btnSaveTemp->isEnabled());
        QCOMPARE(PaneLines(f_->main), QStringList{U("отчёт")});
    }

    // Template editing leaves the report of the last check alone.
    void editingLeavesTheReport() {
        f_->main.Button5Click();
        f_->AddTemplate({{0, "ВП"}});
        QTest::mouseClick(f_->main.btnDelTemp, Qt::LeftButton);
        QCOMPARE(PaneLines(f_->main), QStringList{U("ОШИБКА: Нет глаголов в словаре!")});
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"

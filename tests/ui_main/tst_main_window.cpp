// The main window: its controls, the check command with its report, the keyboard and the text.
#include "tests/ui_main/main_fixture.h"

#include <QClipboard>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTest>
#include <QTextBlock>
#include <cstdlib>
#include <memory>

using namespace veltron;
using namespace veltron::testing;

namespace {

// Reading the document block by block keeps empty lines, so a report can be compared line by line
// and its lines counted. A text document has at least one block even when nothing was written, so
// an untouched pane and a pane with a single empty line both give one empty string here.
QStringList PaneLines(const TfrmMain& main) {
    QStringList lines;
    for (QTextBlock block = Control<QPlainTextEdit>(main, "rchReport")->document()->begin(); block.isValid();
         block = block.next()) {
        lines << block.text();
    }
    return lines;
}

} // namespace

// The cases reach the windows, the model and the queued dialog answers through f_, and they count
// on finding these as they are at program start: reportAppendsLines expects exactly the lines of
// its own three calls, and windowAndModel expects an empty model. A new case should therefore
// build what it needs itself and not lean on an earlier one.
class TestMainWindow final : public TMainWindowTest {
    Q_OBJECT

    void ShowActive() {
        // Cases that ask for the focus widget or send keys need the window active, not just
        // visible: QApplication::focusWidget() names a widget only in the active window.
        // Activation is up to the window system and comes later, hence the wait.
        f_->main.show();
        f_->main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f_->main));
    }

private slots:
    void windowAndModel() {
        TfrmMain& main = f_->main;
        QCOMPARE(main.windowTitle(), U("Вельтрон [v0.1 alpha prerelease 2]"));
        QCOMPARE(main.minimumSize(), QSize(528, 393));
        // Equal minimum and maximum sizes keep the window from being resized, which lets
        // controls_data use fixed rectangles. GroupBox2, for example, ends at 264 + 121 = 385,
        // which leaves 8 of the 393 pixels below it.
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
        // The name serves both as the row's tag and as the object name to look up. Each rectangle
        // is relative to the named parent, not to the window, because QWidget::geometry() is. The
        // last argument defaults to enabled, so only the controls that start disabled spell it
        // out.
        const auto row = [](const char* name, const char* parent, const char* caption, QRect place, bool on = true) {
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(parent) << U(caption) << place
                                << on;
        };
        row("GroupBox1", "frmMain", "Шаблоны", {8, 8, 233, 161});
        row("lstTemplates", "GroupBox1", "", {8, 24, 129, 121});
        row("Button1", "GroupBox1", "Добавить", {144, 24, 75, 25});
        // Deleting and moving need a selected template, and there is none at the start, so these
        // buttons begin disabled. Button1 adds a template and needs no selection.
        row("btnDelTemp", "GroupBox1", "Удалить", {144, 56, 75, 25}, false);
        row("btnTempUp", "GroupBox1", "Вверх", {144, 88, 75, 25}, false);
        row("btnTempDown", "GroupBox1", "Вниз", {144, 120, 75, 25}, false);
        row("grbTemplate", "frmMain", "Шаблон", {248, 8, 273, 161});
        row("lsvTemplate", "grbTemplate", "", {8, 24, 170, 121});
        // This button counts as enabled although initialState finds its group box hidden: hiding a
        // parent does not disable its children, so the enabled state can be compared without
        // showing anything.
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
        // findChild searches the whole tree below the main window, so it also finds controls
        // inside the group boxes. That is why the parent is compared separately: a control placed
        // in the wrong box would still be found.
        auto* widget = f_->main.findChild<QWidget*>(name);
        QVERIFY2(widget != nullptr, qPrintable(name));
        QCOMPARE(widget->parentWidget()->objectName(), parent);
        QCOMPARE(widget->geometry(), place);
        QCOMPARE(widget->isEnabled(), enabled);
        // Only push buttons and group boxes have their caption compared. For lists, the edit and
        // the bevel the caption column is empty and goes unused.
        if (auto* button = qobject_cast<QPushButton*>(widget)) {
            QCOMPARE(button->text(), caption);
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            QCOMPARE(group->title(), caption);
        }
    }

    // The tests reach every control by its name (Control stops the test program when a name is
    // missing or names another kind), so each name must be there, once in its window.
    void controlsAreFoundByTheirNames() {
        const TfrmMain& m = f_->main;
        QCOMPARE(m.objectName(), QStringLiteral("frmMain"));
        QCOMPARE(f_->element.objectName(), QStringLiteral("frmTemplateElement"));
        Control<QListWidget>(m, "lstTemplates");
        Control<QTableWidget>(m, "lsvTemplate");
        Control<QLineEdit>(m, "lbePhrase");
        Control<QPlainTextEdit>(m, "rchReport");
        Control<QFileDialog>(m, "dlgSave");
        Control<QFileDialog>(m, "dlgOpen");
        Control<QComboBox>(f_->element, "cmbCode");
        Control<QComboBox>(f_->element, "cmbParameter");
        const QList<const QWidget*> windows = {&m, &f_->element, f_->windows->frmDictionary.get(),
                                               f_->windows->frmItem.get()};
        for (const QWidget* window : windows) {
            QStringList names;
            for (const QWidget* control : window->findChildren<QWidget*>()) {
                // findChildren also goes down into child windows such as the two file dialogs,
                // whose controls have names of their own, so only controls whose window() is the
                // one examined are kept. The list of prefixes then leaves out Qt's inner widgets,
                // such as the viewports of the views, which carry the same name in each view.
                if (control->window() == window &&
                    control->objectName().contains(QRegularExpression(QStringLiteral(
                        "^(lst|lsv|lbe|btn|cmb|tbc|stt|grb|rch|chb|dlg|Button|GroupBox|Label|Bevel|SpeedButton)")))) {
                    names << control->objectName();
                }
            }
            names.sort();
            // A set drops repeats, so the sizes differ as soon as one name occurs twice. With two
            // controls of the same name, findChild would return just one of them and a test could
            // press the wrong one without noticing.
            QCOMPARE(names.size(), QSet<QString>(names.begin(), names.end()).size());
        }
    }

    // Each dialog opens in the middle of the screen, frame included, on every showing, also after the
    // user moved it away the last time.
    void dialogsCentredOnEveryShowing_data() {
        QTest::addColumn<QString>("dialog");
        QTest::newRow("dictionary window") << QStringLiteral("frmDictionary");
        QTest::newRow("item dialog") << QStringLiteral("frmItem");
        QTest::newRow("element dialog") << QStringLiteral("frmTemplateElement");
        QTest::newRow("declension prompt") << QStringLiteral("frmDeclension");
    }
    void dialogsCentredOnEveryShowing() {
        QFETCH(QString, dialog);
        f_->main.show();
        QWidget* window = nullptr;
        // The casts give the braced list one element type. The loop keeps the window whose object
        // name matches the row and leaves the pointer null when none does, which the check after
        // it reports.
        for (QWidget* shown : {static_cast<QWidget*>(f_->windows->frmDictionary.get()),
                               static_cast<QWidget*>(f_->windows->frmItem.get()), static_cast<QWidget*>(&f_->element),
                               static_cast<QWidget*>(f_->windows->frmDeclension.get())}) {
            window = shown->objectName() == dialog ? shown : window;
        }
        QVERIFY(window != nullptr);
        const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
        // The second pass starts from the corner to which the first one moved the window, so
        // centring done only on the first showing would fail here.
        for (int showing = 0; showing < 2; ++showing) {
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window));
            // The frame geometry includes the title bar and borders. QRect::center() rounds down,
            // so a window of odd size may be off by one; the Manhattan length allows one pixel in
            // all, so an offset of (1, 0) passes and (1, 1), with length 2, does not.
            QVERIFY2((window->frameGeometry().center() - centre).manhattanLength() <= 1,
                     qPrintable(QStringLiteral("showing %1").arg(showing)));
            window->move(3, 5); // the user drags it away
            // Calling show() on a visible window does nothing, so the window must be hidden for
            // the next pass to count as a new showing.
            window->hide();
        }
    }

    void initialState() {
        ShowActive();
        // The window has to be shown before this check: isVisible() is false for every child of a
        // window that is not shown, so the result would say nothing about the group box itself.
        QVERIFY(!Control<QGroupBox>(f_->main, "grbTemplate")->isVisible());
        QCOMPARE(QApplication::focusWidget(), Control<QLineEdit>(f_->main, "lbePhrase"));
        QCOMPARE(Control<QLabel>(f_->main, "lbePhraseLabel")->text(), U("Фраза"));
        // QRect::bottom() is the last row inside the rectangle, so adding 1 gives the first row
        // below the label, and 3 more is the gap. With the edit at y = 232 the label's bottom must
        // be 228.
        QCOMPARE(Control<QLabel>(f_->main, "lbePhraseLabel")->geometry().bottom() + 1 + 3,
                 Control<QLineEdit>(f_->main, "lbePhrase")->y());
        QCOMPARE(Control<QLabel>(f_->main, "lbePhraseLabel")->x(), 8);
        QVERIFY(Control<QPushButton>(f_->main, "Button5")->isDefault());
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
                // The button margin covers both sides together and counts once, as in Qt's common
                // style, while the frame width is for one side and is doubled. With a margin of 6
                // and a frame of 2, say, a text 60 pixels wide needs 70 and fits a button of 75.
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
                // With the default size policy a combo box's size hint is wide enough for its
                // longest item, so this covers every entry of the list and not just the one shown.
                QVERIFY2(combo->sizeHint().width() <= combo->width(), qPrintable(combo->objectName()));
            }
        }
    }

    void reportPane() {
        QPlainTextEdit* pane = Control<QPlainTextEdit>(f_->main, "rchReport");
        QVERIFY(pane->isReadOnly());
        QCOMPARE(pane->frameShape(), QFrame::NoFrame);
        QCOMPARE(pane->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(pane->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QCOMPARE(pane->palette().color(QPalette::Text), QColor(0, 0, 128));
        QCOMPARE(pane->palette().color(QPalette::Base), f_->main.palette().color(QPalette::Window));
        QVERIFY(pane->toPlainText().isEmpty());
        // It fills its group box, below the caption.
        f_->main.show();
        // The pane's place is read only after the window is exposed, since a layout may not have
        // been applied before the first showing.
        QVERIFY(QTest::qWaitForWindowExposed(&f_->main));
        const QRect inside = pane->geometry();
        // bottom() is the pane's last row and height() - 1 the last row of the box, so the strict
        // comparison leaves at least one row for the frame. Across, the pane may fall short by 6
        // pixels in total: at least 507 of the 513.
        QVERIFY(inside.top() > 0 && inside.bottom() < Control<QGroupBox>(f_->main, "GroupBox2")->height() - 1);
        QVERIFY(inside.width() >= Control<QGroupBox>(f_->main, "GroupBox2")->width() - 6);
    }

    // The report pane shows no caret, yet its text can be selected with the keyboard and copied.
    void reportPaneHasNoCaretButCopies() {
        ShowActive();
        f_->main.Report(W("Анализ завершён"));
        auto* pane = Control<QPlainTextEdit>(f_->main, "rchReport");
        // A cursor width of 0 hides the caret but leaves the text cursor working, which Ctrl+A and
        // Ctrl+C below depend on.
        QCOMPARE(pane->cursorWidth(), 0);
        pane->setFocus();
        QTest::keyClick(pane, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(pane, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), U("Анализ завершён"));
        QVERIFY(pane->isReadOnly());
    }

    // A list reached by the keyboard shows it with its frame, also when it has no current row.
    void listsShowTheFocus_data() {
        QTest::addColumn<bool>("dictionary");
        QTest::addColumn<QString>("list");
        // The second value is the object name of the view, and the first one tells which window
        // holds it. Plain literals suit a QString column because QTestData turns char pointers
        // into QString.
        QTest::newRow("templates") << false << "lstTemplates";
        QTest::newRow("elements") << false << "lsvTemplate";
        QTest::newRow("objects") << true << "lstItems";
        QTest::newRow("verb forms") << true << "lstVerbs";
    }
    void listsShowTheFocus() {
        QFETCH(bool, dictionary);
        QFETCH(QString, list);
        f_->main.show();
        // The element list sits in grbTemplate, which is hidden while there are no templates, and
        // a hidden widget cannot take the focus. Adding a template brings it up for the "elements"
        // row.
        f_->AddTemplate({{0, "ВП"}});
        QWidget& window = dictionary ? static_cast<QWidget&>(*f_->windows->frmDictionary) : f_->main;
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The base class QAbstractItemView fits both the list widgets and the table, so one lookup
        // serves all four rows.
        auto* view = Control<QAbstractItemView>(window, list.toLatin1().constData());
        const QColor mark = view->palette().color(QPalette::Active, QPalette::Highlight);
        // One pixel on the left edge, halfway down, stands for the frame. The view is grabbed anew
        // on each call, so the same lambda gives the colour before and after the focus moves.
        const auto frameColour = [view] { return view->grab().toImage().pixelColor(0, view->height() / 2); };
        // The focus is first put on a button so that the frame is also seen unmarked. Without this
        // step a frame that always had the highlight colour would pass.
        Control<QWidget>(window, dictionary ? "Button7" : "Button5")->setFocus();
        QVERIFY(frameColour() != mark);
        view->setFocus(Qt::TabFocusReason);
        QCOMPARE(frameColour(), mark);
        if (dictionary) {
            window.hide();
        }
    }

    // Every call is one line, empty ones too, also the first; the text is Windows-1251.
    void reportAppendsLines() {
        // Three calls must give three blocks. After the first, empty call the document looks
        // untouched, so a pane that asked only whether it has text yet would put the second call
        // on the first line and end with two.
        f_->main.Report("");
        f_->main.Report(W("№1 \"ключ\""));
        f_->main.Report("");
        QCOMPARE(PaneLines(f_->main), (QStringList{QString(), U("№1 \"ключ\""), QString()}));
    }

    void enterInThePhraseBoxRunsTheCheck() {
        ShowActive();
        TypeText(Control<QLineEdit>(f_->main, "lbePhrase"), U("открыть"));
        QTest::keyClick(Control<QLineEdit>(f_->main, "lbePhrase"), Qt::Key_Return);
        QCOMPARE(PaneLines(f_->main), QStringList{U("ОШИБКА: Нет глаголов в словаре!")});
        // The same message is expected from both keys, so the pane is emptied in between: the line
        // found afterwards can only come from the second key. Return and the keypad's Enter are
        // different key codes in Qt and are tried separately.
        Control<QPlainTextEdit>(f_->main, "rchReport")->clear();
        QTest::keyClick(Control<QLineEdit>(f_->main, "lbePhrase"), Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(PaneLines(f_->main), QStringList{U("ОШИБКА: Нет глаголов в словаре!")});
    }

    // Enter in a control that does not take it (the templates list) presses the default button too,
    // while a focused button takes Enter for itself.
    void enterElsewhere() {
        ShowActive();
        Control<QListWidget>(f_->main, "lstTemplates")->setFocus();
        QTest::keyClick(Control<QListWidget>(f_->main, "lstTemplates"), Qt::Key_Return);
        QCOMPARE(PaneLines(f_->main), QStringList{U("ОШИБКА: Нет глаголов в словаре!")});
        Control<QPlainTextEdit>(f_->main, "rchReport")->clear();
        // The answer has to be queued before the key is sent. A modal dialog runs its own event
        // loop inside keyClick, so nothing after that call runs until the dialog has closed.
        f_->prompts.ExpectModal(false);
        Control<QPushButton>(f_->main, "Button10")->setFocus();
        QTest::keyClick(Control<QPushButton>(f_->main, "Button10"), Qt::Key_Return);
        QVERIFY(f_->prompts.Done());
    }

    void focusAndSelectionAfterTheCheck() {
        ShowActive();
        // Without verbs the check stops at its "no verbs" message. The example verbs take it
        // further, so the focus and the selection are tested after a fuller run.
        SetExampleVerbs(f_->model);
        Control<QLineEdit>(f_->main, "lbePhrase")->setText(U("открыть ключ"));
        Click(f_->main, "Button5");
        QCOMPARE(QApplication::focusWidget(), Control<QLineEdit>(f_->main, "lbePhrase"));
        QCOMPARE(Control<QLineEdit>(f_->main, "lbePhrase")->selectedText(), U("открыть ключ"));
        QCOMPARE(Control<QLineEdit>(f_->main, "lbePhrase")->text(), U("открыть ключ"));
        // Typing now replaces the old phrase.
        TypeText(Control<QLineEdit>(f_->main, "lbePhrase"), U("отопри"));
        QCOMPARE(Control<QLineEdit>(f_->main, "lbePhrase")->text(), U("отопри"));
    }

    void secondCheckEmptiesThePaneFirst() {
        SetExampleVerbs(f_->model);
        Control<QLineEdit>(f_->main, "lbePhrase")->setText(U("взять"));
        Click(f_->main, "Button5");
        const QStringList first = PaneLines(f_->main);
        QCOMPARE(first.size(), 6);
        QCOMPARE(first.last(), U("Глагол не найден в списке синонимов!"));
        // If the check only appended, the second run would leave 12 lines, the first six twice.
        // Equality with the first report shows that the pane was emptied and that the same phrase
        // gives the same result again.
        Click(f_->main, "Button5");
        QCOMPARE(PaneLines(f_->main), first);
    }

    // Both the phrase and the dictionary are empty here. The message about missing verbs is the
    // only line expected, so that test comes first, and the old line must be gone even though the
    // check ended at once.
    void emptyPhraseRightAfterStart() {
        f_->main.Report(W("старое"));
        Click(f_->main, "Button5");
        QCOMPARE(PaneLines(f_->main), QStringList{U("ОШИБКА: Нет глаголов в словаре!")});
    }

    void workedExample() {
        SetExampleVerbs(f_->model);
        SetExampleDictionary(f_->model);
        SetExampleTemplates(f_->model);
        ShowActive();
        TypeText(Control<QLineEdit>(f_->main, "lbePhrase"), U(kExamplePhrase));
        // The phrase is also compared in Windows-1251, the code page of the report and the model's
        // strings, to show that nothing was lost between typing and the check.
        QCOMPARE(ToCp1251(Control<QLineEdit>(f_->main, "lbePhrase")->text()), W(kExamplePhrase));
        QTest::keyClick(Control<QLineEdit>(f_->main, "lbePhrase"), Qt::Key_Return);
        const QStringList lines = PaneLines(f_->main);
        // The report has 37 lines, of which the first 35 are compared with the expected text; the
        // two at the end are only counted.
        QCOMPARE(lines.size(), 37);
        QCOMPARE(lines.mid(0, 35), ExampleReport());
        QCOMPARE(f_->model.Command.Parameters, (std::vector<std::size_t>{1, 1}));
        QCOMPARE(Control<QLineEdit>(f_->main, "lbePhrase")->text(), U(kExamplePhrase));
    }

    // Characters the code page cannot hold are left out, typed or pasted, and a notice at the edit
    // names them; everything else of a pasted text is kept, the cursor after it.
    void refusedCharactersAreLeftOutWithANotice_data() {
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("named"); // empty: no notice
        QTest::newRow("the code page's own characters")
            << true << U("Ёлка №5 «ы» €") << U("Ёлка №5 «ы» €") << QString();
        QTest::newRow("a phrase with a Chinese character")
            << true << U("открыть 中 сундук") << U("открыть  сундук") << U("中");
        // In a QString this character takes two code units, a surrogate pair. Both halves must be
        // left out together and named as one character.
        QTest::newRow("a character beyond 16 bits") << true << U("ключ😀") << U("ключ") << U("😀");
        QTest::newRow("several, each named once") << true << U("āā中") << QString() << U("ā 中");
        QTest::newRow("typed") << false << U("дā") << U("д") << U("ā");
    }
    void refusedCharactersAreLeftOutWithANotice() {
        QFETCH(bool, pasted);
        QFETCH(QString, input);
        QFETCH(QString, kept);
        QFETCH(QString, named);
        ShowActive();
        auto* phrase = Control<QLineEdit>(f_->main, "lbePhrase");
        // The brackets mark what stood in the edit before, with the cursor between them. Whatever
        // is kept must land there and leave both brackets alone: for "ключ" the text becomes
        // "[ключ]" and the cursor stands at 1 + 4 = 5.
        phrase->setText(QStringLiteral("[]"));
        phrase->setCursorPosition(1);
        if (pasted) {
            QGuiApplication::clipboard()->setText(input);
            phrase->paste();
        } else {
            TypeText(phrase, input);
        }
        QCOMPARE(phrase->text(), QLatin1Char('[') + kept + QLatin1Char(']'));
        QCOMPARE(phrase->cursorPosition(), 1 + kept.size());
        const QString notice = RefusedNotice(*phrase);
        // This holds in both directions: a notice must appear when characters are named and must
        // not appear when all were accepted.
        QCOMPARE(!notice.isEmpty(), !named.isEmpty());
        if (!named.isEmpty()) {
            // The period closes the list of characters, so including it in the search catches a
            // further one named at the end. For the row with several, the notice must contain "ā
            // 中.".
            QVERIFY2(notice.contains(named + QLatin1Char('.')), qPrintable(notice));
            QVERIFY(notice.contains(QStringLiteral("Windows-1251")));
            // The wording agrees with the number of characters named.
            const bool one = !named.contains(QLatin1Char(' '));
            QVERIFY2(notice.startsWith(one ? U("Не принят: ") : U("Не приняты: ")), qPrintable(notice));
            QVERIFY2(notice.endsWith(one ? U("нет этого символа.") : U("нет этих символов.")), qPrintable(notice));
        }
    }

    // The notice is about the change that left characters out: the next change of the text, or
    // Enter, takes it away.
    void refusedCharactersNoticeGoesAway_data() {
        QTest::addColumn<int>("next"); // 0: another character typed, 1: Backspace, 2: Enter
        QTest::newRow("typing on") << 0;
        QTest::newRow("a character rubbed out") << 1;
        QTest::newRow("Enter") << 2;
    }
    void refusedCharactersNoticeGoesAway() {
        QFETCH(int, next);
        ShowActive();
        auto* phrase = Control<QLineEdit>(f_->main, "lbePhrase");
        phrase->setFocus();
        TypeText(phrase, U("взять中"));
        QVERIFY(!RefusedNotice(*phrase).isEmpty());
        if (next == 0) {
            TypeText(phrase, U("я"));
        } else {
            // Backspace turns "взять" into "взят", so the notice goes with the change of the text.
            // Enter runs the check without typing anything, so the notice must be cleared on that
            // path too.
            QTest::keyClick(phrase, next == 1 ? Qt::Key_Backspace : Qt::Key_Return);
        }
        QVERIFY(RefusedNotice(*phrase).isEmpty());
    }

    // The notice stays its time wherever the pointer goes: off the edit and onto a button, resting
    // there (Qt's own tooltip faded at once then).
    void refusedCharactersNoticeStaysWhereverThePointerGoes() {
        ShowActive();
        auto* phrase = Control<QLineEdit>(f_->main, "lbePhrase");
        phrase->setFocus();
        TypeText(phrase, U("взять中"));
        const QString notice = RefusedNotice(*phrase);
        QVERIFY(!notice.isEmpty());
        auto* button = Control<QPushButton>(f_->main, "Button5");
        QTest::mouseMove(button);
        // The leave and tooltip events are sent by hand as well, so the edit and the button get
        // them whether or not the platform derives them from the simulated move. sendEvent
        // delivers at once and takes no ownership, so the events can live on the stack.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(phrase, &leave);
        const QPoint centre = button->rect().center();
        QHelpEvent rest(QEvent::ToolTip, centre, button->mapToGlobal(centre));
        QCoreApplication::sendEvent(button, &rest);
        QTest::qWait(500); // past the moment a fading tooltip is gone
        QCOMPARE(RefusedNotice(*phrase), notice);
    }

    // The report pane marks that it has the focus, as the lists do, though it has no border of its
    // own; without the focus the mark is gone.
    void reportPaneShowsTheFocus() {
        ShowActive();
        auto* pane = Control<QPlainTextEdit>(f_->main, "rchReport");
        const QColor mark = pane->palette().color(QPalette::Active, QPalette::Highlight);
        // Two points are sampled, the middle of the left edge and the middle of the top edge, so a
        // mark drawn along one side only does not count.
        const auto marked = [&] {
            const QImage image = pane->grab().toImage();
            const int middle = image.height() / 2;
            return image.pixelColor(0, middle) == mark && image.pixelColor(image.width() / 2, 0) == mark;
        };
        Control<QPushButton>(f_->main, "Button5")->setFocus();
        QVERIFY(!marked());
        QTest::keyClick(Control<QPushButton>(f_->main, "Button5"), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), pane);
        QVERIFY(marked());
        // Tab has to leave the pane too; an editable text box would by default insert a tab
        // character and keep the focus. The controls of the hidden grbTemplate are passed over, so
        // the next stop in tabOrder's list is Button10.
        QTest::keyClick(pane, Qt::Key_Tab);
        QVERIFY(!marked());
    }

    // Every group box of the program draws its frame line through the middle of its caption, as
    // the dictionary window's do.
    void oneGroupBoxLook() {
        ShowActive();
        const QWidget& dictionary = *f_->windows->frmDictionary;
        for (QGroupBox* group : {Control<QGroupBox>(f_->main, "GroupBox1"), Control<QGroupBox>(f_->main, "grbTemplate"),
                                 Control<QGroupBox>(f_->main, "GroupBox2"), Control<QGroupBox>(dictionary, "GroupBox1"),
                                 Control<QGroupBox>(dictionary, "GroupBox2")}) {
            // grbTemplate is hidden at the start and is shown explicitly so that it is laid out
            // and drawn. The dictionary window itself need not be open, because grab() renders a
            // widget off screen.
            group->show();
            const QImage image = group->grab().toImage();
            const QColor face = group->palette().color(QPalette::Window);
            const int x = image.width() - 12; // right of the caption
            int line = 0;
            // The scan goes down a column to the right of the caption and stops at the first pixel
            // that differs from the background, which is the frame line. If there is none, it ends
            // at the image height, far from the caption's middle, and the check fails.
            while (line < image.height() && image.pixelColor(x, line) == face) {
                ++line;
            }
            // The option is filled in by hand because QGroupBox::initStyleOption is protected. The
            // style needs the title and both subcontrols to place the caption as it does when
            // drawing.
            QStyleOptionGroupBox option;
            option.initFrom(group);
            option.text = group->title();
            option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
            const QRect caption =
                group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
            QVERIFY2(std::abs(line - caption.center().y()) <= 1,
                     qPrintable(QStringLiteral("%1 of %2: line at %3, caption's middle at %4")
                                    .arg(group->objectName(), group->window()->objectName())
                                    .arg(line)
                                    .arg(caption.center().y())));
        }
    }

    void tabOrder() {
        TfrmMain& m = f_->main;
        // The order does not follow the screen from top to bottom: after the template list and its
        // buttons come the phrase, the check and the report, and only then the element list.
        const QList<QWidget*> expected = {
            Control<QListWidget>(m, "lstTemplates"),  Control<QPushButton>(m, "Button1"),
            Control<QPushButton>(m, "btnDelTemp"),    Control<QPushButton>(m, "btnTempUp"),
            Control<QPushButton>(m, "btnTempDown"),   Control<QLineEdit>(m, "lbePhrase"),
            Control<QPushButton>(m, "Button5"),       Control<QPlainTextEdit>(m, "rchReport"),
            Control<QTableWidget>(m, "lsvTemplate"),  Control<QPushButton>(m, "btnAddTemp"),
            Control<QPushButton>(m, "btnDelTempEl"),  Control<QPushButton>(m, "btnTempElUp"),
            Control<QPushButton>(m, "btnTempElDown"), Control<QPushButton>(m, "Button10"),
            Control<QPushButton>(m, "btnSaveTemp"),   Control<QPushButton>(m, "Button12")};
        QList<QWidget*> chain;
        QWidget* w = Control<QListWidget>(m, "lstTemplates");
        // The focus chain is a ring, so the walk ends on coming back to the first list. Labels and
        // inner widgets are part of the ring and are filtered out. Disabled and hidden widgets
        // stay in it, which is why the buttons disabled at the start and the hidden element group
        // can be checked as they are.
        do {
            if (expected.contains(w)) {
                chain << w;
            }
            w = w->nextInFocusChain();
        } while (w != Control<QListWidget>(m, "lstTemplates") && chain.size() < 100);
        QCOMPARE(chain, expected);
    }

    // The dictionary window is shown modally; closing it changes nothing here.
    void dictionaryButton() {
        f_->main.Report(W("отчёт"));
        // The callback changes the model while the dictionary is open, as a user adding a verb
        // would. The main window must not react: the save button stays disabled and the report
        // keeps its one line.
        f_->prompts.ExpectModal(false, [this](QDialog&) { f_->model.Command.Verbs.push_back(W("взять")); });
        Click(f_->main, "Button10");
        QCOMPARE(f_->prompts.Shown().back().Text, QStringLiteral("frmDictionary"));
        QVERIFY(!Control<QPushButton>(f_->main, "btnSaveTemp")->isEnabled());
        QCOMPARE(PaneLines(f_->main), QStringList{U("отчёт")});
    }

    // Template editing leaves the report of the last check alone.
    void editingLeavesTheReport() {
        Click(f_->main, "Button5");
        f_->AddTemplate({{0, "ВП"}});
        Click(f_->main, "btnDelTemp");
        QCOMPARE(PaneLines(f_->main), QStringList{U("ОШИБКА: Нет глаголов в словаре!")});
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"

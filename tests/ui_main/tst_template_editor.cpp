// The template editor's commands: a table of starting states, one command each, and the lists,
// selections and button states that must follow.
#include "tests/ui_main/editor_state.h"
#include "tests/ui_main/main_fixture.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QTest>
#include <functional>
#include <memory>

using namespace veltron;
using namespace veltron::testing;

namespace {

using TStep = std::function<void(TMainFixture&)>;

// Setup and Command may be left as {}: an empty std::function tests false and the step is skipped.
// Expected is the complete state of the editor afterwards, so a case also fails on a side effect
// in a list or button it is not about.
struct TCommandCase {
    const char* Name;
    TStep Setup;
    TStep Command;
    TEditorState Expected;
};

const std::vector<TElementSpec> kA = {{0, "ВП"}};
// Each element is a code and a parameter. Three elements give this template a first, a middle and
// a last row, and mixing codes 0 and 1 makes a move visible in the row text; the one-element
// templates differ in their text, so their order can be read off the list.
const std::vector<TElementSpec> kB = {{0, "ВП"}, {1, "на"}, {0, "ПП"}};
const std::vector<TElementSpec> kC = {{0, "РП"}};
const std::vector<TElementSpec> kD = {{0, "ДП"}};

// An index of -1 means no click, which leaves the selection as adding left it: the last template
// and its last element. The template is clicked before the element because choosing a template
// refills the element list and selects its last row, which would undo an earlier element click.
// The step runs long after Seed has returned, so the closure holds copies.
TStep Seed(std::vector<std::vector<TElementSpec>> templates, int selectTemplate = -1, int selectElement = -1) {
    return [=](TMainFixture& f) {
        for (const auto& elements : templates) {
            f.AddTemplate(elements);
        }
        if (selectTemplate >= 0) {
            f.ClickTemplate(selectTemplate);
        }
        if (selectElement >= 0) {
            f.ClickElement(selectElement);
        }
    };
}

// Only the pointer is kept until the step runs, so the name must be a string literal or something
// else that lives as long as the table of cases.
TStep Press(const char* button) {
    return [button](TMainFixture& f) { Click(f.main, button); };
}

// Runs a command that its disabled button would not let the user run.
TStep PressDisabled(const char* button) {
    return [button](TMainFixture& f) { ClickDisabled(f.main, button); };
}

// The main use is to queue an answer before the press that opens the dialog: the press returns
// only once the dialog is closed, so an answer given second would come too late.
TStep Then(TStep first, TStep second) {
    return [=](TMainFixture& f) {
        first(f);
        second(f);
    };
}

// This only queues the reply to the next dialog and opens nothing itself. When accept is false the
// code and the parameter are not used.
TStep Answer(bool accept, int code = 0, const char* param = "") {
    return [=](TMainFixture& f) {
        if (accept) {
            f.ExpectElement(code, param);
        } else {
            f.prompts.ExpectModal(false);
        }
    };
}

TStep DoubleClickElement(int row) {
    return [row](TMainFixture& f) {
        // visualRect gives viewport coordinates, so the clicks go to the viewport and not to the
        // table, whose header would shift them. Column 1 is aimed at, though a double click edits
        // the whole row.
        const QRect rect = Control<QTableWidget>(f.main, "lsvTemplate")
                               ->visualRect(Control<QTableWidget>(f.main, "lsvTemplate")->model()->index(row, 1));
        // The view takes a double click as such only after the press that begins it.
        QTest::mouseClick(Control<QTableWidget>(f.main, "lsvTemplate")->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(Control<QTableWidget>(f.main, "lsvTemplate")->viewport(), Qt::LeftButton, {}, rect.center());
    };
}

// The button strings have three places, for delete, up and down, with d, u and n when enabled and
// a dash when not. A single row gives "d--", the first of several "d-n", a middle one "dun" and
// the last one "du-".
TEditorState State(QStringList templates, int selected, QStringList elements, int element, const char* templateButtons,
                   const char* elementButtons) {
    return {std::move(templates),
            selected,
            true,
            std::move(elements),
            element,
            QString::fromLatin1(templateButtons),
            QString::fromLatin1(elementButtons),
            true};
}

// A default state stands for an editor without templates. It is expected when a first template is
// cancelled and also when the only template is deleted, so deleting must lead back to the state at
// the start.
TEditorState Empty() {
    return {};
}

const QString kRowB = U(" ВП \"на\" ПП");
const QStringList kElementsB = {U("00 ВП"), U("01 на"), U("00 ПП")};

// The table is built on the first call and kept, so references into it stay valid. A click below
// the rows leaves the selection at -1 but the element buttons at "d-n", so Delete and Down can
// still be pressed and must do nothing themselves. Deleting the middle of three rows keeps index
// 1, where the former third row now stands as the last one, hence "du-".
const std::vector<TCommandCase>& Cases() {
    static const std::vector<TCommandCase> cases = {
        {"add, accepted, into an empty editor",
         {},
         Then(Answer(true, 0, "ВП"), Press("Button1")),
         State({U(" ВП")}, 0, {U("00 ВП")}, 0, "d--", "d--")},
        {"add, cancelled, into an empty editor", {}, Then(Answer(false), Press("Button1")), Empty()},
        {"add, cancelled, after two templates: the last one is selected", Seed({kA, kC}, 0),
         Then(Answer(false), Press("Button1")), State({U(" ВП"), U(" РП")}, 1, {U("00 РП")}, 0, "du-", "d--")},
        {"add a second template", Seed({kA}), Then(Answer(true, 1, "на"), Press("Button1")),
         State({U(" ВП"), U(" \"на\"")}, 1, {U("01 на")}, 0, "du-", "d--")},
        {"select a template shows its elements",
         Seed({kA, kB}, 0),
         {},
         State({U(" ВП"), kRowB}, 0, {U("00 ВП")}, 0, "d-n", "d--")},
        {"delete the only element of the only template", Seed({kA}), Press("btnDelTempEl"), Empty()},
        {"delete the only element of the middle template", Seed({kA, kD, kC}, 1), Press("btnDelTempEl"),
         State({U(" ВП"), U(" РП")}, 1, {U("00 РП")}, 0, "du-", "d--")},
        {"delete the last template", Seed({kA, kC}), Press("btnDelTemp"),
         State({U(" ВП")}, 0, {U("00 ВП")}, 0, "d--", "d--")},
        {"delete the first template", Seed({kA, kC}, 0), Press("btnDelTemp"),
         State({U(" РП")}, 0, {U("00 РП")}, 0, "d--", "d--")},
        {"delete the only template", Seed({kB}), Press("btnDelTemp"), Empty()},
        {"template up at the top changes nothing", Seed({kA, kC}, 0), PressDisabled("btnTempUp"),
         State({U(" ВП"), U(" РП")}, 0, {U("00 ВП")}, 0, "d-n", "d--")},
        {"template down at the bottom changes nothing", Seed({kA, kC}), PressDisabled("btnTempDown"),
         State({U(" ВП"), U(" РП")}, 1, {U("00 РП")}, 0, "du-", "d--")},
        {"template down keeps it selected and shown", Seed({kA, kC}, 0), Press("btnTempDown"),
         State({U(" РП"), U(" ВП")}, 1, {U("00 ВП")}, 0, "du-", "d--")},
        {"template up keeps it selected and shown", Seed({kA, kC, kD}, 1), Press("btnTempUp"),
         State({U(" РП"), U(" ВП"), U(" ДП")}, 0, {U("00 РП")}, 0, "d-n", "d--")},
        {"element up at the top changes nothing", Seed({kB}, -1, 0), PressDisabled("btnTempElUp"),
         State({kRowB}, 0, kElementsB, 0, "d--", "d-n")},
        {"element down at the bottom changes nothing", Seed({kB}), PressDisabled("btnTempElDown"),
         State({kRowB}, 0, kElementsB, 2, "d--", "du-")},
        {"a click below the rows removes the element selection", Seed({kB}),
         [](TMainFixture& f) { f.ClickBelowElements(); }, State({kRowB}, 0, kElementsB, -1, "d--", "d-n")},
        {"element down with no selection changes nothing", Seed({kB}),
         Then([](TMainFixture& f) { f.ClickBelowElements(); }, Press("btnTempElDown")),
         State({kRowB}, 0, kElementsB, -1, "d--", "d-n")},
        {"element delete with no selection changes nothing", Seed({kB}),
         Then([](TMainFixture& f) { f.ClickBelowElements(); }, Press("btnDelTempEl")),
         State({kRowB}, 0, kElementsB, -1, "d--", "d-n")},
        {"element up keeps it selected, the row text follows", Seed({kB}), Press("btnTempElUp"),
         State({U(" ВП ПП \"на\"")}, 0, {U("00 ВП"), U("00 ПП"), U("01 на")}, 1, "d--", "dun")},
        {"element down from the top", Seed({kB}, -1, 0), Press("btnTempElDown"),
         State({U(" \"на\" ВП ПП")}, 0, {U("01 на"), U("00 ВП"), U("00 ПП")}, 1, "d--", "dun")},
        {"delete a middle element: the next one takes the selection", Seed({kB}, -1, 1), Press("btnDelTempEl"),
         State({U(" ВП ПП")}, 0, {U("00 ВП"), U("00 ПП")}, 1, "d--", "du-")},
        {"delete the last element: the new last one is selected", Seed({kB}), Press("btnDelTempEl"),
         State({U(" ВП \"на\"")}, 0, {U("00 ВП"), U("01 на")}, 1, "d--", "du-")},
        {"a new element goes to the end", Seed({kB}, -1, 0), Then(Answer(true, 0, "ТП"), Press("btnAddTemp")),
         State({U(" ВП \"на\" ПП ТП")}, 0, {U("00 ВП"), U("01 на"), U("00 ПП"), U("00 ТП")}, 3, "d--", "du-")},
        {"add element cancelled changes nothing", Seed({kB}, -1, 1), Then(Answer(false), Press("btnAddTemp")),
         State({kRowB}, 0, kElementsB, 1, "d--", "dun")},
        {"edit: the last row is selected afterwards", Seed({kB}, -1, 0),
         Then(Answer(true, 1, "с"), DoubleClickElement(0)),
         State({U(" \"с\" \"на\" ПП")}, 0, {U("01 с"), U("01 на"), U("00 ПП")}, 2, "d--", "du-")},
        {"edit cancelled changes nothing", Seed({kB}, -1, 0), Then(Answer(false), DoubleClickElement(0)),
         State({kRowB}, 0, kElementsB, 0, "d--", "d-n")},
    };
    return cases;
}

} // namespace

class TestTemplateEditor final : public TMainWindowTest {
    Q_OBJECT

public:
    // The window is shown for these cases because the clicks are aimed at rows by their place in a
    // laid out view, and the keyboard cases need the focus.
    TestTemplateEditor() : TMainWindowTest(TStart::Shown) {}

private slots:
    void commands_data() {
        QTest::addColumn<int>("index");
        for (std::size_t i = 0; i < Cases().size(); ++i) {
            // The test receives only an index, since TCommandCase is not a type registered for
            // QFETCH. The name becomes the row's tag, by which a single case can be run.
            QTest::newRow(Cases()[i].Name) << static_cast<int>(i);
        }
    }

    void commands() {
        QFETCH(int, index);
        const TCommandCase& c = Cases()[static_cast<std::size_t>(index)];
        if (c.Setup) {
            c.Setup(*f_);
        }
        // Answers queued by the setup must be used up before the command starts. One left over
        // could be taken by the command's dialog and make the case pass or fail for the wrong
        // reason.
        QVERIFY2(f_->prompts.Done(), "setup left a prompt unanswered");
        if (c.Command) {
            c.Command(*f_);
        }
        // The first comparison covers what the window shows, the second whether that agrees with
        // the model. A command that updated only the lists would pass the first and fail the
        // second; an empty string means no difference.
        QCOMPARE(Capture(f_->main), c.Expected);
        QCOMPARE(MirrorFault(f_->main, f_->model), QString());
    }

    // Rows that the program selects itself never run the user's selection handlers. Were the move's
    // own selection of the template row taken as the user's, the element list would be rebuilt and
    // its last row selected instead of the one the user chose.
    void programSelectionsRunNoHandler() {
        Seed({kA, kB}, -1, 0)(*f_);
        Click(f_->main, "btnTempUp");
        // Adding left kB in row 1, and its first element was then clicked. After the move the
        // element index must still be 0 with buttons "d-n"; a rebuilt list would show 2 and "du-".
        QCOMPARE(Capture(f_->main), State({kRowB, U(" ВП")}, 0, kElementsB, 0, "d-n", "d-n"));
    }

    // A template from a file may have no elements: "Добавить" in its group, then "Закрыть", deletes it.
    void addElementCancelledOnTemplateWithoutElements() {
        TTemplate bare;
        // The model is set directly because the editor does not keep a template without elements:
        // deleting the last element deletes the template too. The window learns of the change only
        // through the UpdateTemplatesList call that follows.
        f_->model.Command.Templates = {bare, TTemplate{{{0, W("ВП")}}, {}}};
        f_->main.UpdateTemplatesList();
        f_->ClickTemplate(0);
        QCOMPARE(Control<QTableWidget>(f_->main, "lsvTemplate")->rowCount(), 0);
        QCOMPARE(Control<QListWidget>(f_->main, "lstTemplates")->item(0)->text(), QString());
        f_->prompts.ExpectModal(false);
        Click(f_->main, "btnAddTemp");
        // The cancelled dialog leaves the template still without elements, so it is removed and
        // the second template moves up to row 0 and is selected.
        QCOMPARE(f_->model.Command.Templates.size(), std::size_t{1});
        QCOMPARE(Capture(f_->main).Templates, QStringList{U(" ВП")});
        QCOMPARE(f_->main.SelectedTemplate(), 0);
    }

    // The row text shows object codes after a space and constants in quotes; other codes add nothing.
    void rowTextOfEveryCode() {
        f_->model.Command.Templates = {TTemplate{{{0, W("ВП")}, {1, W("на")}, {7, W("x")}, {0, W("ПП")}}, {}}};
        f_->main.UpdateTemplatesList();
        QCOMPARE(Control<QListWidget>(f_->main, "lstTemplates")->item(0)->text(), U(" ВП \"на\" ПП"));
        QCOMPARE(f_->main.SelectedTemplate(), -1); // the caller selects
        f_->ClickTemplate(0);
        // The element of code 7 is missing from the row text but still has its own row here, third
        // in the list, with the code padded to two digits.
        QCOMPARE(Control<QTableWidget>(f_->main, "lsvTemplate")->item(2, 0)->text(), QStringLiteral("07"));
    }

    // A Ctrl+click on the selected template would leave none selected; the editor keeps one.
    void templateStaysSelected() {
        Seed({kA, kC})(*f_);
        const QRect rect = Control<QListWidget>(f_->main, "lstTemplates")
                               ->visualItemRect(Control<QListWidget>(f_->main, "lstTemplates")->item(1));
        QTest::mouseClick(Control<QListWidget>(f_->main, "lstTemplates")->viewport(), Qt::LeftButton,
                          Qt::ControlModifier, rect.center());
        QCOMPARE(f_->main.SelectedTemplate(), 1);
        QCOMPARE(MirrorFault(f_->main, f_->model), QString());
    }

    // Choosing a template with the keyboard shows it as a click does.
    void keyboardSelectionOfTemplates() {
        // Seeding leaves the second template selected, so Up goes to row 0 and Down returns to row
        // 1. On the way back the element list is filled again and its last row, index 2, is
        // selected, just as after a click.
        Seed({kA, kB})(*f_);
        Control<QListWidget>(f_->main, "lstTemplates")->setFocus();
        QTest::keyClick(Control<QListWidget>(f_->main, "lstTemplates"), Qt::Key_Up);
        QCOMPARE(Capture(f_->main), State({U(" ВП"), kRowB}, 0, {U("00 ВП")}, 0, "d-n", "d--"));
        QTest::keyClick(Control<QListWidget>(f_->main, "lstTemplates"), Qt::Key_Down);
        QCOMPARE(Capture(f_->main), State({U(" ВП"), kRowB}, 1, kElementsB, 2, "du-", "du-"));
    }

    // Keyboard moves in the element list re-evaluate the buttons as a click does.
    void keyboardSelectionOfElements() {
        // Starting on the last of three rows, two presses of Up pass through the middle one, where
        // both moves are possible, and reach the first, where only down is left.
        Seed({kB}, -1, 2)(*f_);
        Control<QTableWidget>(f_->main, "lsvTemplate")->setFocus();
        QTest::keyClick(Control<QTableWidget>(f_->main, "lsvTemplate"), Qt::Key_Up);
        QCOMPARE(f_->main.SelectedElement(), 1);
        QCOMPARE(Capture(f_->main).ElementButtons, QStringLiteral("dun"));
        QTest::keyClick(Control<QTableWidget>(f_->main, "lsvTemplate"), Qt::Key_Up);
        QCOMPARE(f_->main.SelectedElement(), 0);
        QCOMPARE(Capture(f_->main).ElementButtons, QStringLiteral("d-n"));
    }

    void elementListLooksAsAListView() {
        QTableWidget* list = Control<QTableWidget>(f_->main, "lsvTemplate");
        QCOMPARE(list->columnCount(), 2);
        QCOMPARE(list->horizontalHeaderItem(0)->text(), U("Код"));
        QCOMPARE(list->horizontalHeaderItem(1)->text(), U("Параметр"));
        QVERIFY(list->showGrid());
        QCOMPARE(list->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);
        QCOMPARE(list->editTriggers(), QAbstractItemView::NoEditTriggers);
        QVERIFY(!list->horizontalHeader()->sectionsClickable());
        QCOMPARE(list->toolTip(), U("Двойной щелчок для редактирования"));
        QCOMPARE(Control<QListWidget>(f_->main, "lstTemplates")->selectionMode(), QAbstractItemView::SingleSelection);
        QVERIFY(Control<QListWidget>(f_->main, "lstTemplates")->toolTip().isEmpty());
        Seed({kB})(*f_);
        // No editing in place: the keys that would open an editor do nothing.
        list->setFocus();
        // F2 is the usual edit key of item views. The list was filled first, because in an empty
        // one no editor could open anyway and the check would prove nothing.
        QTest::keyClick(list, Qt::Key_F2);
        // Qt's default editor for text cells is a line edit created inside the view, and findChild
        // searches all levels, so a null result means that no editor is open.
        QCOMPARE(list->findChild<QLineEdit*>(), nullptr);
    }
};

QTEST_MAIN(TestTemplateEditor)
#include "tst_template_editor.moc"

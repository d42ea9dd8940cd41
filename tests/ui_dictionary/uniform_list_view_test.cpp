// The object list's view against a QListView set up as the list boxes are, over one model: after
// every step of the keyboard, the mouse, the wheel, scrolling and model changes, both show the
// same pixels, have the same scroll bars and current and selected rows, and place and find the
// rows alike.
#include "ui/list_box.h"
#include "ui/row_height_delegate.h"
#include "ui/text_widgets.h"
#include "ui/uniform_list_view.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHoverEvent>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QStringListModel>
#include <QWheelEvent>
#include <QtTest>
#include <functional>
#include <memory>

using namespace veltron;

namespace {

// A window with one list box, placed and set up as the dictionary window's, and a button that can
// take the focus from it.
class TListWindow {
public:
    // Builds the same window for whichever view type is asked for, so that TView is the only
    // difference between two windows made over one model. The window owns the list and the button
    // as child widgets, and the list owns its delegate. The model is only referred to, so the
    // caller keeps it alive as long as the window.
    template <class TView> static std::unique_ptr<TListWindow> Make(QAbstractItemModel& model) {
        auto window = std::make_unique<TListWindow>();
        window->window_.setFont(StandardFont());
        // Look compares a picture of the whole window, so the size is fixed: two windows of
        // different sizes would never give equal images.
        window->window_.setFixedSize(380, 180);
        auto* list = new TListBox<TView>(&window->window_);
        list->setGeometry(8, 16, 361, 153);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        list->setUniformItemSizes(true);
        list->setItemDelegate(new TRowHeightDelegate(13, list));
        list->setModel(&model);
        // Kept as a plain QListView, so that State and the steps treat both view types through the
        // same interface.
        window->list_ = list;
        window->button_ = new QPushButton(QStringLiteral("OK"), &window->window_);
        window->button_->setGeometry(8, 172, 40, 6);
        window->window_.show();
        return window;
    }

    [[nodiscard]] QListView& List() const { return *list_; }

    // What the user sees and what the view reports, with the list focused or not. The window is
    // made the active one first, as the palette of an inactive window differs.
    [[nodiscard]] std::pair<QString, QImage> Look(bool focused) {
        window_.activateWindow();
        if (!QTest::qWaitForWindowActive(&window_)) {
            return {QStringLiteral("the window did not become active"), {}};
        }
        if (focused) {
            list_->setFocus();
        } else {
            button_->setFocus();
        }
        // Setting the focus and the step before it can leave layout, scrolling and paint work
        // queued. It is handled here, so that the state and the picture show the settled list.
        QCoreApplication::processEvents();
        // The braces evaluate from left to right, so the state is read before the picture is
        // taken. The picture covers the frame, the scroll bars and the button as well as the rows.
        return {State(), window_.grab().toImage()};
    }

private:
    // Writes everything the view reports into one text. Two lists are then compared with a single
    // ==, and the same text printed for both shows where they part.
    [[nodiscard]] QString State() const {
        const auto bar = [](const QScrollBar& scroll) {
            return QStringLiteral("%1..%2 at %3 page %4 step %5 %6")
                .arg(scroll.minimum())
                .arg(scroll.maximum())
                .arg(scroll.value())
                .arg(scroll.pageStep())
                .arg(scroll.singleStep())
                .arg(scroll.isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden"));
        };
        // The two-argument arg() fills %1 and %2 in one go, which leaves %3 as the lowest marker
        // for the current row. That row is -1 when there is no current index.
        QString state = QStringLiteral("vertical %1\nhorizontal %2\ncurrent %3\nselected")
                            .arg(bar(*list_->verticalScrollBar()), bar(*list_->horizontalScrollBar()))
                            .arg(list_->currentIndex().row());
        for (const QModelIndex& index : list_->selectionModel()->selectedIndexes()) {
            state += QStringLiteral(" %1").arg(index.row());
        }
        const QAbstractItemModel& model = *list_->model();
        state +=
            QStringLiteral("\nviewport %1x%2\nrows").arg(list_->viewport()->width()).arg(list_->viewport()->height());
        // Goes through the rows of the whole model, not just the visible ones, so the places given
        // to rows scrolled out above or below are compared too.
        for (int row = 0; row < model.rowCount(); ++row) {
            const QRect rect = list_->visualRect(model.index(row, 0));
            state += QStringLiteral(" %1:%2,%3,%4,%5")
                         .arg(row)
                         .arg(rect.x())
                         .arg(rect.y())
                         .arg(rect.width())
                         .arg(rect.height());
        }
        state += QStringLiteral("\nat");
        // Probes a grid that begins and ends just outside the viewport: y runs from -2 in steps of
        // 3, and x includes -1 and the width itself. A row 13 pixels high is met by four or five
        // of the y values. A point without a row yields an invalid index, written as -1.
        for (int y = -2; y < list_->viewport()->height() + 2; y += 3) {
            for (const int x : {-1, 0, 5, 200, list_->viewport()->width() - 1, list_->viewport()->width()}) {
                state += QStringLiteral(" %1").arg(list_->indexAt({x, y}).row());
            }
        }
        return state;
    }

    QWidget window_;
    // Owned by window_ as its child, like the button, so neither is deleted here.
    QListView* list_ = nullptr;
    QPushButton* button_ = nullptr;
};

using TStep = std::function<void(QListView&, QStringListModel&)>;

// A step done by the user on each list, or one done once to the shared model.
struct TScriptStep {
    // Begins the failure message, so it should tell the step apart from the others in the script.
    QString Name;
    // Runs once for each list, so it must act on that list alone. A change to the shared model
    // made here would happen twice; the model is passed for making indexes.
    TStep OnEachList;
    // When set, the test runs this and ignores OnEachList. Both lists learn of the change through
    // the signals of the model they share.
    std::function<void(QStringListModel&)> OnModel;
    // A click on a row scrolls it into view a moment later (the wait for a second click of a
    // double click): the step waits until both lists have done so, so that the two are compared
    // alike however slowly the steps run.
    bool ScrollsLater = false;
};

// The delay of that scroll, with the double-click interval the test sets.
constexpr int kDoubleClickInterval = 1;
// Comes to 1 + 100 + 100 = 201 ms. It is built on the same constant that initTestCase hands to Qt,
// so a longer interval lengthens the wait with it.
constexpr int kDelayedScrollWait = kDoubleClickInterval + 100 + 100;

// The keys go straight to the list, whichever widget has the focus. This matters because the
// comparison after the previous step ends with the focus on the button.
TScriptStep Key(Qt::Key key, int times = 1) {
    return {QStringLiteral("key %1 x%2").arg(QKeySequence(key).toString()).arg(times),
            [key, times](QListView& list, QStringListModel&) {
                for (int i = 0; i < times; ++i) {
                    QTest::keyClick(&list, key);
                }
            },
            {}};
}

// The point is in viewport coordinates and need not hit a row: three rows of 13 pixels end at y
// 38, so a click at 5,40 lands in the empty space below them. The wait applies either way.
TScriptStep ClickAt(QPoint point) {
    return {
        QStringLiteral("click at %1,%2").arg(point.x()).arg(point.y()),
        [point](QListView& list, QStringListModel&) { QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, point); },
        {},
        true};
}

TScriptStep Wheel(QPoint angle) {
    return {QStringLiteral("wheel %1,%2").arg(angle.x()).arg(angle.y()),
            [angle](QListView& list, QStringListModel&) {
                const QPointF position(20, 20);
                // The pixel delta is left empty, so the angle alone decides how far the list
                // scrolls. An angle of 120 is one notch of a common wheel, and a negative y
                // scrolls down.
                QWheelEvent event(position, list.viewport()->mapToGlobal(position), QPoint(), angle, Qt::NoButton,
                                  Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(list.viewport(), &event);
            },
            {}};
}

// Sends the hover event itself instead of moving the pointer, so both lists get the same one
// wherever the real pointer is. The type appears in the step's name as a number.
TScriptStep Hover(QEvent::Type type, QPoint point) {
    return {QStringLiteral("hover %1 at %2,%3").arg(type).arg(point.x()).arg(point.y()),
            [type, point](QListView& list, QStringListModel&) {
                QHoverEvent event(type, point, list.viewport()->mapToGlobal(point), point);
                QApplication::sendEvent(list.viewport(), &event);
            },
            {}};
}

TScriptStep ScrollTo(int row, QAbstractItemView::ScrollHint hint) {
    return {QStringLiteral("scroll to %1 by hint %2").arg(row).arg(hint),
            [row, hint](QListView& list, QStringListModel& model) {
                // Rows past the end are cut to the last one: 1000000 means row 299 of 300, and 30
                // means row 2 of 3. In an empty model the row becomes -1 and the index invalid,
                // which both lists must also take alike.
                list.scrollTo(model.index(std::min(row, model.rowCount() - 1), 0), hint);
            },
            {}};
}

TScriptStep ScrollBar(Qt::Orientation orientation, QAbstractSlider::SliderAction action) {
    return {QStringLiteral("scroll bar %1 action %2").arg(orientation).arg(action),
            [orientation, action](QListView& list, QStringListModel&) {
                QScrollBar& bar =
                    *(orientation == Qt::Vertical ? list.verticalScrollBar() : list.horizontalScrollBar());
                bar.triggerAction(action);
            },
            {}};
}

// Leaves OnEachList empty, so the change is made once and not once per list.
TScriptStep ChangeModel(const QString& name, std::function<void(QStringListModel&)> change) {
    return {name, {}, std::move(change)};
}

// The short rows end in zero to six x's by row % 7, so their widths vary: row 3 gets three, row 7
// none. The default longRow of -1 matches no row, which leaves out the wide one.
QStringList Rows(int count, int longRow = -1) {
    QStringList rows;
    for (int row = 0; row < count; ++row) {
        rows << (row == longRow ? QStringLiteral("очень длинный предмет с прилагательным, которое не помещается в "
                                                 "строке списка, %1")
                                      .arg(row)
                                : QStringLiteral(" стол%1").arg(QString(row % 7, QLatin1Char('x'))));
    }
    return rows;
}

// The order matters, as each step starts from the scroll position, selection and rows left by the
// one before. The first step does nothing, so that the lists are compared as first shown.
QList<TScriptStep> Script() {
    return {
        {QStringLiteral("shown"), {}, {}},
        Key(Qt::Key_Down),
        Key(Qt::Key_Down, 3),
        Key(Qt::Key_PageDown),
        Key(Qt::Key_PageDown, 2),
        Key(Qt::Key_End),
        Key(Qt::Key_PageUp),
        Key(Qt::Key_Up, 2),
        Key(Qt::Key_PageUp, 3),
        Key(Qt::Key_Left),
        Key(Qt::Key_Right),
        Key(Qt::Key_Home),
        Key(Qt::Key_Up),
        ClickAt({5, 40}),
        ClickAt({200, 100}),
        ClickAt({5, 146}),
        Hover(QEvent::HoverEnter, {30, 20}),
        Hover(QEvent::HoverMove, {30, 60}),
        Key(Qt::Key_Down),
        Hover(QEvent::HoverLeave, {30, 60}),
        Wheel({0, -120}),
        Wheel({0, -360}),
        Wheel({0, 120}),
        Wheel({-120, 0}),
        ScrollBar(Qt::Vertical, QAbstractSlider::SliderToMaximum),
        ScrollBar(Qt::Vertical, QAbstractSlider::SliderPageStepSub),
        ScrollBar(Qt::Vertical, QAbstractSlider::SliderSingleStepSub),
        ScrollBar(Qt::Horizontal, QAbstractSlider::SliderToMaximum),
        Key(Qt::Key_Down),
        ScrollBar(Qt::Horizontal, QAbstractSlider::SliderToMinimum),
        ScrollTo(1000000, QAbstractItemView::EnsureVisible),
        ScrollTo(5, QAbstractItemView::EnsureVisible),
        ScrollTo(30, QAbstractItemView::PositionAtTop),
        ScrollTo(30, QAbstractItemView::PositionAtCenter),
        ScrollTo(30, QAbstractItemView::PositionAtBottom),
        ScrollTo(0, QAbstractItemView::EnsureVisible),
        ChangeModel(QStringLiteral("row appended"),
                    [](QStringListModel& model) {
                        // Two changes reach the lists: a blank row is inserted, then its text is
                        // set. The row count is read again in between, so its last index is the
                        // new row.
                        model.insertRows(model.rowCount(), 1);
                        model.setData(model.index(model.rowCount() - 1, 0), QStringLiteral(" новый"));
                    }),
        Key(Qt::Key_End),
        ChangeModel(QStringLiteral("first row removed"), [](QStringListModel& model) { model.removeRows(0, 1); }),
        ChangeModel(QStringLiteral("last row widened"),
                    [](QStringListModel& model) {
                        // Starting from no rows, the model is empty again here, one row having
                        // been added and removed. The index is then invalid and setData changes
                        // nothing.
                        model.setData(model.index(model.rowCount() - 1, 0),
                                      QStringLiteral("длинный предмет, которому нужна горизонтальная прокрутка"));
                    }),
        ScrollBar(Qt::Horizontal, QAbstractSlider::SliderToMaximum),
        Key(Qt::Key_PageUp),
        ChangeModel(QStringLiteral("row inserted in the middle"),
                    [](QStringListModel& model) { model.insertRows(model.rowCount() / 2, 1); }),
        ChangeModel(QStringLiteral("last row removed"),
                    [](QStringListModel& model) { model.removeRows(model.rowCount() - 1, 1); }),
        Key(Qt::Key_Home),
        ChangeModel(QStringLiteral("reset to fewer rows"),
                    [](QStringListModel& model) { model.setStringList(Rows(9)); }),
        Key(Qt::Key_End),
        ChangeModel(QStringLiteral("reset to more rows"),
                    [](QStringListModel& model) { model.setStringList(Rows(40)); }),
        Key(Qt::Key_PageDown),
        ChangeModel(QStringLiteral("emptied"), [](QStringListModel& model) { model.setStringList({}); }),
        Key(Qt::Key_Down),
    };
}

} // namespace

class TUniformListViewTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setDoubleClickInterval(kDoubleClickInterval); }

    void behavesAsQListView_data() {
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("no rows") << QStringList();
        QTest::newRow("a few rows") << Rows(3);
        // Eleven rows of 13 pixels take 143 of the list's height of 153, while twelve would need
        // 156.
        QTest::newRow("as many rows as fit") << Rows(11);
        QTest::newRow("one row more than fit") << Rows(12);
        QTest::newRow("many rows") << Rows(300);
        QTest::newRow("a wide row, not the last") << Rows(300, 150);
        QTest::newRow("a wide last row") << Rows(300, 299);
        QTest::newRow("a wide last row, all fitting") << Rows(5, 4);
    }
    void behavesAsQListView() {
        QFETCH(QStringList, rows);
        // Declared before the windows and so destroyed after them, as both lists refer to it.
        QStringListModel model(rows);
        const auto reference = TListWindow::Make<QListView>(model);
        const auto uniform = TListWindow::Make<TUniformListView>(model);
        for (const TScriptStep& step : Script()) {
            if (step.OnModel) {
                step.OnModel(model);
            } else if (step.OnEachList) {
                step.OnEachList(reference->List(), model);
                step.OnEachList(uniform->List(), model);
            }
            if (step.ScrollsLater) {
                QTest::qWait(kDelayedScrollWait);
            }
            // Rows can be painted differently with and without the focus, so each step is compared
            // in both conditions.
            for (const bool focused : {true, false}) {
                const auto [referenceState, referenceImage] = reference->Look(focused);
                const auto [uniformState, uniformImage] = uniform->Look(focused);
                const QByteArray where =
                    (step.Name + (focused ? QStringLiteral(", focused") : QStringLiteral(", not focused"))).toUtf8();
                // The states come first because their texts show what differs, while a difference
                // in pixels can only name the step. A failed check leaves the function, so the
                // remaining steps are not run for that data row.
                QVERIFY2(uniformState == referenceState,
                         (where + "\nQListView:\n" + referenceState.toUtf8() + "\nuniform:\n" + uniformState.toUtf8())
                             .constData());
                QVERIFY2(uniformImage == referenceImage, where.constData());
            }
        }
    }
};

// The test class is declared in this source file, so its moc output has to be included below.
QTEST_MAIN(TUniformListViewTest)
#include "uniform_list_view_test.moc"

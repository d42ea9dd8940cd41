/*
 * Finds rows, paints, scrolls and moves the cursor from a few numbers: the row count, the row
 * height and the contents size. doItemsLayout sets them, ClearLayout drops the count and the
 * height, and while the count is 0 no row has a place. LaidOutRect, RectForIndex and
 * IntersectingRows work in contents coordinates, while visualRect, indexAt, paint events and
 * setSelection speak viewport coordinates; horizontalOffset and verticalOffset convert between the
 * two. The horizontal scroll bar counts pixels but the vertical one counts rows, so its value has
 * to be multiplied by the row height before it is used as a distance.
 */
#include "ui/uniform_list_view.h"

#include <QAbstractItemDelegate>
#include <QHoverEvent>
#include <QItemSelectionModel>
#include <QPaintEvent>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QStylePainter>
#include <algorithm>

namespace veltron {

TUniformListView::TUniformListView(QWidget* parent) : QListView(parent) {
    // Row tops are computed as row * rowHeight_, which is right only while every row is as high as
    // the sampled one.
    setUniformItemSizes(true);
    // The style's default here, fixed so that no style can switch the list to scrolling by pixels.
    setVerticalScrollMode(ScrollPerItem);
}

void TUniformListView::ClearLayout() {
    // With the count at 0, LaidOutRect has no place for any row until doItemsLayout runs again,
    // and the invalid size makes ItemSize ask the delegate anew.
    rowsLaidOut_ = 0;
    rowHeight_ = 0;
    cachedItemSize_ = QSize();
}

// Qt declares the call non-const, but const queries such as visualRect need it. It may run
// doItemsLayout, so the row count and height can change here and are to be read after it.
void TUniformListView::ExecuteLayout() const {
    // A layout posted for later is done before a row's place is read, as QListView does.
    const_cast<TUniformListView*>(this)->executeDelayedItemsLayout();
}

void TUniformListView::LayOutChildren() {
    // The margins keep their values; the call is made for its side effect, since
    // QAbstractScrollArea places its viewport and scroll bars again whenever margins are set.
    setViewportMargins(viewportMargins());
}

// Needs at least one row, as the sample would otherwise be row -1: doItemsLayout and
// updateGeometries test the model's row count first, LaidOutRect the laid-out count. Without a
// delegate the cached size stays invalid and is looked for again at the next call.
QSize TUniformListView::ItemSize() const {
    if (!cachedItemSize_.isValid()) { // QListView takes the last row as the largest
        const QModelIndex sample = RowIndex(model()->rowCount(rootIndex()) - 1);
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        const QAbstractItemDelegate* delegate = itemDelegateForIndex(sample);
        cachedItemSize_ = delegate != nullptr ? delegate->sizeHint(option, sample) : QSize();
    }
    return cachedItemSize_;
}

bool TUniformListView::IsEnabled(const QModelIndex& index) const {
    return (model()->flags(index) & Qt::ItemIsEnabled) != 0;
}

bool TUniformListView::IsListed(const QModelIndex& index) const {
    // An invalid index fails on its row of -1. The parent test keeps out indexes from other levels
    // of a tree model, whose row numbers would otherwise be given a place in this list.
    return index.row() >= 0 && index.column() >= 0 && index.model() == model() && index.parent() == rootIndex() &&
           index.column() == modelColumn();
}

QModelIndex TUniformListView::RowIndex(int row) const {
    return model()->index(row, modelColumn(), rootIndex());
}

QRect TUniformListView::LaidOutRect(int row) const {
    if (row < 0 || row >= rowsLaidOut_) {
        return {-1, -1, 0, 0}; // QListView's rectangle of an item it has not placed
    }
    const QSize size = ItemSize();
    // A row reaches at least across the viewport. With rows 20 high, a size hint 150 wide and a
    // viewport of 200, row 3 gets x 0, y 60, width 200, height 20.
    return {0, row * rowHeight_, std::max(size.width(), viewport()->width()), size.height()};
}

QRect TUniformListView::RectForIndex(const QModelIndex& index) const {
    if (!IsListed(index)) {
        return {};
    }
    // Comes before the count is read, so that a row inserted since the last layout has its place
    // by now.
    ExecuteLayout();
    return LaidOutRect(index.row());
}

QRect TUniformListView::MapToViewport(const QRect& rect) const {
    // An invalid rectangle passes through unchanged, so that callers such as scrollTo can still
    // tell that the row has no place.
    if (!rect.isValid()) {
        return rect;
    }
    QRect result = rect;
    result.setLeft(0);
    // Widened to the full contents, then shifted. A row at y 60, 200 wide, in contents 300 wide
    // with offsets of 30 and 40, ends up at x -30, y 20, 300 wide.
    result.setWidth(std::max(rect.width(), std::max(contentsSize_.width(), viewport()->width())));
    const int dx = -horizontalOffset();
    const int dy = -verticalOffset();
    return result.adjusted(dx, dy, dx, dy);
}

QModelIndexList TUniformListView::IntersectingRows(const QRect& area, bool layOutFirst) const {
    if (layOutFirst) {
        ExecuteLayout();
    }
    // A rectangle dragged upwards or to the left has a negative height or width; the tests below
    // need its edges in order.
    const QRect normal = area.normalized();
    QModelIndexList rows;
    // One column of rows at x = 0 that ends where the last row does.
    if (rowsLaidOut_ == 0 || normal.right() < 0 || rowsLaidOut_ * rowHeight_ < normal.top()) {
        return rows;
    }
    // The last row whose top is at or above the area's top, or the first row.
    int row = 0;
    if (normal.top() >= 0) {
        // With rows 20 high a top of 45 starts at row 2. A top exactly at the end of the contents
        // passes the test above and is clamped: 5 rows and a top of 100 give row 4. If the height
        // is 0 all tops coincide, and the last row stands for them.
        row = rowHeight_ > 0 ? std::min(normal.top() / rowHeight_, rowsLaidOut_ - 1) : rowsLaidOut_ - 1;
    }
    // QRect's bottom is the last pixel inside, hence the <=: an area from 45 to 60 meets row 2 and
    // also row 3, whose top is 60.
    for (; row < rowsLaidOut_ && row * rowHeight_ <= normal.bottom(); ++row) {
        if (const QModelIndex index = RowIndex(row); index.isValid()) {
            rows += index;
        }
    }
    return rows;
}

QModelIndex TUniformListView::ClosestIndex(const QRect& target, const QModelIndexList& candidates) const {
    int shortest = INT_MAX;
    QModelIndex closest;
    for (const QModelIndex& candidate : candidates) {
        if (!candidate.isValid()) {
            continue;
        }
        const QRect rect = LaidOutRect(candidate.row());
        // Along the line through both centres where one centre lies within the other rectangle's
        // span, else the Manhattan distance of the centres.
        int distance = 0;
        // The callers pass a row's own rectangle as the target, and rows share their x and width,
        // so for rows wider than a pixel this first case applies and the vertical distance
        // decides: rows 2 and 5, 20 high, are 60 apart.
        if ((target.center().x() >= rect.x() && target.center().x() < rect.right()) ||
            (rect.center().x() >= target.x() && rect.center().x() < target.right())) {
            distance = std::abs(rect.center().y() - target.center().y());
        } else if ((target.center().y() >= rect.y() && target.center().y() < rect.bottom()) ||
                   (rect.center().y() >= target.y() && rect.center().y() < target.bottom())) {
            distance = std::abs(rect.center().x() - target.center().x());
        } else {
            distance = (rect.center() - target.center()).manhattanLength();
        }
        // On a tie the earlier candidate stays, which is the upper row in a list from
        // IntersectingRows.
        if (distance < shortest) {
            shortest = distance;
            closest = candidate;
        }
    }
    return closest;
}

QItemSelection TUniformListView::SelectionIn(const QRect& area) const {
    // The rows met are consecutive, top first: one range.
    const QModelIndexList rows = IntersectingRows(area);
    QItemSelection selection;
    if (!rows.isEmpty()) {
        selection.select(rows.constFirst(), rows.constLast());
    }
    return selection;
}

QRect TUniformListView::visualRect(const QModelIndex& index) const {
    return MapToViewport(RectForIndex(index));
}

void TUniformListView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (index.parent() != rootIndex() || index.column() != modelColumn()) {
        return;
    }
    // This also runs a postponed layout, so the row count and height used further down are
    // current.
    const QRect rect = visualRect(index);
    if (!rect.isValid()) {
        return;
    }
    const QRect area = viewport()->rect();
    // visualRect is as wide as the contents. Where those are wider than the viewport, this test
    // fails even for a row whose full height is in view, and such a row goes on to the last
    // EnsureVisible case.
    if (hint == EnsureVisible && area.contains(rect)) {
        viewport()->update(rect);
        return;
    }
    if (hint == EnsureVisible && rect.top() < area.top()) {
        hint = PositionAtTop;
    } else if (hint == EnsureVisible && rect.bottom() > area.bottom()) {
        hint = PositionAtBottom;
    }
    if (hint == EnsureVisible) { // in view but for its width: the rows stay where they are
        verticalScrollBar()->setValue(std::clamp(verticalScrollBar()->value(), 0, rowsLaidOut_));
        return;
    }
    // How many rows fit in the viewport with the target row at the bottom.
    const int row = index.row(); // laid out, as its rectangle is valid
    int top = row;
    // Rows 20 high in a viewport of 90, target row 10: top goes down to 7, where a fifth row would
    // need 100, so 4 rows fit. At the bottom the bar is then set to 7, in the centre to 8. The
    // scroll bar itself limits values outside its range.
    while (top > 0 && (row - top + 1) * rowHeight_ + rect.height() <= area.height()) {
        --top;
    }
    const int fitting = row - top + 1;
    switch (hint) {
    case PositionAtTop:
        verticalScrollBar()->setValue(row);
        break;
    case PositionAtBottom:
        verticalScrollBar()->setValue(row - fitting + 1);
        break;
    case PositionAtCenter:
        verticalScrollBar()->setValue(row - fitting / 2);
        break;
    case EnsureVisible:
        break;
    }
}

QModelIndex TUniformListView::indexAt(const QPoint& point) const {
    // The search takes contents coordinates, hence the offsets. Its clamping can name the last row
    // for a point just below that row, so the row's rectangle is checked against the point
    // afterwards.
    const QModelIndexList rows = IntersectingRows({point.x() + horizontalOffset(), point.y() + verticalOffset(), 1, 1});
    const QModelIndex index = rows.isEmpty() ? QModelIndex() : rows.constLast();
    return index.isValid() && visualRect(index).contains(point) ? index : QModelIndex();
}

void TUniformListView::doItemsLayout() {
    // Showing a scroll bar resizes the viewport; in this state that does not lay out again.
    const State oldState = state();
    setState(ExpandingState);
    if (model()->columnCount(rootIndex()) > 0) {
        LayOutChildren(); // the viewport at its current size
        ClearLayout();
        // With no rows the count stays 0 and contentsSize_ keeps its former value, so the count
        // has to be tested before the size is relied on.
        if (const int rows = model()->rowCount(rootIndex()); rows > 0) {
            const QSize item = ItemSize();
            rowsLaidOut_ = rows;
            rowHeight_ = item.height();
            contentsSize_ = {item.width(), rows * item.height()};
        }
    } else {
        ClearLayout();
    }
    // QListView's own layout is the part replaced here; the base view's follows it.
    QAbstractItemView::doItemsLayout(); // NOLINT(bugprone-parent-virtual-call)
    setState(oldState);
}

void TUniformListView::reset() {
    // Cleared ahead of the base call, so that it starts with no row placed according to the former
    // contents.
    ClearLayout();
    QListView::reset();
}

void TUniformListView::setRootIndex(const QModelIndex& index) {
    QListView::setRootIndex(index);
    ClearLayout();
}

void TUniformListView::rowsInserted(const QModelIndex& parent, int start, int end) {
    ClearLayout();
    QListView::rowsInserted(parent, start, end);
}

void TUniformListView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) {
    // The base view moves the current index off the rows that are going away while those rows
    // still exist, so the layout that matches them is kept until it is done. rowsInserted clears
    // first instead.
    QListView::rowsAboutToBeRemoved(parent, start, end);
    ClearLayout();
}

void TUniformListView::scrollContentsBy(int dx, int dy) {
    // QListView's own: it stops a pending auto-scroll and, having laid out nothing, moves nothing.
    QListView::scrollContentsBy(dx, dy);
    if (rowsLaidOut_ == 0) {
        return;
    }
    if (dy != 0) { // the vertical scroll bar counts rows
        // Qt passes the old value minus the new one, here in rows. From 10 to 13 dy is -3, current
        // is 13 and previous 10, so with rows 20 high the picture moves by -60 pixels, upwards. dx
        // is in pixels already.
        const int current = std::clamp(verticalScrollBar()->value(), 0, rowsLaidOut_);
        const int previous = std::clamp(current + dy, 0, rowsLaidOut_);
        dy = (previous - current) * rowHeight_;
    }
    // Moves the region still waiting to be repainted along with the picture; without it, the wrong
    // part of the viewport would be redrawn after the scroll.
    scrollDirtyRegion(dx, dy);
    viewport()->scroll(dx, dy);
}

bool TUniformListView::viewportEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::HoverMove:
    case QEvent::HoverEnter:
        // Kept as a persistent index, so the highlight stays with its row if others are inserted
        // above before the mouse moves again.
        hover_ = indexAt(static_cast<QHoverEvent*>(event)->position().toPoint());
        break;
    case QEvent::HoverLeave:
    case QEvent::Leave:
        hover_ = QPersistentModelIndex();
        break;
    default:
        break;
    }
    return QListView::viewportEvent(event);
}

void TUniformListView::paintEvent(QPaintEvent* event) {
    if (itemDelegate() == nullptr) {
        return;
    }
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    QStylePainter painter(viewport());

    // The event's rectangle is in viewport coordinates; the offsets bring it to contents
    // coordinates, so that just the rows meeting the damaged part are painted.
    const QModelIndexList toBeRendered =
        IntersectingRows(event->rect().translated(horizontalOffset(), verticalOffset()), false);
    const QModelIndex current = currentIndex();
    const QModelIndex hover = hover_;
    const QItemSelectionModel* selections = selectionModel();
    const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    const bool alternate = alternatingRowColors();
    const QStyle::State state = option.state;
    const State viewState = this->state();
    const bool enabled = (state & QStyle::State_Enabled) != 0;
    const int maxWidth = std::max(viewport()->width(), contentsSize_.width());

    // The start value of -2 makes the first painted row take its shade from its own number, so a
    // partial repaint beginning at row 7 starts with the alternate shade, as a full one would give
    // it.
    bool alternateBase = false;
    int previousRow = -2;
    for (const QModelIndex& index : toBeRendered) {
        option.rect = visualRect(index);
        option.rect.setWidth(std::min(maxWidth, option.rect.width()));
        // Each row starts again from the view's own state, so that selection, focus or a disabled
        // look does not carry over from the row before.
        option.state = state;
        if (selections != nullptr && selections->isSelected(index)) {
            option.state |= QStyle::State_Selected;
        }
        if (enabled) {
            const bool itemEnabled = IsEnabled(index);
            if (!itemEnabled) {
                option.state &= ~QStyle::State_Enabled;
            }
            option.palette.setCurrentColorGroup(itemEnabled ? QPalette::Normal : QPalette::Disabled);
        }
        if (focus && current == index) {
            option.state |= QStyle::State_HasFocus;
            if (viewState == EditingState) {
                option.state |= QStyle::State_Editing;
            }
        }
        option.state.setFlag(QStyle::State_MouseOver, index == hover);
        if (alternate) {
            const int row = index.row();
            if (row != previousRow + 1) {
                alternateBase = (row & 1) != 0;
            }
            option.features.setFlag(QStyleOptionViewItem::Alternate, alternateBase);
            // The alternate row's background; the rest is the delegate's.
            const QStyle::State itemState = option.state;
            option.state &= ~QStyle::State_Selected;
            painter.drawPrimitive(QStyle::PE_PanelItemViewRow, option);
            option.state = itemState;
            alternateBase = !alternateBase;
            previousRow = row;
        }
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
}

int TUniformListView::horizontalOffset() const {
    return horizontalScrollBar()->value();
}

int TUniformListView::verticalOffset() const {
    if (rowsLaidOut_ == 0) {
        return verticalScrollBar()->value();
    }
    const int value = verticalScrollBar()->value();
    // A value of 5 with rows 20 high is an offset of 100 pixels. A value more than one past the
    // row count is taken as 0, not as a place beyond the contents.
    return value > rowsLaidOut_ + 1 ? 0 : value * rowHeight_;
}

// The step is also the direction in which disabled rows are skipped: with rows 3 and 4 disabled, a
// step of 1 from row 2 gives row 5. Without an enabled row on that side the current one is
// returned. Needs the model alone, no layout.
QModelIndex TUniformListView::MoveByRow(const QModelIndex& current, int step) const {
    const int rows = model()->rowCount(rootIndex());
    int row = current.row() + step;
    while (row >= 0 && row < rows && !IsEnabled(RowIndex(row))) {
        row += step;
    }
    return row >= 0 && row < rows ? RowIndex(row) : current;
}

// Steps by whole row widths until an enabled row is met or the contents end. Rows start at x 0, so
// one 200 wide in contents of 150 leaves them at the first step: to the right it begins at 200, to
// the left it ends at -1, and the current row is returned.
QModelIndex TUniformListView::MoveSideways(const QModelIndex& current, bool right) {
    const QRect initialRect = RectForIndex(current);
    QRect rect = initialRect;
    QModelIndexList candidates;
    while (candidates.isEmpty()) {
        if (right) {
            rect.translate(rect.width(), 0);
            if (rect.left() >= contentsSize_.width()) {
                return current;
            }
            if (rect.right() > contentsSize_.width()) {
                rect.setRight(contentsSize_.width());
            }
        } else {
            rect.translate(-rect.width(), 0);
            if (rect.right() <= 0) {
                return current;
            }
            if (rect.left() < 0) {
                rect.setLeft(0);
            }
        }
        candidates = IntersectingRows(rect);
        candidates.removeIf([&](const QModelIndex& index) { return !IsEnabled(index) || index == current; });
    }
    return ClosestIndex(initialRect, candidates);
}

QModelIndex TUniformListView::MovePage(const QModelIndex& current, bool down) {
    const QRect initialRect = RectForIndex(current);
    QRect rect = initialRect;
    const int viewportHeight = viewport()->height();
    if (rect.height() >= viewportHeight) {
        return MoveByRow(current, down ? 1 : -1);
    }
    const int contentsHeight = contentsSize_.height();
    QModelIndexList candidates;
    QModelIndex found = current;
    if (down) {
        // From a viewport further down, back up until the row found ends within a viewport's
        // height of the current row's top.
        rect.moveTop(rect.top() + viewportHeight - 1);
        // Near the end the search starts from a thin strip at the bottom edge instead. With 50
        // rows of 20 and a viewport of 100, row 47 aims past the contents, and the strip finds row
        // 49.
        if (rect.bottom() > contentsHeight - rect.height()) {
            rect.setTop(contentsHeight - 1);
            rect.setBottom(contentsHeight);
        }
        // In the same list, row 2 starts the search at y 139. One step up, the strip meets rows 6
        // and 7; row 6 is nearer and ends at 139, below the limit of 140. Rows 2 to 6 thus fill
        // one viewport exactly.
        while (candidates.isEmpty() || RectForIndex(found).bottom() >= viewportHeight + RectForIndex(current).top() ||
               rect.bottom() > contentsHeight) {
            rect.translate(0, -1);
            if (rect.top() >= contentsHeight) {
                return current;
            }
            candidates = IntersectingRows(rect);
            found = ClosestIndex(initialRect, candidates);
        }
        return found;
    }
    rect.moveTop(rect.top() - viewportHeight + 1);
    // The mirror of the case above: close to the start, the search begins from a thin strip at the
    // top edge, so row 3 finds row 0.
    if (rect.top() < rect.height()) {
        rect.setTop(0);
        rect.setBottom(1);
    }
    // Moves down until the found row and the current one fit in one viewport. With rows of 20 and
    // a viewport of 100, row 10 ends at 219, so the found row's top must exceed 119: row 6, at
    // 120.
    while (candidates.isEmpty() || RectForIndex(found).top() <= RectForIndex(current).bottom() - viewportHeight ||
           rect.top() <= 0) {
        rect.translate(0, 1);
        if (rect.bottom() <= 0) {
            return current;
        }
        candidates = IntersectingRows(rect);
        found = ClosestIndex(initialRect, candidates);
    }
    return found;
}

QModelIndex TUniformListView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers /*modifiers*/) {
    const QModelIndex current = currentIndex();
    // Without a current row, any key leads to the first enabled row, or to no index if there is
    // none.
    if (!current.isValid()) {
        const int rows = model()->rowCount(rootIndex());
        for (int row = 0; row < rows; ++row) {
            if (IsEnabled(RowIndex(row))) {
                return RowIndex(row);
            }
        }
        return {};
    }
    if (cursorAction == MoveUp || cursorAction == MovePrevious) {
        return MoveByRow(current, -1);
    }
    if (cursorAction == MoveDown || cursorAction == MoveNext) {
        return MoveByRow(current, 1);
    }
    // Asking for the rectangle also runs a postponed layout. One that is not empty means rows are
    // laid out, so rowsLaidOut_ - 1 below is a real row.
    if (RectForIndex(current).isEmpty()) {
        return RowIndex(0);
    }
    switch (cursorAction) {
    case MoveLeft:
        return MoveSideways(current, false);
    case MoveRight:
        return MoveSideways(current, true);
    case MovePageUp:
        return MovePage(current, false);
    case MovePageDown:
        return MovePage(current, true);
    case MoveHome:
        return RowIndex(0);
    case MoveEnd:
        return RowIndex(rowsLaidOut_ - 1);
    default:
        return current;
    }
}

void TUniformListView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
    if (selectionModel() == nullptr) {
        return;
    }
    const QPoint offset(horizontalOffset(), verticalOffset());
    QItemSelection selection;
    if (rect.width() == 1 && rect.height() == 1) { // a click: the row under it
        const QModelIndexList rows = IntersectingRows(rect.translated(offset));
        const QModelIndex row = rows.isEmpty() ? QModelIndex() : rows.constLast();
        if (row.isValid() && IsEnabled(row)) {
            selection.select(row, row);
        }
    } else if (state() == DragSelectingState) {
        selection = SelectionIn(rect.translated(offset));
    } else { // from the row at the top left corner to the one at the bottom right
        // The corners may come in either order, as when a range is extended upwards, so each is
        // looked up separately and the rows are ordered further down.
        const QModelIndexList firstRows = IntersectingRows({rect.topLeft() + offset, QSize(1, 1)});
        const QModelIndexList lastRows = IntersectingRows({rect.bottomRight() + offset, QSize(1, 1)});
        const QModelIndex first = firstRows.isEmpty() ? QModelIndex() : firstRows.constLast();
        const QModelIndex last = lastRows.isEmpty() ? QModelIndex() : lastRows.constLast();
        if (first.isValid() && last.isValid() && IsEnabled(first) && IsEnabled(last)) {
            QRect upper = RectForIndex(first);
            QRect lower = RectForIndex(last);
            // The two rectangles are made to cover the range without overlapping. For rows 2 and
            // 5, 20 high, upper grows to 40-99 and takes rows 2 to 4, lower takes row 5. In
            // reverse order lower grows instead. If both are the same row, lower ends above its
            // own top and adds nothing.
            if (upper.bottom() < lower.top()) {
                upper.setBottom(lower.top() - 1);
            } else {
                lower.setBottom(upper.top() - 1);
            }
            selection.merge(SelectionIn(upper), QItemSelectionModel::Select);
            selection.merge(SelectionIn(lower), QItemSelectionModel::Select);
        }
    }
    // An empty selection is passed on too, so that a command with the Clear flag still removes the
    // old one.
    selectionModel()->select(selection, command);
}

void TUniformListView::UpdateHorizontalScrollBar(QSize step) {
    QScrollBar& bar = *horizontalScrollBar();
    bar.setSingleStep(step.width());
    bar.setPageStep(viewport()->width());
    // With both scroll bars shown as needed, this one is hidden where the rows fit beside the
    // other, so that the two cannot keep showing and hiding each other.
    const bool bothAsNeeded =
        verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded && horizontalScrollBarPolicy() == Qt::ScrollBarAsNeeded;
    // The room there would be with no scroll bar shown, so the decision does not depend on which
    // bars are visible now. With 200 available, contents 190 wide and a vertical bar of 16, only
    // 184 remain and the horizontal bar is wanted.
    const QSize viewportSize = contentsRect().marginsRemoved(viewportMargins()).size();
    const bool verticalWantsToShow = contentsSize_.height() > viewportSize.height();
    const bool horizontalWantsToShow =
        contentsSize_.width() > viewportSize.width() - (verticalWantsToShow ? verticalScrollBar()->width() : 0);
    if (bothAsNeeded && !horizontalWantsToShow) {
        bar.setRange(0, 0);
    } else {
        bar.setRange(0, contentsSize_.width() - viewport()->width());
    }
}

void TUniformListView::UpdateVerticalScrollBar() {
    QScrollBar& bar = *verticalScrollBar();
    if (rowsLaidOut_ == 0) {
        bar.setRange(0, 0);
        return;
    }
    // A page is as many whole rows as the viewport holds; all rows when they all fit.
    const int viewportHeight = viewport()->height();
    int pageSteps = rowsLaidOut_ + 1;
    // A viewport of 90 with rows 20 high has a page of 4, so 50 rows give a range of 0 to 46, and
    // at 46 the last four are in view. If all rows fit, the page exceeds the count, the maximum is
    // negative, and Qt reduces the range to 0.
    if (contentsSize_.height() > viewportHeight) {
        pageSteps = rowHeight_ > 0 ? viewportHeight / rowHeight_ : 0;
    }
    bar.setSingleStep(1);
    bar.setPageStep(pageSteps);
    bar.setRange(0, rowsLaidOut_ - pageSteps);
}

void TUniformListView::updateGeometries() {
    // The row test also guards ItemSize, which needs a last row to sample.
    if (geometry().isEmpty() || model()->rowCount(rootIndex()) <= 0 || model()->columnCount(rootIndex()) <= 0) {
        horizontalScrollBar()->setRange(0, 0);
        verticalScrollBar()->setRange(0, 0);
    } else {
        UpdateHorizontalScrollBar(ItemSize());
        UpdateVerticalScrollBar();
    }
    // QListView's own is the part replaced here; the base view's follows it.
    QAbstractItemView::updateGeometries(); // NOLINT(bugprone-parent-virtual-call)
    LayOutChildren();                      // the viewport sized for the scroll bars now shown
    if (horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff) {
        // Without a horizontal bar the contents count as exactly as wide as the viewport. This
        // follows LayOutChildren because a vertical bar that has just appeared or gone changes
        // that width.
        contentsSize_.setWidth(viewport()->width());
        horizontalScrollBar()->setRange(0, 0);
    }
}

} // namespace veltron

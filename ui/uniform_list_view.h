// A QListView for a list of many rows of one size: it shows and behaves as a QListView set to list
// mode with uniform item sizes (top to bottom, no wrapping, no spacing, no grid, no hidden rows,
// static items, rows scrolled one at a time, left to right), but places a row by arithmetic.
// QListView stores two positions per row in every layout, and a layout follows every load, insert
// and removal; for a million rows that is most of the time a load of the dictionary takes.
//
// Every function that QListView's layout feeds is replaced here by the same rule over the row
// count, the row size (that of the last row, as QListView takes it) and the contents size.
#pragma once

#include <QListView>
#include <QPersistentModelIndex>

namespace veltron {

class TUniformListView : public QListView {
    Q_OBJECT
public:
    explicit TUniformListView(QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(TUniformListView)
    ~TUniformListView() override = default;

    [[nodiscard]] QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    [[nodiscard]] QModelIndex indexAt(const QPoint& point) const override;
    void doItemsLayout() override;
    void reset() override;
    void setRootIndex(const QModelIndex& index) override;

protected:
    void scrollContentsBy(int dx, int dy) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
    bool viewportEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    [[nodiscard]] int horizontalOffset() const override;
    [[nodiscard]] int verticalOffset() const override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    void updateGeometries() override;

private:
    // Forgets the layout, as QListView does before each layout and on a reset or row change.
    void ClearLayout();
    void ExecuteLayout() const;
    // Lays the scroll bars and the viewport out now, not once the event loop gets to it.
    void LayOutChildren();
    [[nodiscard]] QSize ItemSize() const;
    [[nodiscard]] bool IsEnabled(const QModelIndex& index) const;
    [[nodiscard]] bool IsListed(const QModelIndex& index) const;
    [[nodiscard]] QModelIndex RowIndex(int row) const;
    // A laid-out row's rectangle in contents coordinates; an invalid one for a row not laid out.
    [[nodiscard]] QRect LaidOutRect(int row) const;
    [[nodiscard]] QRect RectForIndex(const QModelIndex& index) const;
    [[nodiscard]] QRect MapToViewport(const QRect& rect) const;
    // The rows whose places (from their tops to the next row's) meet the area, top first.
    [[nodiscard]] QModelIndexList IntersectingRows(const QRect& area, bool layOutFirst = true) const;
    [[nodiscard]] QModelIndex ClosestIndex(const QRect& target, const QModelIndexList& candidates) const;
    [[nodiscard]] QItemSelection SelectionIn(const QRect& area) const;
    [[nodiscard]] QModelIndex MovePage(const QModelIndex& current, bool down);
    [[nodiscard]] QModelIndex MoveSideways(const QModelIndex& current, bool right);
    [[nodiscard]] QModelIndex MoveByRow(const QModelIndex& current, int step) const;
    void UpdateHorizontalScrollBar(QSize step);
    void UpdateVerticalScrollBar();

    int rowsLaidOut_ = 0; // 0: nothing laid out (also after a layout of no rows)
    int rowHeight_ = 0;
    QSize contentsSize_;           // kept over a clear, as QListView keeps it
    mutable QSize cachedItemSize_; // taken from the last row when first asked after a clear
    QPersistentModelIndex hover_;  // the row under the mouse, as the base view tracks it
};

} // namespace veltron

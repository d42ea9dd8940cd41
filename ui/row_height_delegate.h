// Gives every row of a list the same fixed height, as the windows' list boxes have.
#pragma once

#include <QStyledItemDelegate>

namespace veltron {

class TRowHeightDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    TRowHeightDelegate(int rowHeight, QObject* parent) : QStyledItemDelegate(parent), rowHeight_(rowHeight) {}

    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(rowHeight_);
        return size;
    }

private:
    int rowHeight_;
};

} // namespace veltron

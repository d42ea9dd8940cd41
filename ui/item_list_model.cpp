#include "item_list_model.h"

#include "text_widgets.h"

#include <utility>

namespace veltron {

std::string ItemRowText(const TItem& item) {
    std::string text;
    text.reserve(item[0].size() + item[1].size() + 1 + item[7].size() + item[8].size());
    text.append(item[0]).append(item[1]).append(1, ' ').append(item[7]).append(item[8]);
    return text;
}

TItemListModel::TItemListModel(TItemList& items, QObject* parent) : QAbstractListModel(parent), items_(items) {}

int TItemListModel::rowCount(const QModelIndex& parent) const {
    // A list view cannot show more rows than an int counts; the dictionary never gets near that.
    return parent.isValid() ? 0 : static_cast<int>(items_.size());
}

QVariant TItemListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() < 0 ||
        static_cast<std::size_t>(index.row()) >= items_.size()) {
        return {};
    }
    return ToQString(ItemRowText(items_[static_cast<std::size_t>(index.row())]));
}

void TItemListModel::Add(TItem item) {
    const int row = rowCount();
    beginInsertRows({}, row, row);
    items_.Add(std::move(item));
    endInsertRows();
}

void TItemListModel::Replace(std::size_t row, TItem item) {
    items_.Replace(row, std::move(item));
    const QModelIndex changed = index(static_cast<int>(row));
    emit dataChanged(changed, changed, {Qt::DisplayRole});
}

void TItemListModel::Remove(std::size_t row) {
    beginRemoveRows({}, static_cast<int>(row), static_cast<int>(row));
    items_.Remove(row);
    endRemoveRows();
}

void TItemListModel::ReplaceAll(TItemList loaded) {
    beginResetModel();
    items_ = std::move(loaded);
    endResetModel();
}

} // namespace veltron

#include "ui/item_list_model.h"

#include "ui/text_widgets.h"

#include <string_view>
#include <utility>

namespace veltron {

namespace {

std::string RowText(std::string_view prefixStem, std::string_view prefixEnding, std::string_view mainStem,
                    std::string_view mainEnding) {
    std::string text;
    text.reserve(prefixStem.size() + prefixEnding.size() + 1 + mainStem.size() + mainEnding.size());
    text.append(prefixStem).append(prefixEnding).append(1, ' ').append(mainStem).append(mainEnding);
    return text;
}

} // namespace

std::string ItemRowText(const TItem& item) {
    return RowText(item[0], item[1], item[7], item[8]);
}

std::string ItemRowText(const TItemList& items, std::size_t index) {
    return RowText(items.Slot(index, 0), items.Slot(index, 1), items.Slot(index, 7), items.Slot(index, 8));
}

TItemListModel::TItemListModel(TModelEditor& editor, QObject* parent)
    : QAbstractListModel(parent), editor_(editor), items_(editor.Model().ItemList) {}

QModelIndex TItemListModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column != 0 || parent.isValid() || static_cast<std::size_t>(row) >= items_.size()) {
        return {};
    }
    return createIndex(row, column);
}

int TItemListModel::rowCount(const QModelIndex& parent) const {
    // A list view cannot show more rows than an int counts; the dictionary never gets near that.
    return parent.isValid() ? 0 : static_cast<int>(items_.size());
}

QVariant TItemListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() < 0 ||
        static_cast<std::size_t>(index.row()) >= items_.size()) {
        return {};
    }
    return ToQString(ItemRowText(items_, static_cast<std::size_t>(index.row())));
}

void TItemListModel::Add(const TItem& item) {
    const int row = rowCount();
    beginInsertRows({}, row, row);
    editor_.AddObject(item);
    endInsertRows();
}

void TItemListModel::Replace(std::size_t row, const TItem& item) {
    if (!editor_.EditObject(row, item)) {
        return;
    }
    const QModelIndex changed = index(static_cast<int>(row));
    emit dataChanged(changed, changed, {Qt::DisplayRole});
}

void TItemListModel::Remove(std::size_t row) {
    beginRemoveRows({}, static_cast<int>(row), static_cast<int>(row));
    editor_.DeleteObject(row);
    endRemoveRows();
}

void TItemListModel::ReplaceAll(TItemList loaded) {
    beginResetModel();
    editor_.LoadObjects(std::move(loaded));
    endResetModel();
}

} // namespace veltron

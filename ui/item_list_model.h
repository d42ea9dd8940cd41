// The list model through which lstItems shows ItemList: rows are read on demand, and every change
// of the dictionary goes through this model, and through it to the model's editor, so the view
// changes at the same row in the same step and the change is counted.
#pragma once

#include "core/model.h"
#include "core/model_editor.h"

#include <QAbstractListModel>
#include <cstddef>
#include <string>

namespace veltron {

// The text of an object's row: the nominative prefix form, one space, the nominative main form
// (s0 + s1 + " " + s7 + s8). An object without a prefix gives a row that begins with the space.
std::string ItemRowText(const TItem& item);
// The same for object `index` of the list, read in place.
std::string ItemRowText(const TItemList& items, std::size_t index);

class TItemListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    explicit TItemListModel(TModelEditor& editor, QObject* parent = nullptr);
    Q_DISABLE_COPY_MOVE(TItemListModel)
    ~TItemListModel() override = default;

    // The view asks for an index of every row when it lays the list out; this one answers without
    // the base's round of virtual calls (hasIndex, rowCount, columnCount) per row.
    [[nodiscard]] QModelIndex index(int row, int column = 0, const QModelIndex& parent = {}) const override;
    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;

    [[nodiscard]] const TItemList& Items() const noexcept { return items_; }

    void Add(const TItem& item);
    // Nothing changes when the object is as it was.
    void Replace(std::size_t row, const TItem& item);
    void Remove(std::size_t row);
    // Replaces the whole dictionary by a loaded one (one model reset, so the view lays out once).
    void ReplaceAll(TItemList loaded);

private:
    TModelEditor& editor_;
    const TItemList& items_;
};

} // namespace veltron

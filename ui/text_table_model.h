// A table of texts for a report-style list that may hold many rows (lint's findings, a suite's
// cases): rows are replaced as a whole, so the view lays out once.
#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QVariant>
#include <utility>
#include <vector>

namespace veltron {

// A flat read-only table: the model's row number is the index into rows_, and headers_ alone sets
// the number of columns. Rows change only through SetRows, inside a model reset, so a view loses
// its selection and current row each time.
class TTextTableModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    TTextTableModel(QStringList headers, QObject* parent) : QAbstractTableModel(parent), headers_(std::move(headers)) {}

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override {
        // A valid parent is a cell, and cells have no children.
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(headers_.size());
    }
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override {
        // The tooltip repeats the cell's text, so one wider than its column can still be read.
        if (role != Qt::DisplayRole && role != Qt::ToolTipRole) {
            return {};
        }
        if (!index.isValid() || static_cast<std::size_t>(index.row()) >= rows_.size()) {
            return {};
        }
        const QStringList& row = rows_[static_cast<std::size_t>(index.row())];
        // A row shorter than the headers shows blanks in its last columns.
        return index.column() < row.size() ? row[index.column()] : QString();
    }
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < headers_.size()) {
            return headers_[section];
        }
        return {};
    }

    void SetRows(std::vector<QStringList> rows) {
        // The rows may be replaced only between these two calls; otherwise views would keep
        // indexes into the old rows.
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
    }
    [[nodiscard]] const std::vector<QStringList>& Rows() const noexcept { return rows_; }

private:
    QStringList headers_;
    std::vector<QStringList> rows_;
};

} // namespace veltron

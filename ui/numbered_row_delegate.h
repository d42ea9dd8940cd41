// Rows of one fixed height, each drawn with its number (from 0) in a column of its own before the
// row's text, so that the list shows the numbers that the reports and lint name while the row texts
// stay as they are.
#pragma once

#include <QAbstractItemModel>
#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>

namespace veltron {

class TNumberedRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    TNumberedRowDelegate(int rowHeight, QObject* parent) : QStyledItemDelegate(parent), rowHeight_(rowHeight) {}

    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(rowHeight_);
        size.rwidth() += NumberColumnWidth(option, index);
        return size;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem row = option;
        initStyleOption(&row, index);
        const QString text = row.text;
        row.text.clear();
        const QWidget* widget = option.widget;
        QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &row, painter, widget); // the background and selection

        const int column = NumberColumnWidth(option, index);
        const QRect textArea = style->subElementRect(QStyle::SE_ItemViewItemText, &row, widget);
        const bool selected = (row.state & QStyle::State_Selected) != 0;
        const QPalette::ColorGroup group =
            (row.state & QStyle::State_Enabled) != 0 ? QPalette::Normal : QPalette::Disabled;
        painter->save();
        painter->setFont(row.font);
        QRect numberArea = textArea;
        numberArea.setWidth(column - kGap);
        painter->setPen(row.palette.color(group, selected ? QPalette::HighlightedText : QPalette::PlaceholderText));
        painter->drawText(numberArea, Qt::AlignRight | Qt::AlignVCenter, QString::number(index.row()));
        painter->setPen(row.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        const QRect rest = textArea.adjusted(column, 0, 0, 0);
        painter->drawText(rest, Qt::AlignLeft | Qt::AlignVCenter,
                          row.fontMetrics.elidedText(text, row.textElideMode, rest.width()));
        painter->restore();
    }

    // Wide enough for the largest number of the list, and the gap after it.
    [[nodiscard]] static int NumberColumnWidth(const QStyleOptionViewItem& option, const QModelIndex& index) {
        const int rows = index.model() != nullptr ? index.model()->rowCount(index.parent()) : 0;
        const QString widest(QString::number(std::max(rows - 1, 0)).size(), QLatin1Char('0'));
        return option.fontMetrics.horizontalAdvance(widest) + kGap;
    }

private:
    static constexpr int kGap = 6;
    int rowHeight_;
};

} // namespace veltron

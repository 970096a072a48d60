/*
 * Shows a query model's rows as a single-selection list and gives access to the current row. The
 * model supplies values, column widths and colours, and the delegate carries a row's text colour
 * over into the selected state. The current index, not the selection, decides which row
 * currentRow() and currentValue() report, so selectOnly() changes both together.
 */
#include "widgets/querygrid.h"

#include <QHeaderView>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

// Draws a selected cell's text in the colour its row asks for, on the highlight colour.
class RowColourDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QVariant foreground = index.data(Qt::ForegroundRole);
        // Selected text is painted with HighlightedText, so the row's colour has to be put there;
        // a row without one keeps the palette's own.
        if (foreground.canConvert<QColor>() && (option->state & QStyle::State_Selected))
            option->palette.setColor(QPalette::HighlightedText, foreground.value<QColor>());
    }
};

} // namespace

QVariant TQueryGrid::faultyRowRole(int role)
{
    if (role == Qt::ForegroundRole)
        return QColor(Qt::yellow);
    if (role == Qt::BackgroundRole)
        return QColor(Qt::red);
    return {};
}

TQueryGrid::TQueryGrid(TQueryModel* model, QWidget* parent) : QTableView(parent), m_model(model)
{
    setItemDelegate(new RowColourDelegate(this));
    setModel(model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
}

void TQueryGrid::fitColumns()
{
    const QFontMetrics metrics = horizontalHeader()->fontMetrics();
    for (int c = 0; c < m_model->columnCount(); ++c) {
        // A heading text 90 pixels wide asks for 106, so a layout width of 80 is raised to 106.
        const int headingWidth = metrics.horizontalAdvance(m_model->headerData(c, Qt::Horizontal).toString()) + 16;
        setColumnWidth(c, std::max(m_model->columnWidth(c), headingWidth));
    }
}

int TQueryGrid::currentRow() const
{
    const QModelIndex index = currentIndex();
    return index.isValid() ? index.row() : -1;
}

QVariant TQueryGrid::currentValue(const QString& field) const
{
    const int row = currentRow();
    return row < 0 ? QVariant() : m_model->value(row, field);
}

void TQueryGrid::selectOnly(int row)
{
    // Clearing the selection leaves the current index in place, which is why the out-of-range case
    // resets it too. Row 0 of an empty model takes that path.
    clearSelection();
    if (row < 0 || row >= m_model->rowCount()) {
        setCurrentIndex(QModelIndex());
        return;
    }
    const QModelIndex index = m_model->index(row, 0);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

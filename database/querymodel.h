#pragma once

#include "database/tquery.h"

#include <QAbstractTableModel>
#include <QHash>
#include <functional>

// A read-only table model over an opened TQuery: the query's display columns (all fields
// when it has none) with their headings and formats. The grids of every window show their
// lists through it.
class TQueryModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit TQueryModel(QObject* parent = nullptr);

    // Shows the query's rows; the model does not own the query. Call again after the query
    // was reopened.
    void setQuery(const TQuery* query);
    const TQuery* query() const { return m_query; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The stored value of a field in a row (any field of the query, shown or not).
    QVariant value(int row, const QString& field) const;
    // The row whose field equals value; -1 when none.
    int findRow(const QString& field, const QVariant& value) const;
    // The field shown in a column.
    QString fieldOf(int column) const;
    int columnWidth(int column) const;

    // Values of further roles for a whole row, such as Qt::BackgroundRole to draw faulty
    // rows in red; asked for every role but the display and edit roles. An invalid answer
    // keeps the model's own value. Empty (the default): none.
    using RowRoleHook = std::function<QVariant(int row, int role)>;
    void setRowRoles(RowRoleHook roles);

    // Text of a column computed from its row and stored value instead of the plain value
    // (status texts, minute formats, a column made of several fields). Keyed by the display
    // column's field, which need not be a field of the query.
    // Computed texts stand left-aligned unless another alignment is given (durations right).
    using ColumnTextHook = std::function<QString(int row, const QVariant& value)>;
    void setColumnText(const QString& field, ColumnTextHook text,
                       Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);

    // Text of a value as a grid shows it: dates "dd.mm.yyyy", times "hh:mm", moments both,
    // numbers with a display format such as "###,###,##0.00 €" in German notation.
    static QString displayText(const QVariant& value, const QString& format);

private:
    int fieldIndex(int column) const;

    const TQuery* m_query = nullptr;
    QList<int> m_fieldOfColumn;
    RowRoleHook m_rowRoles;
    struct ColumnText
    {
        ColumnTextHook text;
        Qt::Alignment alignment;
    };
    const ColumnText* columnText(int column) const;

    QHash<QString, ColumnText> m_columnTexts;  // by field in upper case
};

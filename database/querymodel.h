#pragma once

#include "database/tquery.h"

#include <QAbstractTableModel>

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

    // Text of a value as a grid shows it: dates "dd.mm.yyyy", times "hh:mm", moments both,
    // numbers with a display format such as "###,###,##0.00 €" in German notation.
    static QString displayText(const QVariant& value, const QString& format);

private:
    int fieldIndex(int column) const;

    const TQuery* m_query = nullptr;
    QList<int> m_fieldOfColumn;
};

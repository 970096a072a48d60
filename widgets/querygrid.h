#pragma once

#include "database/querymodel.h"

#include <QTableView>

// The read-only list of a window: whole rows selected, no row numbers, compact rows, the
// last column stretched, shown through a TQueryModel. A row's own text colour is kept when
// the row is selected.
class TQueryGrid : public QTableView
{
    Q_OBJECT
public:
    explicit TQueryGrid(TQueryModel* model, QWidget* parent = nullptr);

    TQueryModel* queryModel() const { return m_model; }
    // The columns at the widths of the query's layout, widened where a heading needs more.
    void fitColumns();
    // The row of the current index; -1 when none.
    int currentRow() const;
    // A stored field of the current row; invalid when there is none.
    QVariant currentValue(const QString& field) const;
    // Makes a row current and selects it alone; -1 or a row out of range clears both.
    void selectOnly(int row);

    // The look of a faulty row for a role: yellow text on red (the text stays yellow on
    // the highlight colour when the row is selected). Invalid for other roles.
    static QVariant faultyRowRole(int role);

private:
    TQueryModel* m_model;
};

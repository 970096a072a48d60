/*
 * Caps what a text field accepts at a column's length; zero or less changes nothing.
 */
#include "widgets/columnlimit.h"

#include <QLineEdit>

void LimitToColumn(QLineEdit* field, int columnLength)
{
    if (field && columnLength > 0)
        field->setMaxLength(columnLength);
}

void LimitToColumn(QLineEdit* field, TData& data, const QString& table, const QString& column)
{
    LimitToColumn(field, ColumnLength(data, table, column));
}

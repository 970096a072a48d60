#pragma once

#include <QString>

class QLineEdit;
class TData;

// Text fields take no more characters than the column they are stored in, so a typed text
// never fails at the database for its length.

// Sets the field's maximum length to a column length known to the caller.
void LimitToColumn(QLineEdit* field, int columnLength);

// The character length of table.column as the database declares it (RDB$FIELDS), read once
// per column and program run; 0 when the column is not a text column or cannot be read.
int ColumnLength(TData& data, const QString& table, const QString& column);

// Sets the field's maximum length to the declared length of table.column; a column whose
// length cannot be read leaves the field as it is.
void LimitToColumn(QLineEdit* field, TData& data, const QString& table, const QString& column);

#pragma once

#include <QString>

class TData;

// The character length of table.column as the database declares it (RDB$FIELDS), read once
// per column and program run; 0 when the column is not a text column or cannot be read.
// Text fields and grid editors take no more characters than that, so a typed text never
// fails at the database for its length.
int ColumnLength(TData& data, const QString& table, const QString& column);

#pragma once

#include "database/columnlength.h"

#include <QString>

class QLineEdit;
class TData;

// Text fields take no more characters than the column they are stored in, so a typed text
// never fails at the database for its length. The declared length itself is ColumnLength
// of the database layer.

// Sets the field's maximum length to a column length known to the caller.
void LimitToColumn(QLineEdit* field, int columnLength);

// Sets the field's maximum length to the declared length of table.column; a column whose
// length cannot be read leaves the field as it is.
void LimitToColumn(QLineEdit* field, TData& data, const QString& table, const QString& column);

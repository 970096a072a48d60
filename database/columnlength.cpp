/*
 * Asks the system tables for a column's declared length and remembers it for the whole process.
 * ColumnLength looks in the shared table first and queries through the data module's TrDef only on
 * a miss.
 */
#include "database/columnlength.h"

#include "database/data.h"
#include "database/fbstatement.h"

#include <QHash>

namespace {

const QString kLengthQuery = QStringLiteral(
    "SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS R "
    "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE "
    "WHERE R.RDB$RELATION_NAME = ? AND R.RDB$FIELD_NAME = ?");

QHash<QString, int>& knownLengths()
{
    static QHash<QString, int> lengths;
    return lengths;
}

int readColumnLength(TData& data, const QString& table, const QString& column)
{
    try {
        data.TrDef.ensureStarted();
        // Names are stored in upper case there. A column that is not text has a null length, which
        // becomes 0.
        return db::selectValue(data.TrDef, kLengthQuery, {table.toUpper(), column.toUpper()}).toInt();
    } catch (const std::exception&) {
        return 0;  // the field then keeps the limit it was built with
    }
}

} // namespace

int ColumnLength(TData& data, const QString& table, const QString& column)
{
    const QString key = table.toUpper() + QLatin1Char('.') + column.toUpper();
    auto it = knownLengths().constFind(key);
    if (it != knownLengths().constEnd())
        return *it;
    const int length = readColumnLength(data, table, column);
    // A 0 is not remembered, so a failed read is tried again at the next call.
    if (length > 0)
        knownLengths().insert(key, length);
    return length;
}

/*
 * Runs a counting statement for other code; ok is never set to true here, so one flag can collect
 * failures over several calls.
 */
#include "masterdata/countrows.h"

#include "database/data.h"

int CountRows(TData& data, const QString& statement, const QVariantList& params, bool& ok)
{
    TSqlAccess& sql = data.Sql;
    const int rows = sql.IBSelect(statement, params);
    if (!sql.LastOk()) {
        ok = false;
        return 0;
    }
    const int count = rows > 0 ? sql.Query().Value(0, 0).toInt() : 0;
    sql.IBCloseSelect();
    return count;
}

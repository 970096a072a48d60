#include "exchange/exportgutschrift.h"

bool ReadExportGutschriften(TSqlAccess& sql, const QDate& first, const QDate& last, QList<TExportGutschrift>& credits)
{
    Q_UNUSED(sql);
    Q_UNUSED(first);
    Q_UNUSED(last);
    credits.clear();
    return true;
}

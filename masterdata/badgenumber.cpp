/*
 * Finds another active employee whose badge has the same number in an overlapping period, and
 * words the refusal from it. BadgeNumberRefusal relies on OtherBadgeHolder and takes an employeeId
 * of 0 as a free number.
 */
#include "masterdata/badgenumber.h"

#include "database/data.h"

#include <QDate>

namespace {

// Two validities overlap when each begins before the other ends; a NULL date is open.
const QString kHolderQuery = QStringLiteral(
    "SELECT FIRST 1 m.MA_ID, m.MA_NAME, m.MA_VNAME, m.MA_NR FROM AUSWEIS a "
    "JOIN MITARBEITER m ON m.MA_ID = a.AW_MAID "
    "WHERE m.MA_AUSGESCHIE = 0 AND a.AW_MAID <> ? "
    "AND UPPER(TRIM(a.AW_NR)) = UPPER(CAST(? AS VARCHAR(16))) "
    "AND (a.AW_BEGIN IS NULL OR CAST(? AS DATE) IS NULL OR a.AW_BEGIN <= CAST(? AS DATE)) "
    "AND (a.AW_ENDE IS NULL OR CAST(? AS DATE) IS NULL OR a.AW_ENDE >= CAST(? AS DATE)) "
    "ORDER BY m.MA_NR, m.MA_ID");

// Anything that is no valid date becomes NULL, which the query's IS NULL tests read as an open
// side.
QVariant dateOrNull(const QVariant& value)
{
    const QDate date = value.toDate();
    return date.isValid() ? QVariant(date) : QVariant();
}

} // namespace

TBadgeHolder OtherBadgeHolder(TData& data, const QString& badgeNumber, int employeeId, const QVariant& begin,
                              const QVariant& end)
{
    const QString number = badgeNumber.trimmed();
    if (number.isEmpty())
        return {};
    const QVariant from = dateOrNull(begin);
    const QVariant to = dateOrNull(end);
    TSqlAccess& sql = data.Sql;
    // Each date is bound twice, for its NULL test and its comparison. The end comes first because
    // it is compared with AW_BEGIN, the begin with AW_ENDE. Both bounds count: a period ending on
    // 31 May clashes with a badge that begins on 31 May.
    if (sql.IBSelect(kHolderQuery, {employeeId, number, to, to, from, from}) == 0)
        return {};
    const TQuery& found = sql.Query();
    TBadgeHolder holder;
    // FIRST 1 leaves at most one row, the holder with the lowest personnel number.
    holder.employeeId = found.Value(0, 0).toInt();
    holder.name = found.Value(0, 1).toString().trimmed() + QStringLiteral(", ") + found.Value(0, 2).toString().trimmed();
    holder.number = found.Value(0, 3);
    sql.IBCloseSelect();
    return holder;
}

QString BadgeNumberRefusal(TData& data, const QString& badgeNumber, int employeeId, const QVariant& begin,
                           const QVariant& end)
{
    const TBadgeHolder holder = OtherBadgeHolder(data, badgeNumber, employeeId, begin, end);
    if (holder.employeeId == 0)
        return {};
    return QStringLiteral("Die Ausweisnummer \"%1\" ist bereits an den Mitarbeiter \"%2\" (Personal Nr. %3) "
                          "vergeben.\rBitte geben Sie eine andere Ausweisnummer ein.")
        .arg(badgeNumber.trimmed(), holder.name, holder.number.toString());
}

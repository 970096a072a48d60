#pragma once

#include <QString>
#include <QVariant>

class TData;

// The one badge number check: a terminal booking names its employee by the badge number, so
// a number may belong to one active employee at a time.

// An active employee who holds a badge.
struct TBadgeHolder
{
    int employeeId = 0;  // 0: nobody
    QString name;        // "Name, Vorname"
    QVariant number;     // the personnel number MA_NR
};

// The active employee other than `employeeId` who holds a badge with the same number (both
// trimmed, compared in upper case) valid at some day of [begin, end]; an invalid begin or
// end leaves that side open, as an empty AW_BEGIN or AW_ENDE does. Nobody for an empty
// number. A failing read is reported by the SQL operations and counts as nobody.
TBadgeHolder OtherBadgeHolder(TData& data, const QString& badgeNumber, int employeeId, const QVariant& begin,
                              const QVariant& end);

// The message that refuses the badge when another active employee holds its number; empty
// when the number is free. Names that employee with his personnel number.
QString BadgeNumberRefusal(TData& data, const QString& badgeNumber, int employeeId, const QVariant& begin,
                           const QVariant& end);

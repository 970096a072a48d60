/*
 * Converts between Qt's date and time types and a millisecond count by way of Julian day numbers.
 * Dates and times are converted separately and added, and split again with datePart and timeOfDay.
 */
#include "database/timevalue.h"

#include <QVariant>
#include <cmath>

namespace tv {

namespace {
const qint64 kJulianDayOfZero = QDate(1899, 12, 30).toJulianDay();
}

TimeMs fromDate(const QDate& date)
{
    // An invalid date gives 0, the same value as 30.12.1899 itself; 01.01.1900 is day 2, or
    // 172,800,000.
    return date.isValid() ? (date.toJulianDay() - kJulianDayOfZero) * kMsPerDay : 0;
}

TimeMs fromTime(const QTime& time)
{
    return time.isValid() ? time.msecsSinceStartOfDay() : 0;
}

TimeMs fromDateAndTime(const QDate& date, const QTime& time)
{
    return fromDate(date) + fromTime(time);
}

TimeMs fromDateTime(const QDateTime& dateTime)
{
    return fromDateAndTime(dateTime.date(), dateTime.time());
}

QDate toDate(TimeMs t)
{
    // datePart rounds down, so the division is exact before day 0 too: -1 falls on 29.12.1899 at
    // 23:59:59.999.
    return QDate::fromJulianDay(kJulianDayOfZero + datePart(t) / kMsPerDay);
}

QTime toTime(TimeMs t)
{
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(timeOfDay(t)));
}

QDateTime toDateTime(TimeMs t)
{
    return QDateTime(toDate(t), toTime(t), Qt::UTC);
}

int isoWeekday(TimeMs t)
{
    return toDate(t).dayOfWeek();
}

double toDays(TimeMs t)
{
    return static_cast<double>(t) / static_cast<double>(kMsPerDay);
}

TimeMs fromDays(double days)
{
    // Rounding absorbs the error of the binary fraction; truncating could lose a millisecond.
    return static_cast<TimeMs>(std::llround(days * static_cast<double>(kMsPerDay)));
}

TimeMs fromVariant(const QVariant& value, TimeMs unset)
{
    if (!value.isValid() || value.isNull())
        return unset;
    switch (value.typeId()) {
    case QMetaType::QDate: return fromDate(value.toDate());
    case QMetaType::QTime: return fromTime(value.toTime());
    case QMetaType::QDateTime: return fromDateTime(value.toDateTime());
    default: return unset;
    }
}

} // namespace tv

#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QtGlobal>

// Moments as whole milliseconds since 30 December 1899 00:00 (the system's day count with
// millisecond resolution). "Equal within one millisecond" is plain equality and minute
// arithmetic is exact. A time of day alone is such a value on day 0. The value -1
// marks a time that is not set.
using TimeMs = qint64;

namespace tv {

constexpr TimeMs kMsPerMinute = 60 * 1000;
constexpr TimeMs kMsPerHour = 60 * kMsPerMinute;
constexpr TimeMs kMsPerDay = 24 * kMsPerHour;
constexpr TimeMs kUnset = -1;

TimeMs fromDate(const QDate& date);
TimeMs fromTime(const QTime& time);                 // time of day, on day 0
TimeMs fromDateTime(const QDateTime& dateTime);     // its wall-clock date and time
TimeMs fromDateAndTime(const QDate& date, const QTime& time);
inline TimeMs fromHM(int hours, int minutes) { return hours * kMsPerHour + minutes * kMsPerMinute; }

QDate toDate(TimeMs t);
QTime toTime(TimeMs t);                             // time of day of t
QDateTime toDateTime(TimeMs t);                     // wall-clock value (Qt::UTC, see the database layer)

// Midnight of t's day, and the time of day.
inline TimeMs datePart(TimeMs t) { return t - ((t % kMsPerDay) + kMsPerDay) % kMsPerDay; }
inline TimeMs timeOfDay(TimeMs t) { return ((t % kMsPerDay) + kMsPerDay) % kMsPerDay; }
// Hours x 60 + minutes of t's time of day (seconds ignored).
inline int minuteOfDay(TimeMs t) { return static_cast<int>(timeOfDay(t) / kMsPerMinute); }
// The time of day taken to the whole minute (seconds and milliseconds dropped).
inline TimeMs wholeMinute(TimeMs t) { return datePart(t) + minuteOfDay(t) * kMsPerMinute; }
// ISO weekday 1 (Monday) .. 7 (Sunday).
int isoWeekday(TimeMs t);

// The floating day count (whole days since 30.12.1899, fraction the time of day).
double toDays(TimeMs t);
TimeMs fromDays(double days);

// A value read from the database: QDate, QTime or QDateTime; `unset` for NULL.
TimeMs fromVariant(const QVariant& value, TimeMs unset = kUnset);

} // namespace tv

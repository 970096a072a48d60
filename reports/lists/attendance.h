#pragma once

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace reports {

// The time condition of the attendance list: none, from a time on, up to a time, between two.
enum class TimeCondition { None, From, Until, Between };

// The moments Von and Bis of the attendance list: whole days from "Datum von" to "Datum bis",
// or the booking times of "Datum von" from or up to the first time, or from the first time
// of "Datum von" to the second time of "Datum bis". A day ends at 23:59:59.999.
QPair<QDateTime, QDateTime> AttendancePeriod(const QDate& from, const QDate& to, TimeCondition condition,
                                             const QTime& first, const QTime& second);

// One booking of a listed employee, in the order employee, booking time.
struct TBooking {
    int employeeId = 0;
    QString number;
    QString name;
    QString group;
    int kind = 0; // ZS_ART: 1 Kommt, 2 Geht, 3 In Pause, 4 Aus Pause, 5..8 wage type and order
    QDateTime time;
};

// One printed row of the attendance list: a presence from come to go. The credited minutes
// are the whole minutes from come to go, the break minutes those between "In Pause" and
// "Aus Pause" inside it. A row without a matching come or go carries the remark "***".
struct TDaten {
    QString number;
    QString name;
    QString group;
    QDateTime come; // invalid when missing
    QDateTime go;   // invalid when missing
    qint64 minutes = 0;
    qint64 breakMinutes = 0;
    QString remark;
    bool operator==(const TDaten&) const = default;
};

// Pairs the bookings into presences: a "Kommt" opens a row and the next "Geht" of the same
// employee closes it; breaks and wage-type or order bookings in between stay inside the row.
// A "Kommt" without "Geht" (another "Kommt", another employee or the end) and a row that does
// not begin with "Kommt" are marked "***".
QList<TDaten> PairBookings(const QList<TBooking>& bookings);

// Whole minutes between two moments, seconds ignored.
qint64 WholeMinutesBetween(const QDateTime& from, const QDateTime& to);

// "h:mm" of a number of minutes (8 hours 5 minutes is 8:05).
QString HoursMinutes(qint64 minutes);

// The statements of the attendance window. Parameters: Von, Bis (moments).
// The employees with "Anzahl", their bookings between Von and Bis; `present` keeps those with
// bookings, otherwise those without.
QStringList AttendanceEmployeeStatement(bool present);
// Parameters: employee, first day, last day (dates: the booking date compared as a whole day).
QStringList AttendanceBookingStatement();
// The bookings of all employees between Von and Bis for the pairing, ordered by employee and time.
QStringList AttendancePairingStatement();

} // namespace reports

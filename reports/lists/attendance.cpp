/*
 * Pairs clock bookings into attendance rows and supplies the time ranges, minute arithmetic and
 * SQL texts around that. PairBookings walks a list in which each employee's bookings stand
 * together in time order, and hands every arrival to closePresence, which finds the matching
 * departure. Bookings that cannot be paired still give a row, marked "***".
 */
#include "reports/lists/attendance.h"

#include "database/bookingtexts.h"

namespace reports {

namespace {

// The last millisecond of the day, so that an inclusive BETWEEN takes in the whole day.
const QTime kEndOfDay(23, 59, 59, 999);

TDaten rowOf(const TBooking& booking)
{
    TDaten row;
    row.number = booking.number;
    row.name = booking.name;
    row.group = booking.group;
    return row;
}

// Walks the bookings of one presence from its "Kommt" on; returns the index of the booking
// that starts the next row.
qsizetype closePresence(const QList<TBooking>& bookings, qsizetype index, TDaten& row)
{
    const TBooking& come = bookings[index];
    row.come = come.time;
    QDateTime breakStart;
    for (qsizetype i = index + 1; i < bookings.size(); ++i) {
        const TBooking& b = bookings[i];
        // Tested before the other kinds, so that a departure of the next employee cannot close
        // this presence. The booking found is not consumed: returning i lets it start its own row.
        if (b.employeeId != come.employeeId || b.kind == kKommt) {
            row.remark = QStringLiteral("***");
            return i;
        }
        // A second break start during an open break is ignored; the first one counts.
        if (b.kind == kInPause && !breakStart.isValid()) {
            breakStart = b.time;
        } else if (b.kind == kAusPause && breakStart.isValid()) {
            row.breakMinutes += WholeMinutesBetween(breakStart, b.time);
            breakStart = QDateTime();
        } else if (b.kind == kGeht) {
            // Leaving during a break ends the break too. The break is not taken off minutes: 08:00
            // to 17:00 with a break from 12:00 to 12:30 gives 540 minutes and 30 break minutes.
            if (breakStart.isValid())
                row.breakMinutes += WholeMinutesBetween(breakStart, b.time);
            row.go = b.time;
            row.minutes = WholeMinutesBetween(row.come, row.go);
            return i + 1;
        }
    }
    row.remark = QStringLiteral("***");
    return bookings.size();
}

} // namespace

// From and Until cover the day from only and ignore to; Between applies first to the first day and
// second to the last. The dates are not swapped when they are reversed.
QPair<QDateTime, QDateTime> AttendancePeriod(const QDate& from, const QDate& to, TimeCondition condition,
                                             const QTime& first, const QTime& second)
{
    switch (condition) {
    case TimeCondition::From:
        return {QDateTime(from, first), QDateTime(from, kEndOfDay)};
    case TimeCondition::Until:
        return {QDateTime(from, QTime(0, 0)), QDateTime(from, first)};
    case TimeCondition::Between:
        return {QDateTime(from, first), QDateTime(to, second)};
    case TimeCondition::None:
        break;
    }
    return {QDateTime(from, QTime(0, 0)), QDateTime(to, kEndOfDay)};
}

// Seconds are cut off at both ends before subtracting: 08:00:59 to 08:01:00 is 1 minute, 08:00:00
// to 08:00:59 is 0. The base day cancels out, and 22:00 to 06:00 the next day gives 480.
qint64 WholeMinutesBetween(const QDateTime& from, const QDateTime& to)
{
    const auto minuteOf = [](const QDateTime& t) {
        return QDate(1899, 12, 30).daysTo(t.date()) * 1440 + t.time().hour() * 60 + t.time().minute();
    };
    return minuteOf(to) - minuteOf(from);
}

QString HoursMinutes(qint64 minutes)
{
    // The sign is taken off first because -30 / 60 is 0 and would lose it; this way -30 gives
    // "-0:30". Hours do not wrap at 24: 1500 gives "25:00".
    const QString sign = minutes < 0 ? QStringLiteral("-") : QString();
    const qint64 m = minutes < 0 ? -minutes : minutes;
    return sign + QStringLiteral("%1:%2").arg(m / 60).arg(m % 60, 2, 10, QLatin1Char('0'));
}

// Ends for any input, since each step moves i forward by at least one. A departure or break
// booking without an arrival before it becomes a row of its own.
QList<TDaten> PairBookings(const QList<TBooking>& bookings)
{
    QList<TDaten> rows;
    qsizetype i = 0;
    while (i < bookings.size()) {
        TDaten row = rowOf(bookings[i]);
        if (bookings[i].kind == kKommt) {
            i = closePresence(bookings, i, row);
        } else {
            row.remark = QStringLiteral("***");
            ++i;
        }
        rows.append(row);
    }
    return rows;
}

// Takes the start and end of the period. The count sits in an inner query so that the outer WHERE
// can use its alias. The pieces need white space between them when joined.
QStringList AttendanceEmployeeStatement(bool present)
{
    return {QStringLiteral("SELECT * FROM (SELECT M.MA_ID, M.MA_NR, M.MA_NAME, M.MA_VNAME, G.GRP_BEZ,"),
            QStringLiteral("(SELECT COUNT(*) FROM ZEITBU Z WHERE Z.ZS_MAID = M.MA_ID AND Z.ZS_BUTIME BETWEEN ? AND ?) AS ANZAHL"),
            QStringLiteral("FROM MITARBEITER M LEFT JOIN GRUPPEN G ON G.GRP_ID = M.MA_GRPNR) E"),
            present ? QStringLiteral("WHERE E.ANZAHL > 0") : QStringLiteral("WHERE E.ANZAHL = 0"),
            QStringLiteral("ORDER BY E.MA_NAME, E.MA_VNAME, E.MA_ID")};
}

QStringList AttendanceBookingStatement()
{
    return {QStringLiteral("SELECT Z.ZS_ID, Z.ZS_BUTIME, A.A_ART, L.LA_NR, L.LA_NAME, Z.ZS_AUFTRAG FROM ZEITBU Z"),
            QStringLiteral("LEFT JOIN ART A ON A.A_ID = Z.ZS_ART LEFT JOIN LOHNARTEN L ON L.LA_ID = Z.ZS_LAID"),
            QStringLiteral("WHERE Z.ZS_MAID = ? AND Z.ZS_BUDATE BETWEEN ? AND ?"),
            QStringLiteral("ORDER BY Z.ZS_BUTIME, Z.ZS_ID")};
}

// The order is the one PairBookings relies on: MA_ID keeps namesakes apart and ZS_ID settles equal
// times. COALESCE drops the comma when the first name is null, where plain || would make the whole
// name null.
QStringList AttendancePairingStatement()
{
    return {QStringLiteral("SELECT M.MA_ID, M.MA_NR, M.MA_NAME || COALESCE(', ' || M.MA_VNAME, '') AS NAME, G.GRP_BEZ,"),
            QStringLiteral("Z.ZS_ART, Z.ZS_BUTIME FROM ZEITBU Z JOIN MITARBEITER M ON M.MA_ID = Z.ZS_MAID"),
            QStringLiteral("LEFT JOIN GRUPPEN G ON G.GRP_ID = M.MA_GRPNR"),
            QStringLiteral("WHERE Z.ZS_BUTIME BETWEEN ? AND ?"),
            QStringLiteral("ORDER BY M.MA_NAME, M.MA_VNAME, M.MA_ID, Z.ZS_BUTIME, Z.ZS_ID")};
}

} // namespace reports

// Storing raw bookings: the first status code, the presence status and the last booking.

#include "engine/buchen.h"
#include "tests/support/testdata.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Checks how a new raw booking gets its first status and what it changes on the employee.
// BookingStatusFor is tested alone as a table of last and next kind; the fixture then stores
// bookings in a database and reads back the row in ZEITBU and the employee's MA_STATUS and
// MA_LASTBUID. Those two fields carry the state from one booking to the next, so the order of the
// calls within a test matters. Order bookings go through a function of their own with further
// checks.
TEST(BookingStatus, FirstStatusFromTheLastKind)
{
    // Each entry is last kind, next kind, expected status: {3, 4, 0} is an end of break (4) after
    // its start (3), which is in order and gets 0.
    struct Case { int last; int next; int status; };
    const Case cases[] = {
        {0, 1, 0}, {0, 4, 0},            // no last booking
        {1, 1, 1}, {4, 1, 1}, {1, 4, 2}, // come after come, end of break after a come
        {2, 2, 4}, {2, 3, 4}, {3, 2, 4}, // go after go, break start after go
        {3, 4, 0},                       // end of break after its start
        {1, 5, 0}, {5, 6, 4}, {1, 2, 0}, {2, 1, 0},
        {2, 4, 2},                       // end of break without start: "Geht in Pause" first
    };
    for (const Case& c : cases)
        EXPECT_EQ(BookingStatusFor(c.last, c.next), c.status) << c.last << " -> " << c.next;
}

class InsertBookings : public ::testing::Test
{
protected:
    // The employee starts without a last booking, so the first one stored is judged with last kind
    // 0.
    void SetUp() override
    {
        data().Sql.IBInsert(QStringLiteral("MITARBEITER"),
                            {QStringLiteral("MA_ID"), kEmployee, QStringLiteral("MA_NAME"), QStringLiteral("Weber"),
                             QStringLiteral("MA_EINTDAT"), QStringLiteral("01.01.2020"), QStringLiteral("MA_AUSGESCHIE"), 0},
                            true);
    }

    TData& data() { return *t.data; }
    // Stores a booking on 02.03.2026 without order or further texts and returns its id, or 0 if
    // nothing was stored. Calls differ only in kind and time.
    int book(int kind, int hour, int minute = 0)
    {
        return InsertBooking(data(), kind, kEmployee, 0, QString(), tv::fromDateAndTime(QDate(2026, 3, 2), QTime(hour, minute)),
                             QString(), QString());
    }
    int stored(const char* column, int bookingId)
    {
        return data().Sql.IB_Read(QStringLiteral("ZEITBU"), QString::fromLatin1(column), {QStringLiteral("ZS_ID="), bookingId});
    }
    int employee(const char* column)
    {
        return data().Sql.IB_Read(QStringLiteral("MITARBEITER"), QString::fromLatin1(column), {QStringLiteral("MA_ID="), kEmployee});
    }

    static constexpr int kEmployee = 3;
    TestData t;
};

TEST_F(InsertBookings, ASequenceKeepsStatusPresenceAndLastBooking)
{
    struct Step { int kind; int hour; int status; int presence; };
    // Each step is judged against the one before it: 3 at 12:00 follows the 6 and gets 4, while 4
    // at 13:00 follows that 3 and gets 0. Presence becomes 1 with a come or an end of break, 2
    // with a start of break and 0 with a go; kinds 5 and 6 leave it alone.
    const Step steps[] = {
        {1, 7, 0, 1},   // first booking of a new employee
        {5, 8, 0, 1},   // wage type begin keeps the presence
        {6, 9, 4, 1},   // provisional: a wage type end right after its begin
        {3, 12, 4, 2},
        {4, 13, 0, 1},
        {4, 14, 2, 1},  // end of break after an end of break
        {1, 15, 1, 1},  // come after come
        {2, 16, 0, 0},
        {2, 17, 4, 0},  // go after go
    };
    for (const Step& s : steps) {
        const int id = book(s.kind, s.hour);
        ASSERT_GT(id, 0);
        EXPECT_EQ(stored("ZS_STAT", id), s.status) << "kind " << s.kind << " at " << s.hour;
        EXPECT_EQ(employee("MA_STATUS"), s.presence) << "kind " << s.kind << " at " << s.hour;
        EXPECT_EQ(employee("MA_LASTBUID"), id);
        EXPECT_EQ(stored("ZS_ART", id), s.kind);
    }
    EXPECT_TRUE(t.msgs.entries().isEmpty()) << t.msgs.texts().join(QLatin1Char('\n')).toStdString();
}

TEST_F(InsertBookings, TheLastStoredBookingCountsNotTheLatestByTime)
{
    // By time the go at 17:00 is the later one, but the employee's fields follow the order of
    // entry: the come at 06:00 becomes the last booking and sets the presence to 1.
    book(2, 17);
    const int id = book(1, 6);  // entered later for an earlier moment: still follows a go
    EXPECT_EQ(stored("ZS_STAT", id), 0);
    EXPECT_EQ(employee("MA_LASTBUID"), id);
    EXPECT_EQ(employee("MA_STATUS"), 1);
}

TEST_F(InsertBookings, MomentDateAndTextsAreStored)
{
    // Half a minute before midnight on the last day of the year: the seconds must survive and the
    // date must not slip into the next day. The apostrophe and the semicolon would upset an SQL
    // text that took them in unescaped.
    const TimeMs moment = tv::fromDateAndTime(QDate(2026, 12, 31), QTime(23, 59, 30));
    const int id = InsertBooking(data(), 1, kEmployee, 0, QString(), moment, QStringLiteral("K'1"), QStringLiteral("T;2"));
    ASSERT_GT(id, 0);
    const auto rows = data().Sql.IBSelect(QStringLiteral("SELECT ZS_BUTIME, ZS_BUDATE, ZS_KST, ZS_KTR, ZS_AUFTRAG, ZS_LAID FROM ZEITBU WHERE ZS_ID = %1").arg(id));
    ASSERT_EQ(rows, 1);
    // IBSelect returns only the number of rows; the row itself is read from the query object that
    // Sql keeps.
    const TQuery& q = data().Sql.Query();
    EXPECT_EQ(tv::fromVariant(q.FieldByName(QStringLiteral("ZS_BUTIME"))), moment);
    EXPECT_EQ(q.FieldByName(QStringLiteral("ZS_BUDATE")).toDate(), QDate(2026, 12, 31));
    EXPECT_EQ(q.FieldByName(QStringLiteral("ZS_KST")).toString(), QStringLiteral("K'1"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("ZS_KTR")).toString(), QStringLiteral("T;2"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("ZS_AUFTRAG")).toString(), QString());
    EXPECT_EQ(q.FieldByName(QStringLiteral("ZS_LAID")).toInt(), 0);
}

TEST_F(InsertBookings, AnUnknownEmployeeStoresNothingSilently)
{
    // The result 0 is the only sign of the refusal: no row and no message.
    EXPECT_EQ(InsertBooking(data(), 1, 999, 0, QString(), tv::fromDate(QDate(2026, 1, 5)), QString(), QString()), 0);
    EXPECT_EQ(data().Sql.Ibcount(QStringLiteral("ZEITBU"), QVariantList{}), 0);
    EXPECT_TRUE(t.msgs.entries().isEmpty());
}

TEST_F(InsertBookings, OrderBookingsNeedAnOrderNumberAndGetNoFirstStatus)
{
    const TimeMs moment = tv::fromDateAndTime(QDate(2026, 3, 2), QTime(9, 0));
    // Blanks alone count as an empty number, and the refusal comes before anything is stored.
    EXPECT_EQ(InsertOrderBooking(data(), QStringLiteral("   "), 8, kEmployee, moment), 0);
    EXPECT_EQ(t.msgs.texts(), QStringList{QStringLiteral("Die Auftragnummer ist leer.")});
    EXPECT_EQ(data().Sql.Ibcount(QStringLiteral("ZEITBU"), QVariantList{}), 0);

    book(2, 8);
    const int id = InsertOrderBooking(data(), QStringLiteral("A-4711"), 7, kEmployee, moment);
    ASSERT_GT(id, 0);
    EXPECT_EQ(stored("ZS_STAT", id), 0);   // after a go a come-like kind would get 4; orders get none
    // The go at 08:00 had set the presence to 0, so the 1 comes from the start of the order.
    EXPECT_EQ(employee("MA_STATUS"), 1);
    const int end = InsertOrderBooking(data(), QStringLiteral("A-4711"), 8, kEmployee, moment + tv::kMsPerHour);
    EXPECT_EQ(stored("ZS_STAT", end), 0);
    EXPECT_EQ(employee("MA_STATUS"), 1);   // the end of an order keeps the presence
    EXPECT_EQ(data().Sql.Reads(QStringLiteral("ZEITBU"), QStringLiteral("ZS_AUFTRAG"), {QStringLiteral("ZS_ID="), end}),
              QStringLiteral("A-4711"));
}

TEST_F(InsertBookings, AnOrderNumberLongerThanItsColumnIsRefusedBeforeStoring)
{
    const TimeMs moment = tv::fromDateAndTime(QDate(2026, 3, 2), QTime(9, 0));
    struct Case { int length; bool stored; };
    // 20 characters just fit and 21 is the first length refused.
    const Case cases[] = {{21, false}, {30, false}, {20, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        // Messages pile up across the rounds, so they are cleared for each length to be compared
        // on its own.
        t.msgs.clear();
        const QString order = QStringLiteral("A").repeated(c.length);
        const int id = InsertOrderBooking(data(), order, 7, kEmployee, moment);
        EXPECT_EQ(id != 0, c.stored);
        const QStringList expected = c.stored ? QStringList{}
                                              : QStringList{QStringLiteral("Die Auftragnummer darf höchstens 20 Zeichen lang sein.")};
        EXPECT_EQ(t.msgs.texts(), expected);
        EXPECT_EQ(data().Sql.Ibcount(QStringLiteral("ZEITBU"), {QStringLiteral("ZS_AUFTRAG="), order}), c.stored ? 1 : 0);
    }
    // Counting the whole table also finds a row stored under a shortened number, which the search
    // for the full number would miss.
    EXPECT_EQ(data().Sql.Ibcount(QStringLiteral("ZEITBU"), QVariantList{}), 1);
}

} // namespace

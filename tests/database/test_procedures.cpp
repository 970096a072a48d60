// The logic that lives in the database: the calendar triggers and the monthly flexitime
// sums, the calendar procedure with its running balance, the remaining vacation, the time
// conversions, the export procedure, the keys and cascades, and the seed rows.

#include "database/dberror.h"
#include "tests/support/testdatabase.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

using Strings = std::vector<std::string>;

// Gives one value in the form the expected strings use: ISO dates, times to the second, anything
// else as QVariant prints it. The null test has to come first, because a null date or time would
// otherwise turn into empty text instead of "null".
std::string str(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return "null";
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(Qt::ISODate).toStdString();
    if (v.typeId() == QMetaType::QTime)
        return v.toTime().toString(QStringLiteral("HH:mm:ss")).toStdString();
    return v.toString().toStdString();
}

// Every row of a query as one line of space-separated values.
Strings lines(TestDb& db, const QString& sql, const QVariantList& params = {})
{
    Strings out;
    // A NULL column keeps its place in the line as "null", so an employee without a group reads "1
    // 101 null 2 2" and the columns after it do not move up.
    for (const QVariantList& row : db.rows(sql, params)) {
        std::string line;
        for (const QVariant& v : row)
            line += (line.empty() ? "" : " ") + str(v);
        out.push_back(line);
    }
    return out;
}

// The personnel number stays 0 for tests that do not look at it, even when they add two employees.
// The entry date lies before the calendar days used here.
void addEmployee(TestDb& db, int id, int number = 0, const QString& name = QStringLiteral("Maier"))
{
    db.exec(QStringLiteral("INSERT INTO MITARBEITER (MA_ID, MA_NR, MA_NAME, MA_VNAME, MA_EINTDAT, MA_AUSGESCHIE) "
                           "VALUES (?, ?, ?, 'Anna', ?, 0)"),
            {id, number, name, QDate(2020, 1, 1)});
}

// One calendar row (record number 0). Durations in minutes.
struct Day
{
    // The order of the fields matters: date, flexitime and employee come first so that most rows
    // can be written as {date, minutes, employee}. Designated initialisers must also follow the
    // order of declaration, so moving a field breaks the rows below.
    QDate date;
    int gleit = 0;
    int employee = 1;
    int soll = 0;
    int ist = 0;
    int uist = 0;
    int abwdauer = 0;
    int urlgut = 0;   // the credit the evaluation stored; gleit holds it already
    int abwgut = 0;
};

// Month and year are taken from the date, so the three columns cannot disagree. The monthly sums
// are not written here: the database itself creates and updates them when the row goes in.
void addDay(TestDb& db, const Day& d)
{
    db.exec(QStringLiteral("INSERT INTO MIKAL (MIKAL_DATE, MIKAL_MONAT, MIKAL_JAHR, MIKAL_MAID, MIKAL_GLEIT, "
                           "MIKAL_SOLL, MIKAL_IST, MIKAL_UIST, MIKAL_ABWDAUER, MIKAL_URLGUT, MIKAL_ABWGUT) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {d.date, d.date.month(), d.date.year(), d.employee, d.gleit, d.soll, d.ist, d.uist, d.abwdauer, d.urlgut,
             d.abwgut});
}

// Changes the stored flexitime of one day of one employee. The tests use it to set off the
// recomputation of the sums from that month on.
void setGleit(TestDb& db, const QDate& date, int gleit, int employee = 1)
{
    db.exec(QStringLiteral("UPDATE MIKAL SET MIKAL_GLEIT = ? WHERE MIKAL_DATE = ? AND MIKAL_MAID = ?"),
            {gleit, date, employee});
}

// "year-month flexitime cumulated" per sums row of the employee.
Strings sums(TestDb& db, int employee = 1)
{
    // The cumulated value contains the month's own flexitime and what the month before passes on.
    // Corrections of a month are not part of its own line; they first show in the line of the next
    // month.
    return lines(db, QStringLiteral("SELECT JAHR || '-' || MONAT, GLEITZEIT, GLEITZEIT_KUMULIERT FROM TW_MONATSSUMME "
                                    "WHERE MITARBEITERID = ? ORDER BY JAHR, MONAT"),
                 {employee});
}

// --- null durations and flags of the calendar -------------------------------------------

const char* const kZeroedColumns[] = {"MIKAL_UPLAN", "MIKAL_UIST", "MIKAL_SA", "MIKAL_SO", "MIKAL_FEIERTG",
                                      "MIKAL_SOLL", "MIKAL_IST", "MIKAL_NACHT", "MIKAL_GLEIT", "MIKAL_UEBERST",
                                      "MIKAL_ABWDAUER", "MIKAL_PSDAUER"};

QString zeroedColumnList()
{
    QStringList names;
    for (const char* column : kZeroedColumns)
        names << QLatin1String(column);
    return names.join(QLatin1String(", "));
}

TEST(CalendarTriggers, InsertStoresZeroForNullDurationsAndFlags)
{
    TestDb db;
    addEmployee(db, 1);
    // The columns are named and given NULL explicitly, since a column left out of the INSERT would
    // take its default and prove nothing about the trigger. The twelve NULLs match the twelve
    // entries of kZeroedColumns; a new entry there needs another NULL here.
    db.exec(QStringLiteral("INSERT INTO MIKAL (MIKAL_DATE, MIKAL_MONAT, MIKAL_JAHR, MIKAL_MAID, %1) "
                           "VALUES (?, 3, 2024, 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)")
                .arg(zeroedColumnList()),
            {QDate(2024, 3, 4)});
    for (const char* column : kZeroedColumns)
        EXPECT_EQ(str(db.value(QStringLiteral("SELECT %1 FROM MIKAL").arg(QLatin1String(column)))), "0") << column;
}

TEST(CalendarTriggers, UpdateStoresZeroForNullDurationsAndFlags)
{
    TestDb db;
    addEmployee(db, 1);
    addDay(db, {.date = QDate(2024, 3, 4), .gleit = 15, .soll = 480, .ist = 495, .uist = 1, .abwdauer = 30});
    // Fills the seven columns that addDay does not set, so that all twelve hold something other
    // than 0 before they are set to NULL. A 0 read afterwards can then only come from the update.
    db.exec(QStringLiteral("UPDATE MIKAL SET MIKAL_UPLAN = 1, MIKAL_SA = 5, MIKAL_SO = 6, MIKAL_FEIERTG = 7, "
                           "MIKAL_NACHT = 8, MIKAL_UEBERST = 9, MIKAL_PSDAUER = 10"));
    for (const char* column : kZeroedColumns) {
        // One column at a time, so that a failure names the column whose NULL was not replaced.
        db.exec(QStringLiteral("UPDATE MIKAL SET %1 = NULL").arg(QLatin1String(column)));
        EXPECT_EQ(str(db.value(QStringLiteral("SELECT %1 FROM MIKAL").arg(QLatin1String(column)))), "0") << column;
    }
}

// --- monthly flexitime sums ---------------------------------------------------------------

TEST(MonthlySums, FollowTheCalendarRowsAsTheyAreInserted)
{
    struct Case { const char* name; std::vector<Day> days; Strings employee1; };
    // Cumulating looks at the directly preceding month only. With 20 in January and nothing in
    // February, March starts from 0 and shows 5, not 25. The order of insertion must not matter:
    // March 5, February 15 and January 20, entered backwards, end at 20, 35 and 40, just as they
    // would in calendar order.
    const Case cases[] = {
        {"sums per month, cumulated over the months",
         {{QDate(2024, 1, 5), 30}, {QDate(2024, 1, 8), -10}, {QDate(2024, 2, 1), 15}, {QDate(2024, 3, 4), -5}},
         {"2024-1 20 20", "2024-2 15 35", "2024-3 -5 30"}},
        {"a month without calendar rows gets no row and the next starts from 0",
         {{QDate(2024, 1, 5), 20}, {QDate(2024, 3, 4), 5}},
         {"2024-1 20 20", "2024-3 5 5"}},
        {"an earlier month inserted last updates the later ones",
         {{QDate(2024, 3, 4), 5}, {QDate(2024, 2, 1), 15}, {QDate(2024, 1, 5), 20}},
         {"2024-1 20 20", "2024-2 15 35", "2024-3 5 40"}},
        {"December carries into January of the next year",
         {{QDate(2025, 1, 10), 10}, {QDate(2024, 12, 2), 60}},
         {"2024-12 60 60", "2025-1 10 70"}},
        {"another employee's rows do not count",
         {{QDate(2024, 1, 5), 100, 2}, {QDate(2024, 1, 5), 20}, {QDate(2024, 2, 1), 15}, {QDate(2024, 2, 1), -7, 2}},
         {"2024-1 20 20", "2024-2 15 35"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDb db;
        addEmployee(db, 1);
        addEmployee(db, 2);
        for (const Day& d : c.days)
            addDay(db, d);
        EXPECT_EQ(sums(db), c.employee1);
        // LFDMONAT numbers the months without a gap over the year end: December 2024 is 2024 * 12
        // + 12 = 24300 and January 2025 is 24301. IS DISTINCT FROM also counts a row whose
        // LFDMONAT is NULL, which a plain <> would pass over.
        EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TW_MONATSSUMME "
                                          "WHERE LFDMONAT IS DISTINCT FROM JAHR * 12 + MONAT")).toInt(), 0);
    }
}

TEST(MonthlySums, UpdatingADayRecomputesItsMonthAndAllLaterOnesAcrossTheYearEnd)
{
    TestDb db;
    addEmployee(db, 1);
    for (const Day& d : {Day{QDate(2024, 11, 4), 10}, Day{QDate(2024, 12, 2), 60}, Day{QDate(2025, 1, 10), 10},
                         Day{QDate(2025, 2, 3), 5}})
        addDay(db, d);
    // December goes from 60 to -40. November keeps 10, December becomes 10 - 40 = -30, January -30
    // + 10 = -20 and February -20 + 5 = -15.
    setGleit(db, QDate(2024, 12, 2), -40);
    EXPECT_EQ(sums(db), (Strings{"2024-11 10 10", "2024-12 -40 -30", "2025-1 10 -20", "2025-2 5 -15"}));
}

// Four months in a row for one employee, with March as the month to correct: February before it
// must stay as it is, April and May after it must follow. SetUp asserts the uncorrected balances
// 10, 30, 35 and 36, from which the expected values of the tests are worked out.
class Corrections : public ::testing::Test
{
protected:
    void SetUp() override
    {
        addEmployee(db, 1);
        for (const Day& d : {Day{QDate(2024, 2, 1), 10}, Day{QDate(2024, 3, 4), 20}, Day{QDate(2024, 4, 2), 5},
                             Day{QDate(2024, 5, 6), 1}})
            addDay(db, d);
        ASSERT_EQ(sums(db), (Strings{"2024-2 10 10", "2024-3 20 30", "2024-4 5 35", "2024-5 1 36"}));
    }

    // Writes to the sums table directly, without touching a calendar row. The SET list is passed
    // as text because a test may change one correction column or both in a single statement.
    void correctMarch(const char* assignments)
    {
        db.exec(QStringLiteral("UPDATE TW_MONATSSUMME SET %1 WHERE MITARBEITERID = 1 AND JAHR = 2024 AND MONAT = 3")
                    .arg(QLatin1String(assignments)));
    }

    TestDb db;
};

TEST_F(Corrections, OfMarchReachAprilAndLaterButNotMarch)
{
    struct Case { const char* assignments; Strings expected; };
    // March itself stays at 30 throughout. With 45, April becomes 30 + 45 + 5 = 80 and May 81.
    // Setting 30 replaces the 45 and does not add to it, giving 65. The automatic correction of
    // -20 then comes on top of the 30 still stored: 30 + 30 - 20 + 5 = 45. Clearing both brings
    // back 35 and 36.
    const Case cases[] = {
        {"GLEITZEIT_KORREKTUR = 45", {"2024-2 10 10", "2024-3 20 30", "2024-4 5 80", "2024-5 1 81"}},
        {"GLEITZEIT_KORREKTUR = 30", {"2024-2 10 10", "2024-3 20 30", "2024-4 5 65", "2024-5 1 66"}},
        {"GLEITZEIT_AUTOKORREKTUR = -20", {"2024-2 10 10", "2024-3 20 30", "2024-4 5 45", "2024-5 1 46"}},
        {"GLEITZEIT_KORREKTUR = 0, GLEITZEIT_AUTOKORREKTUR = 0", {"2024-2 10 10", "2024-3 20 30", "2024-4 5 35", "2024-5 1 36"}},
    };
    for (const Case& c : cases) {   // each case starts from the state the previous one left
        SCOPED_TRACE(c.assignments);
        correctMarch(c.assignments);
        EXPECT_EQ(sums(db), c.expected);
    }
}

TEST_F(Corrections, StayInTheCumulatedValuesWhenTheMonthsAreRecomputed)
{
    correctMarch("GLEITZEIT_KORREKTUR = 45, GLEITZEIT_AUTOKORREKTUR = 5");
    // March rises to 10 + 25 = 35. April must still take in both corrections: 35 + 45 + 5 + 5 =
    // 90, and May 91.
    setGleit(db, QDate(2024, 3, 4), 25);   // recomputes March and the months after it
    EXPECT_EQ(sums(db), (Strings{"2024-2 10 10", "2024-3 25 35", "2024-4 5 90", "2024-5 1 91"}));
    // This recomputation begins at April, after the corrected month, so the 50 minutes have to be
    // read again from March's stored row: 35 + 50 + 6 = 91.
    setGleit(db, QDate(2024, 4, 2), 6);
    EXPECT_EQ(sums(db), (Strings{"2024-2 10 10", "2024-3 25 35", "2024-4 6 91", "2024-5 1 92"}));
}

// --- calendar procedure -------------------------------------------------------------------

// The calendar shows the credited time: the time worked plus the stored credit of vacation
// and absence; the stored flexitime holds the credit already and is shown as it is.
TEST(EmployeeCalendar, ShowsTheCreditedTimeAndTheStoredFlexitime)
{
    struct Case { const char* name; Day day; std::string istAndGleit; };
    // The shown time is MIKAL_IST plus both credits: 15 minutes worked on a vacation day worth 480
    // give 495. The flexitime of that day stays at 15, because adding the credit there would count
    // it twice.
    const Case cases[] = {
        {"vacation day", {.date = QDate(2024, 3, 4), .gleit = 0, .soll = 480, .uist = 1, .urlgut = 480}, "480 0"},
        {"vacation day with time worked",
         {.date = QDate(2024, 3, 4), .gleit = 15, .soll = 480, .ist = 15, .uist = 1, .urlgut = 480}, "495 15"},
        {"absence credited", {.date = QDate(2024, 3, 4), .gleit = 0, .soll = 480, .abwdauer = 0, .abwgut = 480}, "480 0"},
        {"working day", {.date = QDate(2024, 3, 4), .gleit = 20, .soll = 480, .ist = 500}, "500 20"},
        // The marks alone credit nothing: only what the evaluation stored counts.
        {"marks not yet evaluated", {.date = QDate(2024, 3, 4), .gleit = -480, .soll = 480, .uist = 1}, "0 -480"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDb db;
        addEmployee(db, 1);
        addDay(db, c.day);
        EXPECT_EQ(lines(db, QStringLiteral("SELECT MIKAL_IST, MIKAL_GLEIT FROM P_MITARBEITERKALENDER "
                                           "WHERE MIKAL_MAID = 1")),
                  Strings{c.istAndGleit});
    }
}

TEST(EmployeeCalendar, RunsTheBalanceOverTheDaysFromThePreviousMonthsSums)
{
    TestDb db;
    addEmployee(db, 1);
    addEmployee(db, 2);
    // Employee 1 has a January that passes a balance on and a vacation day whose credit of 480
    // must not move the balance. Employee 2 has days on the same dates, with a value as large as
    // 1000 so that any mixing of the two would show at once.
    for (const Day& d : {Day{QDate(2024, 1, 2), 60}, Day{QDate(2024, 1, 3), 40}, Day{QDate(2024, 2, 1), 10},
                         Day{.date = QDate(2024, 2, 2), .gleit = 0, .soll = 480, .uist = 1, .urlgut = 480},
                         Day{QDate(2024, 2, 5), -5}, Day{QDate(2024, 2, 1), 1000, 2}, Day{QDate(2024, 2, 2), -3, 2}})
        addDay(db, d);
    // January ends at 60 + 40 = 100, and the corrections add 7 + 3. February therefore starts from
    // 110.
    db.exec(QStringLiteral("UPDATE TW_MONATSSUMME SET GLEITZEIT_KORREKTUR = 7, GLEITZEIT_AUTOKORREKTUR = 3 "
                           "WHERE MITARBEITERID = 1 AND JAHR = 2024 AND MONAT = 1"));
    const QString sql = QStringLiteral("SELECT MIKAL_DATE, MIKAL_GLEIT, GLEITZEIT_KUMULIERT FROM P_MITARBEITERKALENDER "
                                       "WHERE MIKAL_MAID = ? AND MIKAL_DATE BETWEEN ? AND ? ORDER BY MIKAL_DATE");
    // January has no month before it and runs from 0 to 100, still without its corrections.
    // February then runs 110 + 10 = 120, 120 + 0 = 120 and 120 - 5 = 115, so the range may span
    // several months and each one picks up its own starting value.
    EXPECT_EQ(lines(db, sql, {1, QDate(2024, 1, 1), QDate(2024, 2, 29)}),
              (Strings{"2024-01-02 60 60", "2024-01-03 40 100",
                       "2024-02-01 10 120", "2024-02-02 0 120", "2024-02-05 -5 115"}));
    // Without a January row the balance of employee 2 starts from 0: 1000, then 997.
    EXPECT_EQ(lines(db, sql, {2, QDate(2024, 1, 1), QDate(2024, 2, 29)}),
              (Strings{"2024-02-01 1000 1000", "2024-02-02 -3 997"}));
}

// --- remaining vacation ---------------------------------------------------------------------

TEST(Vacation, RemainingDaysAreRecomputedOnInsertAndUpdate)
{
    // The remaining days are entitlement plus carried over minus taken, 30 + 5 - 12 = 23 in the
    // first case. The field given is what the statement itself writes to URLB_REST, and it must
    // have no effect. The fields are QVariants so that a case can hold whole days, half days or
    // NULL.
    struct Case { QVariant entitlement, carriedOver, taken, given; std::string remaining; };
    const Case cases[] = {
        {30, 5, 12, 99, "23"},
        {30, 5, 12, QVariant(), "23"},
        {27.5, 0, 3.5, 0, "24"},
        {30, QVariant(), 12, 99, "null"},
        {30, 5, QVariant(), 99, "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(str(c.entitlement) + " + " + str(c.carriedOver) + " - " + str(c.taken));
        TestDb db;
        db.exec(QStringLiteral("INSERT INTO URLAUB (UR_ID, MA_ID, URLB_JAHR, URLB_ANZTAGE, URLB_VORJAHR, URLB_VERFG, URLB_REST) "
                               "VALUES (1, 1, 2024, ?, ?, ?, ?)"),
                {c.entitlement, c.carriedOver, c.taken, c.given});
        EXPECT_EQ(str(db.value(QStringLiteral("SELECT URLB_REST FROM URLAUB WHERE UR_ID = 1"))), c.remaining) << "insert";

        // The second row starts with a remainder of 1 + 1 - 1 = 1. The update therefore has to
        // replace a real value, also in the cases that must end as NULL because one of the three
        // parts is missing.
        db.exec(QStringLiteral("INSERT INTO URLAUB (UR_ID, MA_ID, URLB_JAHR, URLB_ANZTAGE, URLB_VORJAHR, URLB_VERFG) "
                               "VALUES (2, 1, 2025, 1, 1, 1)"));
        db.exec(QStringLiteral("UPDATE URLAUB SET URLB_ANZTAGE = ?, URLB_VORJAHR = ?, URLB_VERFG = ?, URLB_REST = ? "
                               "WHERE UR_ID = 2"),
                {c.entitlement, c.carriedOver, c.taken, c.given});
        EXPECT_EQ(str(db.value(QStringLiteral("SELECT URLB_REST FROM URLAUB WHERE UR_ID = 2"))), c.remaining) << "update";
    }
}

TEST(Vacation, AnUpdateOfTheRemainingDaysAloneIsOverwritten)
{
    TestDb db;
    db.exec(QStringLiteral("INSERT INTO URLAUB (UR_ID, MA_ID, URLB_JAHR, URLB_ANZTAGE, URLB_VORJAHR, URLB_VERFG) "
                           "VALUES (1, 1, 2024, 30, 5, 12)"));
    // None of the three parts changes here, yet the remainder is worked out again: 30 + 5 - 12 =
    // 23 replaces the 40.
    db.exec(QStringLiteral("UPDATE URLAUB SET URLB_REST = 40"));
    EXPECT_EQ(db.value(QStringLiteral("SELECT URLB_REST FROM URLAUB")).toDouble(), 23.0);
}

// --- time conversions and integer division ------------------------------------------------

TEST(TimeConversion, SecondsAndTimesOfDayConvertBothWays)
{
    struct Case { int seconds; QTime time; };
    // The values cover both ends of the day and the carry between the units: 3725 is 1 * 3600 + 2
    // * 60 + 5, so 01:02:05, and 86399 is the last second that is still a time of day.
    const Case cases[] = {{0, QTime(0, 0, 0)}, {59, QTime(0, 0, 59)}, {3725, QTime(1, 2, 5)},
                          {36000, QTime(10, 0, 0)}, {86399, QTime(23, 59, 59)}};
    TestDb db;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(db.value(QStringLiteral("EXECUTE PROCEDURE P_SECONDS2TIME(?)"), {c.seconds}).toTime(), c.time);
        EXPECT_EQ(db.value(QStringLiteral("EXECUTE PROCEDURE P_TIME2SECONDS(?)"), {c.time}).toInt(), c.seconds);
    }
}

TEST(TimeConversion, OneDayOrMoreIsNoTimeOfDay)
{
    TestDb db;
    // 86400 is the first value past 23:59:59. It must raise an error and not wrap round to
    // midnight, just as 90000 must not come back as 01:00:00.
    for (int seconds : {86400, 90000}) {
        SCOPED_TRACE(seconds);
        EXPECT_THROW(db.value(QStringLiteral("EXECUTE PROCEDURE P_SECONDS2TIME(?)"), {seconds}), db::DbError);
    }
}

TEST(IntegerDivision, DivReturnsTheIntegerQuotient)
{
    struct Case { int a, b; double quotient; };
    // The quotient is cut towards zero, not rounded down: -7 / 2 is -3.5 and gives -3, not -4. A
    // dividend smaller than the divisor gives 0.
    const Case cases[] = {{7, 2, 3}, {6, 3, 2}, {1, 3, 0}, {3725, 3600, 1}, {-7, 2, -3}};
    TestDb db;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " / " + std::to_string(c.b));
        EXPECT_EQ(db.value(QStringLiteral("SELECT DIV(?, ?) FROM RDB$DATABASE"), {c.a, c.b}).toDouble(), c.quotient);
    }
}

// --- users and settings ---------------------------------------------------------------------

TEST(Users, UpperNameFollowsTheName)
{
    struct Case { const char* name; const char* upper; };
    const Case cases[] = {{"anna", "ANNA"}, {"Jörg", "JÖRG"}, {"bäcker", "BÄCKER"}};
    TestDb db;
    // The tests write NAME only, so UPPERNAME has to come from the database. Each case is an
    // update of this one row, and the names with umlauts show that more than the ASCII letters are
    // raised.
    db.exec(QStringLiteral("INSERT INTO BENUTZER (ID, NAME) VALUES (1, 'erster')"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db.exec(QStringLiteral("UPDATE BENUTZER SET NAME = ? WHERE ID = 1"), {QString::fromUtf8(c.name)});
        EXPECT_EQ(db.value(QStringLiteral("SELECT UPPERNAME FROM BENUTZER WHERE ID = 1")).toString(),
                  QString::fromUtf8(c.upper));
    }
}

TEST(Settings, SectionAndKeyAreUniqueByByteValue)
{
    struct Case { const char* section; const char* ident; bool accepted; };
    // The pair has to be unique, not each column: the same section with another key is accepted,
    // and so is the same key in another section. A difference in upper and lower case alone makes
    // a different pair as well.
    const Case cases[] = {{"DataBase", "DatenBankPfad", false},
                          {"DataBase", "Sprache", true},
                          {"Allgemein", "DatenBankPfad", true},
                          {"DATABASE", "DatenBankPfad", true},
                          {"DataBase", "datenbankpfad", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.ident);
        // A new database for each case, so that the pair is only ever compared with the one row
        // inserted below and not with rows accepted earlier.
        TestDb db;
        const QString insert = QStringLiteral("INSERT INTO VALUELIST (SECTION, IDENT, DATA) VALUES (?, ?, 'x')");
        db.exec(insert, {QStringLiteral("DataBase"), QStringLiteral("DatenBankPfad")});
        if (c.accepted)
            EXPECT_NO_THROW(db.exec(insert, {QString::fromLatin1(c.section), QString::fromLatin1(c.ident)}));
        else
            EXPECT_THROW(db.exec(insert, {QString::fromLatin1(c.section), QString::fromLatin1(c.ident)}), db::DbError);
    }
}

// --- keys and cascades ----------------------------------------------------------------------

TEST(Keys, GetAutolinkHandsOutIncreasingIdsSharedWithTheMonthlySums)
{
    TestDb db;
    // The starting number is not fixed, so everything after it is checked relative to it. The
    // employee comes with his own id, and the calendar row takes none. The one number used between
    // the calls is that of the new monthly sum, first + 2, which is why the next call returns
    // first + 3.
    const int first = db.value(QStringLiteral("EXECUTE PROCEDURE GET_AUTOLINK")).toInt();
    EXPECT_GT(first, 0);
    EXPECT_EQ(db.value(QStringLiteral("EXECUTE PROCEDURE GET_AUTOLINK")).toInt(), first + 1);
    addEmployee(db, 1);
    addDay(db, {QDate(2024, 3, 4), 10});
    EXPECT_EQ(db.value(QStringLiteral("SELECT ID FROM TW_MONATSSUMME")).toInt(), first + 2);
    EXPECT_EQ(db.value(QStringLiteral("EXECUTE PROCEDURE GET_AUTOLINK")).toInt(), first + 3);
}

// Wage types 101 (two badges) and 102 (one badge), groups 201 and 202, employee 1 with
// 101 and 201, employee 2 with 102 and 202, both with monthly sums.
class Cascades : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int id : {101, 102})
            db.exec(QStringLiteral("INSERT INTO LOHNARTEN (LA_ID, LA_NR, LA_NAME) VALUES (?, ?, 'Lohn')"), {id, id - 100});
        // Badges 301 and 302 belong to wage type 101, badge 303 to 102.
        for (int id : {1, 2, 3})
            db.exec(QStringLiteral("INSERT INTO LA_AUSWEIS (LAAW_ID, LAAW_LAID, LAAW_NR) VALUES (?, ?, 'A')"),
                    {300 + id, id < 3 ? 101 : 102});
        for (int id : {201, 202})
            db.exec(QStringLiteral("INSERT INTO GRUPPEN (GRP_ID, ABT_NR, GRP_KURZ) VALUES (?, ?, 'G')"), {id, id});
        for (int id : {1, 2}) {
            addEmployee(db, id);
            db.exec(QStringLiteral("UPDATE MITARBEITER SET MA_STANDARDLOHNARTID = ?, MA_GRPNR = ? WHERE MA_ID = ?"),
                    {100 + id, 200 + id, id});
            // One day in each of two months gives each employee two monthly sums, which the
            // database creates by itself.
            addDay(db, {QDate(2024, 1, 5), 10, id});
            addDay(db, {QDate(2024, 2, 5), 10, id});
        }
    }

    // One line per employee that still exists. An employee whose wage type is NULL counts 0
    // badges, since a comparison with NULL never matches. Rows left behind by a deleted employee
    // cannot appear here, so the test looks for those separately.
    Strings state()
    {
        return lines(db, QStringLiteral(
            "SELECT MA_ID, MA_STANDARDLOHNARTID, MA_GRPNR, "
            "(SELECT COUNT(*) FROM TW_MONATSSUMME S WHERE S.MITARBEITERID = M.MA_ID), "
            "(SELECT COUNT(*) FROM LA_AUSWEIS A WHERE A.LAAW_LAID = M.MA_STANDARDLOHNARTID) "
            "FROM MITARBEITER M ORDER BY MA_ID"));
    }

    TestDb db;
};

TEST_F(Cascades, FollowDeletesAndKeyChanges)
{
    // Per employee: id, wage type, group, number of monthly sums, badges of the wage type.
    ASSERT_EQ(state(), (Strings{"1 101 201 2 2", "2 102 202 2 1"}));
    struct Case { const char* change; Strings state; std::string badges; };
    // Deleting a wage type takes its badges along, leaving 1 of 3, while the employee stays and
    // his reference becomes NULL. Deleting a group likewise only clears the reference. Deleting an
    // employee removes his monthly sums. A changed key of a group or an employee is carried into
    // the rows that refer to it, so employee 11 keeps both sums and moves to the end of the order.
    const Case cases[] = {
        {"DELETE FROM LOHNARTEN WHERE LA_ID = 101", {"1 null 201 2 0", "2 102 202 2 1"}, "1"},
        {"DELETE FROM GRUPPEN WHERE GRP_ID = 201", {"1 101 null 2 2", "2 102 202 2 1"}, "3"},
        {"DELETE FROM MITARBEITER WHERE MA_ID = 1", {"2 102 202 2 1"}, "3"},
        {"UPDATE GRUPPEN SET GRP_ID = 211 WHERE GRP_ID = 201", {"1 101 211 2 2", "2 102 202 2 1"}, "3"},
        {"UPDATE MITARBEITER SET MA_ID = 11 WHERE MA_ID = 1", {"2 102 202 2 1", "11 101 201 2 2"}, "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // Fixes the fixture's rows before the change, so that the rollback at the end of the pass
        // takes back this case's statement only and the next case finds the initial state again.
        db.commit();
        db.exec(QString::fromLatin1(c.change));
        EXPECT_EQ(state(), c.state);
        EXPECT_EQ(str(db.value(QStringLiteral("SELECT COUNT(*) FROM LA_AUSWEIS"))), c.badges);
        // Looks for monthly sums without an employee, which state() cannot show.
        EXPECT_EQ(str(db.value(QStringLiteral("SELECT COUNT(*) FROM TW_MONATSSUMME WHERE MITARBEITERID NOT IN "
                                              "(SELECT MA_ID FROM MITARBEITER)"))), "0");
        db.tr.rollback();
    }
}

TEST_F(Cascades, AWageTypeKeyChangeReachesTheEmployees)
{
    db.exec(QStringLiteral("DELETE FROM LA_AUSWEIS"));   // badges do not follow a key change
    db.exec(QStringLiteral("UPDATE LOHNARTEN SET LA_ID = 111 WHERE LA_ID = 101"));
    EXPECT_EQ(state(), (Strings{"1 111 201 2 0", "2 102 202 2 0"}));
}

// --- seed rows ------------------------------------------------------------------------------

TEST(SeedRows, CodeTablesHoldTheirFixedRows)
{
    TestDb db;
    // ART has a row 0 that BUCHART lacks. From 1 to 8 the two tables name the same events under
    // the same ids and differ only in capital letters, so a change to one of them usually concerns
    // the other.
    EXPECT_EQ(lines(db, QStringLiteral("SELECT A_ID, A_ART FROM ART ORDER BY A_ID")),
              (Strings{"0 nichts", "1 kommt", "2 geht", "3 in Pause", "4 aus Pause", "5 Lohnart Beginn",
                       "6 Lohnart Ende", "7 Auftrag Beginn", "8 Auftrag Ende"}));
    EXPECT_EQ(lines(db, QStringLiteral("SELECT BU_ID, BU_GRUND FROM BUCHART ORDER BY BU_ID")),
              (Strings{"1 Kommt", "2 Geht", "3 In Pause", "4 Aus Pause", "5 Lohnart Beginn", "6 Lohnart Ende",
                       "7 Auftrag Beginn", "8 Auftrag Ende"}));
    // Group 1 holds the four kinds of supplement with a letter as keyword, group 2 the weekdays
    // with the digits 1 for Monday to 7 for Sunday.
    EXPECT_EQ(lines(db, QStringLiteral("SELECT K_ID, GRUPPE, KEYWORD, TITEL FROM KEYWORD ORDER BY K_ID")),
              (Strings{"1 1 A Arbeitzuschlag", "2 1 M Mehrarbeitszuschlag", "3 1 W Wochenzuschlag",
                       "4 1 N Monatzuschlag", "5 2 1 Montag", "6 2 2 Dienstag", "7 2 3 Mittwoch",
                       "8 2 4 Donnerstag", "9 2 5 Freitag", "10 2 6 Samstag", "11 2 7 Sonntag"}));
}

// --- payroll export procedure ---------------------------------------------------------------

// Employee 1 (personnel number 1001) and 2 (1000); wage types 101 (number 10, export
// number 0), 102 (20, export number 77), 103 (30, no export number); booking components
// in March, one pause, one in April.
class ExportProcedure : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The personnel numbers run against the ids and the names, so Zahn coming before Maier in
        // the results shows that the rows are ordered by number.
        addEmployee(db, 1, 1001, QStringLiteral("Maier"));
        addEmployee(db, 2, 1000, QStringLiteral("Zahn"));
        const QString wageType = QStringLiteral("INSERT INTO LOHNARTEN (LA_ID, LA_NR, LA_NAME, LA_EXPORTNR) VALUES (?, ?, ?, ?)");
        // The three export numbers cover the cases that matter: 0, a real number and NULL. Only
        // the real one may take the place of LA_NR.
        db.exec(wageType, {101, 10, QStringLiteral("Normal"), 0});
        db.exec(wageType, {102, 20, QStringLiteral("Nacht"), 77});
        db.exec(wageType, {103, 30, QStringLiteral("Reise"), QVariant()});
        component(1, QDate(2024, 3, 4), QTime(2, 30, 0), 101, 1, QTime(8, 0));
        component(1, QDate(2024, 3, 4), QTime(1, 45, 20), 101, 1, QTime(11, 0));
        component(1, QDate(2024, 3, 4), QTime(0, 30, 0), 101, 2, QTime(10, 30));   // pause
        component(1, QDate(2024, 3, 5), QTime(1, 0, 0), 102, 1, QTime(8, 0));
        component(1, QDate(2024, 3, 6), QTime(2, 0, 0), 103, 1, QTime(8, 0));
        // The later component is inserted first. The ungrouped rows must still list 08:00 before
        // 12:00, so their order cannot come from the order of insertion.
        component(2, QDate(2024, 3, 4), QTime(1, 0, 0), QVariant(), 1, QTime(12, 0));
        component(2, QDate(2024, 3, 4), QTime(3, 0, 0), QVariant(), 1, QTime(8, 0));
        // Lies one day after the period that exportRows asks for and must not appear in any
        // result.
        component(1, QDate(2024, 4, 1), QTime(1, 0, 0), 101, 1, QTime(8, 0));
    }

    // Adds one booking component under the next free id. Status 1 counts as work and 2 as a pause.
    // time is the duration, whereas begin is the time of day it started, stored as a full
    // timestamp on the same date.
    void component(int employee, const QDate& date, const QTime& time, const QVariant& wageType, int status,
                   const QTime& begin)
    {
        db.exec(QStringLiteral("INSERT INTO ZBKOMP (ID, MAID, DATUM, ZEIT, LAID, AUFTRAG, STATUS, BEGIN_ZEIT, KST, KTR) "
                               "VALUES (?, ?, ?, ?, ?, '', ?, ?, '', '')"),
                {++m_id, employee, date, time, wageType, status, QDateTime(date, begin, Qt::UTC)});
    }

    // Asks for March 2024. With grouped at 1 equal components are summed and ANZAHL counts them;
    // with 0 each component is a row of its own and ANZAHL is NULL. exportNumber set to 1 prefers
    // the wage type's export number to its normal one.
    Strings exportRows(int grouped, int exportNumber)
    {
        return lines(db, QStringLiteral("SELECT PERSONALNR, NAME, DATUM, LOHNART, LANAME, STUNDEN, ANZAHL "
                                        "FROM P_GETEXPORTDATEN(?, ?, ?, ?)"),
                     {QDate(2024, 3, 1), QDate(2024, 3, 31), grouped, exportNumber});
    }

    TestDb db;
    int m_id = 0;
};

TEST_F(ExportProcedure, GroupedModeSumsEqualComponentsOfWorkInThePeriod)
{
    struct Case { int exportNumber; Strings rows; };
    // Maier's two components of 4 March give 02:30:00 + 01:45:20 = 04:15:20, without the half hour
    // of pause. Zahn's two have no wage type and are still summed, 03:00:00 + 01:00:00. With
    // export numbers on, only Nacht changes, from 20 to 77; Normal with 0 and Reise with NULL fall
    // back to 10 and 30.
    const Case cases[] = {
        {0, {"1000 Zahn 2024-03-04 null null 04:00:00 2", "1001 Maier 2024-03-04 10 Normal 04:15:20 2",
             "1001 Maier 2024-03-05 20 Nacht 01:00:00 1", "1001 Maier 2024-03-06 30 Reise 02:00:00 1"}},
        {1, {"1000 Zahn 2024-03-04 null null 04:00:00 2", "1001 Maier 2024-03-04 10 Normal 04:15:20 2",
             "1001 Maier 2024-03-05 77 Nacht 01:00:00 1", "1001 Maier 2024-03-06 30 Reise 02:00:00 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exportNumber);
        EXPECT_EQ(exportRows(1, c.exportNumber), c.rows);
    }
}

TEST_F(ExportProcedure, UngroupedModeGivesEveryComponentOfWorkInOrder)
{
    // Within a person and day the rows follow the start time: 08:00 before 11:00 for Maier, with
    // the pause at 10:30 left out.
    EXPECT_EQ(exportRows(0, 1),
              (Strings{"1000 Zahn 2024-03-04 null null 03:00:00 null", "1000 Zahn 2024-03-04 null null 01:00:00 null",
                       "1001 Maier 2024-03-04 10 Normal 02:30:00 null", "1001 Maier 2024-03-04 10 Normal 01:45:20 null",
                       "1001 Maier 2024-03-05 77 Nacht 01:00:00 null", "1001 Maier 2024-03-06 30 Reise 02:00:00 null"}));
}

TEST_F(ExportProcedure, AnyOtherModeGivesNoRows)
{
    // A mode other than 0 and 1 is not an error; the procedure just returns nothing.
    EXPECT_TRUE(exportRows(2, 0).empty());
}

} // namespace

// Loading and checking the bookings of one employee and period over a real database: the
// order of the bookings, the completion steps (shift over midnight, automatic go, break
// before go, automatic breaks, duplicates), the sequence check with its status codes and the
// employee's error marker, rounding, the reset of old results and the overtime approvals.
//
// A case is written as a small text: bookings separated by "|", each "[day] hh:mm[:ss] kind",
// the day an offset from the first day of the period (kDay) such as -1 or +1. The loaded
// list is rendered the same way, followed by "->time" when the effective time differs from
// the booked one, "!n" for a status code and "neu" for a booking that the load added.

#include "database/fbstatement.h"
#include "database/timevalue.h"
#include "engine/zeitmodell.h"
#include "engine/zeitscheibe.h"
#include "tests/support/testdata.h"
#include "tests/support/bookingwords.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <gtest/gtest.h>
#include <map>

using namespace testing_support;
using namespace Qt::Literals::StringLiterals;

namespace {

// Cases that use weekdays or fixed dates depend on this value: allDay(2, ...) means this Tuesday
// and allDay(3, ...) the Wednesday after it. The marker dates in February must stay outside the
// loaded periods, and the approval test works with fixed days of March 2024. Moving the day means
// revisiting those cases.
const QDate kDay(2024, 3, 5);  // a Tuesday; every period starts here

// One booking of a case before it is stored. The time is an absolute moment in milliseconds and
// the kind is the number that goes into ZS_ART.
struct Planned { TimeMs time; int kind; };

// "-1 22:00 kommt | 06:00:30 geht" -> moments relative to kDay.
QList<Planned> parseBookings(const char* text)
{
    // The result keeps the order of the text, not the order of time. Since run() hands out ids in
    // this order, a case can give an earlier booking the higher id, as "17:00 geht | 08:00 kommt"
    // does.
    QList<Planned> result;
    for (const QString& item : QString::fromLatin1(text).split(u'|', Qt::SkipEmptyParts)) {
        // simplified() trims the blanks around the separator and collapses runs of blanks, so the
        // split yields exactly two parts, or three when a day offset leads. Without it the blanks
        // around "|" would produce empty parts and shift the indexes.
        QStringList parts = item.simplified().split(u' ');
        int offset = 0;
        // Taking the offset out leaves clock and kind at positions 0 and 1 in both forms. For "-1
        // 22:00 kommt" the offset is -1 and the rest reads like a booking without a day.
        if (parts.size() == 3)
            offset = parts.takeFirst().toInt();
        // The reference points into parts, so parts must not be changed after this line.
        const QString& clock = parts.at(0);
        // The length picks the format: "08:00" has five characters and is read as hh:mm, while
        // "06:00:30" has eight and needs the seconds. Milliseconds cannot be written in a booking,
        // they occur in expected texts only.
        const QTime time = QTime::fromString(clock, clock.size() > 5 ? u"hh:mm:ss"_s : u"hh:mm"_s);
        // EXPECT is used because an ASSERT needs a function returning void. A mistyped time
        // therefore reports its text and the parsing goes on with an invalid time.
        EXPECT_TRUE(time.isValid()) << item.toStdString();
        result.append({tv::fromDateAndTime(kDay.addDays(offset), time), kindOf(parts.at(1))});
    }
    return result;
}

// Counterpart of parseBookings for one moment, so that a rendered list can be compared with a case
// text character by character. Days other than kDay get a signed offset and a blank in front, for
// example "+1 18:00".
QString clock(TimeMs t)
{
    // The date part is taken before dividing. Dividing the moment itself would truncate toward
    // zero: 22:00 of the day before lies two hours before kDay, which would give day 0 instead of
    // -1.
    const qint64 offset = (tv::datePart(t) - tv::fromDate(kDay)) / tv::kMsPerDay;
    QString s = offset == 0 ? QString() : QString::asprintf("%+lld ", static_cast<long long>(offset));
    const QTime time = tv::toTime(t);
    s += time.toString(u"hh:mm"_s);
    // Seconds appear if they or the milliseconds are not zero, so a time with milliseconds keeps
    // its full form. The last moment of a day reads 23:59:59.999, and a plain 18:00 stays short.
    if (time.second() != 0 || time.msec() != 0)
        s += time.toString(u":ss"_s);
    if (time.msec() != 0)
        s += time.toString(u".zzz"_s);
    return s;
}

// The loaded list in the notation of the cases. `inserted` maps the stored ids to their
// booked times, so that a booking carrying a wrong id shows as "id?".
QString render(const TZeitscheibeList& list, const std::map<int, TimeMs>& inserted)
{
    // The parts of an entry are appended in a fixed order: time and kind, effective time, status,
    // then origin. Expected texts must follow it, as in "+1 18:00 geht !4 neu".
    QStringList items;
    for (const TZeitscheibeDat& b : list) {
        // The range test guards the access to kKindWords. A kind outside 0 to 8 is printed as
        // "art" with its number, so an unexpected value shows up in the comparison instead of
        // reading past the table.
        QString s = clock(b.booked) + u' '
                    + (b.kind >= 0 && b.kind <= 8 ? QString::fromLatin1(kKindWords[b.kind]) : u"art%1"_s.arg(b.kind));
        // The effective time carries its own day offset, because rounding can cross midnight:
        // 23:55 with step 10 becomes "23:55 kommt ->+1 00:00".
        if (b.effective != b.booked)
            s += u" ->"_s + clock(b.effective);
        if (b.status != 0)
            s += u" !"_s + QString::number(b.status);
        // Id 0 identifies a booking without a stored row. Any other id must be one the case
        // inserted and must still have the booked time it was inserted with, otherwise the entry
        // is marked.
        if (b.id == 0)
            s += u" neu"_s;
        else if (const auto it = inserted.find(b.id); it == inserted.end() || it->second != b.booked)
            s += u" id?"_s;
        items << s;
    }
    return items.join(u" | "_s);
}

// Week-model columns beyond id, name and begin.
QVariantList plausib(bool on) { return {u"WMOD_Plausib"_s, on ? 1 : 0}; }
// Go is the time the automatic booking receives and until the latest time up to which a real go is
// awaited. Plausibility is off unless asked for, since it changes how a second come is treated.
QVariantList autoGo(QTime go, QTime until, bool withPlausib = false)
{
    // The lists hold column names and values in turn, so adding two of them with + extends the
    // same row. A column must not occur twice, which is why plausib() is not added again to the
    // result of autoGo().
    return QVariantList{u"WMOD_AutoGehen"_s, go, u"WMOD_AutoGehenBis"_s, until} + plausib(withPlausib);
}
QVariantList autoBreak(QTime from, QTime to) { return {u"WMOD_AutoPauseVon"_s, from, u"WMOD_AutoPauseBis"_s, to}; }
// The step is in minutes, and 0 switches the rounding off even when a window is given. A window
// whose start is later than its end runs over midnight.
QVariantList rounding(int step, QTime from, QTime to)
{
    return {u"WMOD_RDWERT"_s, step, u"WMOD_RDBEG"_s, from, u"WMOD_RDEND"_s, to};
}
QVariantList breakRounding(int step, QTime from, QTime to)
{
    return {u"WMOD_PAUSEWERT"_s, step, u"WMOD_PAUSEBEG"_s, from, u"WMOD_PAUSEEND"_s, to};
}
// Switches the day models on in the week model. The rows themselves are handed to addModel
// separately, so a case can also switch them on without storing one.
QVariantList withDayModels() { return {u"WMOD_ISTAG"_s, 1}; }

// A day model for a weekday that is recognised all day.
QVariantList allDay(int weekday, const QVariantList& more)
{
    // Shift 1 with a recognition window from 00:00 to 23:59:59 makes the model apply whatever time
    // the booking has. The weekday counts from Monday as 1, and the columns under test follow in
    // more.
    return QVariantList{u"TM_WTAG"_s, weekday, u"TM_SCHICHT"_s, 1, u"TM_SCHICHTVON"_s, QTime(0, 0),
                        u"TM_SCHICHTBIS"_s, QTime(23, 59, 59)}
           + more;
}

// One row of a table test: what is stored, which period is loaded and what must come out. run()
// interprets it.
struct Case
{
    const char* name;
    // Columns and values for WOCHENMOD, built with the helpers above and joined with +.
    QVariantList model;
    const char* bookings;
    const char* expected;
    // The expected return value of LoadBookings, which is not the same as a list without status
    // codes. A flagged booking outside the period still gives true, and a period without a booking
    // of its own gives false although nothing is flagged.
    bool ok;
    int days = 1;                      // length of the period
    QList<QVariantList> dayModels = {};
};

// Each test gets a new fixture and with it a new TestData and a fresh id counter. The cases within
// one test share both, so run() creates an employee and a model per case to keep them apart.
class Zeitscheibe : public ::testing::Test
{
protected:
    // These three forward to TestData so that the tests can be written without naming it.
    void exec(const QString& statement, const QVariantList& params = {}) { t.exec(statement, params); }
    QList<QVariantList> rows(const QString& statement, const QVariantList& params = {}) { return t.rows(statement, params); }
    void insert(const QString& table, const QVariantList& columnsAndValues) { t.insert(table, columnsAndValues); }

    // A week model valid since 2020 with the given columns; returns its name.
    QString addModel(const QVariantList& columns, const QList<QVariantList>& dayModels = {})
    {
        // One counter serves models, day models, employees, bookings and approvals. The id also
        // makes the model name unique, which matters because the employee refers to the model by
        // name.
        const int id = m_nextId++;
        const QString name = u"WM%1"_s.arg(id);
        // The begin in 2020 lies before every date used here, so the model is valid for the days
        // around the period too. The extra columns are appended to the same row.
        insert(u"WOCHENMOD"_s, QVariantList{u"WMOD_ID"_s, id, u"WMOD_NAME"_s, name, u"WMOD_BEG"_s, QDate(2020, 1, 1)} + columns);
        for (const QVariantList& day : dayModels)
            insert(u"TAGESMODELL"_s, QVariantList{u"TM_ID"_s, m_nextId++, u"WMOD_ID"_s, id} + day);
        return name;
    }

    // MA_WMOD takes the name returned by addModel, not its id. The entry date lies before all the
    // periods loaded here, and the error marker columns are left out, so a new employee starts
    // without a marker period.
    int addEmployee(const QString& modelName)
    {
        const int id = m_nextId++;
        insert(u"MITARBEITER"_s, {u"MA_ID"_s, id, u"MA_NAME"_s, u"Weber %1"_s.arg(id), u"MA_EINTDAT"_s, QDate(2020, 1, 1),
                                  u"MA_AUSGESCHIE"_s, 0, u"MA_WMOD"_s, modelName, u"MA_STATUS"_s, 2,
                                  u"MA_LASTBUID"_s, 4711});
        return id;
    }

    // Stores a booking directly, without going through the code under test, and returns its id.
    // The status can be preset to imitate an earlier check, and more adds columns such as wage
    // type or cost centre.
    int book(int employee, TimeMs time, int kind, int status = 0, const QVariantList& more = {})
    {
        const int id = m_nextId++;
        const QDateTime moment = tv::toDateTime(time);
        // The moment is rebuilt from its date and time, which drops any time zone it carries and
        // stores the plain clock time. ZS_CHANGE and ZS_USER get fixed values, so a load that
        // rewrote the row would be noticed by bookingRows.
        insert(u"ZEITBU"_s, QVariantList{u"ZS_ID"_s, id, u"ZS_MAID"_s, employee, u"ZS_ART"_s, kind, u"ZS_STAT"_s, status,
                                         u"ZS_BUTIME"_s, QDateTime(moment.date(), moment.time()),
                                         u"ZS_BUDATE"_s, moment.date(), u"ZS_USER"_s, u"terminal"_s,
                                         u"ZS_CHANGE"_s, QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5))}
                                + more);
        return id;
    }

    // Every stored column of the employee's bookings except the status.
    QList<QVariantList> bookingRows(int employee)
    {
        // Sorting by id makes the results before and after a load directly comparable. The status
        // is left out because the load may change it; storedStatus covers that column.
        return rows(u"SELECT ZS_ID, ZS_MAID, ZS_ART, ZS_AUFTRAG, ZS_BUTIME, ZS_CHANGE, ZS_USER, ZS_BUDATE, ZS_LAID, "
                    "ZS_KST, ZS_KTR FROM ZEITBU WHERE ZS_MAID = ? ORDER BY ZS_ID"_s,
                    {employee});
    }
    std::map<int, int> storedStatus(int employee)
    {
        // Keyed by booking id, so a comparison also detects a row that was added or deleted. A
        // NULL status would read as 0.
        std::map<int, int> result;
        for (const QVariantList& r : rows(u"SELECT ZS_ID, ZS_STAT FROM ZEITBU WHERE ZS_MAID = ?"_s, {employee}))
            result[r.at(0).toInt()] = r.at(1).toInt();
        return result;
    }
    // The employee's row apart from the error marker.
    QVariantList employeeRow(int employee)
    {
        // MA_LASTBUID is part of the comparison, so a load that moved it away from the 4711 set by
        // addEmployee would fail. If the row is missing, value(0) yields an empty list instead of
        // an index error.
        return rows(u"SELECT MA_NAME, MA_EINTDAT, MA_AUSGESCHIE, MA_WMOD, MA_STATUS, MA_LASTBUID FROM MITARBEITER "
                    "WHERE MA_ID = ?"_s,
                    {employee})
            .value(0);
    }
    // The error marker as stored: the flag and the first and last day of the period it was set
    // for. The dates are invalid while the columns are NULL.
    struct Marker { int fehler; QDate von; QDate bis; };
    Marker marker(int employee)
    {
        // The flag and the dates are read together because a load can clear the flag and leave the
        // dates of an earlier error in place.
        const QVariantList r =
            rows(u"SELECT MA_FEHLER, MA_FEHLERVON, MA_FEHLERBIS FROM MITARBEITER WHERE MA_ID = ?"_s, {employee}).value(0);
        return {r.value(0).toInt(), r.value(1).toDate(), r.value(2).toDate()};
    }

    // Stores the case, loads its period and checks the list, the result and what was written.
    void run(const Case& c)
    {
        // Adds the case name to the failures below, which otherwise would point to the same lines
        // for all cases of a table.
        SCOPED_TRACE(c.name);
        // The message log belongs to the fixture and would still hold the messages of the previous
        // case, which the last check of this method would then report here.
        t.msgs.clear();
        const int employee = addEmployee(addModel(c.model, c.dayModels));
        std::map<int, TimeMs> inserted;
        // The id from the database is linked with the planned time. render() needs it to recognise
        // stored bookings, and the status check below needs the full set of ids, including
        // bookings that the load drops from its list.
        for (const Planned& p : parseBookings(c.bookings))
            inserted[book(employee, p.time, p.kind)] = p.time;
        // Both snapshots must be taken after the inserts and before the load, since they are the
        // reference for what the load must leave untouched.
        const QList<QVariantList> before = bookingRows(employee);
        const QVariantList employeeBefore = employeeRow(employee);

        TZeitmodell model(t.data->Sql);
        TZeitscheibe slice(*t.data, model);
        // Both ends of the period are inclusive, so a length of 1 loads kDay alone. The list can
        // still contain the day before and the day after.
        const QDate last = kDay.addDays(c.days - 1);
        const bool ok = slice.LoadBookings(employee, kDay, last);

        // Compared as std::string so that a failure prints both lists as readable text.
        EXPECT_EQ(render(slice.Bookings(), inserted).toStdString(), std::string(c.expected));
        EXPECT_EQ(ok, c.ok);

        // Only the status codes and the error marker reach the database.
        EXPECT_EQ(bookingRows(employee), before);
        // Name, entry date, model and the other columns must be unchanged. The marker is judged
        // separately further down because it may change.
        EXPECT_EQ(employeeRow(employee), employeeBefore);
        // Every stored booking starts with the expectation 0, and only those in the loaded list
        // and inside the period take over the code found there. In "-1 06:00 kommt !1 | 06:00 geht
        // !4" the come is expected with 0 in the database and the go with 4. A duplicate removed
        // from the list stays at 0 as well.
        std::map<int, int> expectedStatus;
        for (const auto& [id, time] : inserted)
            expectedStatus[id] = 0;
        // Bookings of the days around the period are read but flagged when their own days are.
        for (const TZeitscheibeDat& b : slice.Bookings())
            if (b.id != 0 && slice.InPeriod(b))
                expectedStatus[b.id] = b.status;
        // Comparing the whole maps covers the bookings outside the period and the removed ones
        // too, not just those that were flagged.
        EXPECT_EQ(storedStatus(employee), expectedStatus);

        // The marker must agree with the list. Added bookings count here although they have no row
        // to store a status in: a go added exactly 24 hours after its come is flagged like a
        // booked one.
        const Marker m = marker(employee);
        const bool flagged = std::any_of(slice.Bookings().begin(), slice.Bookings().end(),
                                         [&](const TZeitscheibeDat& b) { return slice.InPeriod(b) && b.status != 0; });
        // Just the question whether there are errors is compared, not their number.
        EXPECT_EQ(flagged, slice.ErrorCount() > 0);
        if (!flagged) {
            // The dates must be invalid because this employee is new and has had no earlier error.
            // With an older marker the dates would stay, which the reset tests further down show.
            EXPECT_EQ(m.fehler, 0);
            EXPECT_FALSE(m.von.isValid());
            EXPECT_FALSE(m.bis.isValid());
        } else {
            // The marker spans the whole loaded period, not the day of the faulty booking. With
            // three days and an error on the second, it runs from the first to the third.
            EXPECT_EQ(m.fehler, 1);
            EXPECT_EQ(m.von, kDay);
            EXPECT_EQ(m.bis, last);
        }
        // A load must finish without leaving a message, and this holds for the cases with flagged
        // bookings too.
        EXPECT_TRUE(t.msgs.entries().isEmpty()) << t.msgs.texts().join(u'\n').toStdString();
    }

    void runAll(std::initializer_list<Case> cases)
    {
        // The checks in run() are EXPECTs, so a failing case does not keep the following ones from
        // running.
        for (const Case& c : cases)
            run(c);
    }

    // Supplies the database connection and the message log used by the helpers and by the objects
    // under test.
    TestData t;
    int m_nextId = 5000;
};

// ---------------------------------------------------------------------------------------------
// Order of the loaded bookings

TEST_F(Zeitscheibe, BookingsAreOrderedByTimeThenKind)
{
    // The bookings are inserted in the wrong order on purpose of the comparison: the go at
    // 08:00:30 has the lower id, yet the come must be listed first. Sorting by id or by time alone
    // would not satisfy these cases.
    runAll({
        {"same second: come before go", plausib(false), "08:00:30 geht | 08:00:30 kommt",
         "08:00:30 kommt | 08:00:30 geht", true},
        {"time first, whatever the kind or the id", plausib(false), "17:00 geht | 08:00 kommt",
         "08:00 kommt | 17:00 geht", true},
        {"start of break before its end", plausib(false), "08:00 kommt | 12:00 ausPause | 12:00 inPause | 17:00 geht",
         "08:00 kommt | 12:00 inPause | 12:00 ausPause | 17:00 geht", true},
        {"order begin before order end", plausib(false), "10:00 auEnde | 10:00 auBeginn | 08:00 kommt | 17:00 geht",
         "08:00 kommt | 10:00 auBeginn | 10:00 auEnde | 17:00 geht", true},
    });
}

// ---------------------------------------------------------------------------------------------
// A shift that began the day before the period

TEST_F(Zeitscheibe, AShiftFromThePreviousDayIsReadWhole)
{
    // The day before the period belongs to the working list: a night shift keeps its come.
    runAll({
        {"open come the evening before", plausib(false), "-1 22:00 kommt | 06:00 geht", "-1 22:00 kommt | 06:00 geht",
         true},
        {"exactly 24 hours before: flagged as within a longer period, the come on its own day",
         plausib(false), "-1 06:00 kommt | 06:00 geht", "-1 06:00 kommt !1 | 06:00 geht !4", false},
        {"an open order continues as an order", plausib(false), "-1 22:00 auBeginn | 06:00 auEnde",
         "-1 22:00 auBeginn | 06:00 auEnde", true},
        {"same begin again with plausibility: the second come is removed", plausib(true),
         "-1 22:00 kommt | 06:00 kommt", "-1 22:00 kommt", false},
        {"same begin again without plausibility: the earlier come is flagged on its own day", plausib(false),
         "-1 22:00 kommt | 06:00 kommt", "-1 22:00 kommt !1 | 06:00 kommt", true},
        {"a break start before midnight and the go after it: the presence ends at the break", plausib(false),
         "-1 22:00 kommt | -1 23:00 inPause | 06:00 geht", "-1 22:00 kommt | -1 23:00 geht", false},
    });
}

// The booking two days back is not in the result, just its effect: "-2 22:00 kommt" turns into "-1
// 00:01 kommt neu". Nothing is carried when the list starts with a begin, or when the earlier
// shift was already closed. In the last case the go at -1 06:00 is flagged 4, but the load returns
// true because that day is outside the period.
TEST_F(Zeitscheibe, AShiftFromBeforeTheWorkingListGetsAComeAtOneMinutePastMidnight)
{
    // Two days before the period: the working list starts the day before it, with a come
    // at 00:01 carried from the open begin before.
    runAll({
        {"open come", plausib(false), "-2 22:00 kommt | -1 06:00 geht | 08:00 kommt | 16:00 geht",
         "-1 00:01 kommt neu | -1 06:00 geht | 08:00 kommt | 16:00 geht", true},
        {"an open order continues as an order", plausib(false), "-2 22:00 auBeginn | -1 06:00 auEnde | -1 06:05 geht | 08:00 kommt",
         "-1 00:01 auBeginn neu | -1 06:00 auEnde | -1 06:05 geht | 08:00 kommt", true},
        {"another begin kind is not continued", plausib(true), "-2 22:00 kommt | -1 06:00 laBeginn | -1 07:00 geht | 08:00 kommt",
         "-1 06:00 laBeginn | -1 07:00 geht | 08:00 kommt", true},
        {"a go without an open begin before it is left to its own day", plausib(false),
         "-2 08:00 kommt | -2 16:00 geht | -1 06:00 geht | 08:00 kommt | 16:00 geht",
         "-1 06:00 geht !4 | 08:00 kommt | 16:00 geht", true},
    });
}

// Code 4 stands on a go that has no begin less than 24 hours before it. From -1 05:59 to 06:00 are
// 24 hours and one minute, so the come does not count and gets code 1. From -1 08:00 to 06:00 are
// 22 hours, so there the later go replaces the one at 16:00.
TEST_F(Zeitscheibe, AGoWithoutOpenBeginBeforeItIsAKommtBuchung)
{
    runAll({
        {"no booking the day before", plausib(false), "06:00 geht", "06:00 geht !4", false},
        {"the come lies more than 24 hours back", plausib(false), "-1 05:59 kommt | 06:00 geht",
         "-1 05:59 kommt !1 | 06:00 geht !4", false},
        {"a go after a finished shift the day before replaces its go, as within a longer period", plausib(false),
         "-1 08:00 kommt | -1 16:00 geht | 06:00 geht", "-1 08:00 kommt | 06:00 geht", true},
    });
}

TEST_F(Zeitscheibe, TheCarriedBeginKeepsWageTypeAndOrderButNoCostCentre)
{
    const int employee = addEmployee(addModel(plausib(false)));
    // The begin lies two days before the period and is therefore outside the list. It carries
    // values in all four extra columns, so the checks below can tell which of them are taken over.
    book(employee, tv::fromDateAndTime(kDay.addDays(-2), QTime(22, 0)), 5, 0,
         {u"ZS_LAID"_s, 7, u"ZS_AUFTRAG"_s, u"A-17"_s, u"ZS_KST"_s, u"K1"_s, u"ZS_KTR"_s, u"T1"_s});
    book(employee, tv::fromDateAndTime(kDay.addDays(-1), QTime(6, 0)), 2);
    book(employee, tv::fromDateAndTime(kDay, QTime(8, 0)), 1);
    book(employee, tv::fromDateAndTime(kDay, QTime(16, 0)), 2);

    TZeitmodell model(t.data->Sql);
    TZeitscheibe slice(*t.data, model);
    EXPECT_TRUE(slice.LoadBookings(employee, kDay, kDay));
    // ASSERT stops the test here because front() must not be called on an empty list. The four
    // entries are the carried begin and the three bookings after it; the original begin is not
    // among them.
    ASSERT_EQ(slice.Bookings().size(), 4u);
    const TZeitscheibeDat& carried = slice.Bookings().front();
    EXPECT_EQ(carried.id, 0);
    EXPECT_EQ(carried.kind, 5);
    EXPECT_EQ(carried.status, 0);
    EXPECT_EQ(carried.wageType, 7);
    EXPECT_EQ(carried.order, u"A-17"_s);
    EXPECT_TRUE(carried.costCentre.isEmpty());
    EXPECT_TRUE(carried.costUnit.isEmpty());
    EXPECT_EQ(carried.booked, tv::fromDateAndTime(kDay.addDays(-1), QTime(0, 1)));
    EXPECT_EQ(carried.effective, carried.booked);
    // Four rows were booked and four must remain: the carried begin exists in the list alone and
    // is not written to the database.
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM ZEITBU WHERE ZS_MAID = ?"_s, {employee}).value(0).value(0).toInt(), 4);
}

// ---------------------------------------------------------------------------------------------
// Automatic go

TEST_F(Zeitscheibe, AnUnclosedBeginGetsTheAutomaticGo)
{
    // The values are evening hours: the automatic go is at 18:00 and a real go is awaited until
    // 20:00.
    const QTime six(18, 0), eight(20, 0);
    // The go falls on the first 18:00 after the begin. A come at 19:00 gets it the next day, 23
    // hours later. A come at exactly 18:00 also gets it the next day, but 24 hours are too long
    // and both bookings are flagged. A go that would fall beyond the day after the period is not
    // added. Cases with bookings on that following day alone expect false, since the period itself
    // is empty.
    runAll({
        {"before the next day's come, and at the end of the period", autoGo(six, eight),
         "08:00 kommt | +1 08:00 kommt", "08:00 kommt | 18:00 geht neu | +1 08:00 kommt | +1 18:00 geht neu", true, 2},
        {"the next day is read whole", autoGo(six, eight), "08:00 kommt | +1 08:00 kommt",
         "08:00 kommt | 18:00 geht neu | +1 08:00 kommt | +1 18:00 geht neu", true},
        {"the day after the working list is not completed", autoGo(six, eight), "08:00 kommt | +2 08:00 kommt",
         "08:00 kommt | 18:00 geht neu", true},
        {"a go before the latest time closes the begin", autoGo(six, eight), "08:00 kommt | 19:00 geht",
         "08:00 kommt | 19:00 geht", true},
        {"a begin after the latest time gets the go inserted before it", autoGo(six, eight),
         "08:00 kommt | 21:00 laBeginn", "08:00 kommt | 18:00 geht neu | 21:00 laBeginn | +1 18:00 geht neu", true},
        {"a come after the go time gets the next day's go", autoGo(six, eight), "19:00 kommt",
         "19:00 kommt | +1 18:00 geht neu", true, 2},
        {"a come exactly at the go time gets the next day's go", autoGo(six, eight), "18:00 kommt",
         "18:00 kommt !1 | +1 18:00 geht !4 neu", false, 2},
        {"the next day's go lies after the period: it is read all the same", autoGo(six, eight), "19:00 kommt",
         "19:00 kommt | +1 18:00 geht neu", true},
        {"the go after the working list is not appended", autoGo(six, eight), "+1 19:00 kommt", "+1 19:00 kommt",
         false},
        {"a go time at the very end of the working list is not appended", autoGo(QTime(23, 59, 59, 999), QTime(0, 0)),
         "+1 08:00 kommt", "+1 08:00 kommt", false},
        {"a go time at the very end of the period's last day is appended", autoGo(QTime(23, 59, 59, 999), QTime(0, 0)),
         "08:00 kommt", "08:00 kommt | 23:59:59.999 geht neu", true},
        {"a go time at the very end of an earlier day is appended", autoGo(QTime(23, 59, 59, 999), QTime(0, 0)),
         "08:00 kommt", "08:00 kommt | 23:59:59.999 geht neu", true, 2},
        {"with plausibility a second come keeps the first one's go", autoGo(six, eight, true),
         "08:00 kommt | 10:00 kommt", "08:00 kommt | 18:00 geht neu", true},
        {"without plausibility the second come is the pending one", autoGo(six, eight), "08:00 kommt | 10:00 kommt",
         "08:00 kommt !1 | 10:00 kommt | 18:00 geht neu", false},
    });
}

// The next day's bookings decide whether a go is added but do not appear in the list. With go
// 23:00 and latest time 02:00, a go at 01:00 suppresses the automatic one and a go at 03:00 does
// not. A come at 01:00 suppresses it too, unless plausibility is on.
TEST_F(Zeitscheibe, TheAutomaticGoLooksAtTheNextDayUpToTheLatestTime)
{
    // On the last day of the working list, one day after the period, so that its next day
    // is read only to look ahead.
    const QTime eleven(23, 0), two(2, 0);
    // The first four cases expect false without a single status code, because their bookings all
    // lie after the period. The last one moves the same situation into the period, where the go at
    // +1 01:00 is part of the list.
    runAll({
        {"a go the next day before the latest time", autoGo(eleven, two), "+1 08:00 kommt | +2 01:00 geht",
         "+1 08:00 kommt", false},
        {"a go the next day after the latest time", autoGo(eleven, two), "+1 08:00 kommt | +2 03:00 geht",
         "+1 08:00 kommt | +1 23:00 geht neu", false},
        {"a come before the latest time without plausibility", autoGo(eleven, two), "+1 08:00 kommt | +2 01:00 kommt",
         "+1 08:00 kommt", false},
        {"a come before the latest time with plausibility", autoGo(eleven, two, true), "+1 08:00 kommt | +2 01:00 kommt",
         "+1 08:00 kommt | +1 23:00 geht neu", false},
        {"within the working list the go is simply read", autoGo(eleven, two), "08:00 kommt | +1 01:00 geht",
         "08:00 kommt | +1 01:00 geht", true},
    });
}

// The come at 19:00 is past Tuesday's 18:00, so the go belongs to Wednesday. It must be at 17:00
// from Wednesday's day model; 18:00 would mean that the week value, or the model of the day of the
// come, had been used.
TEST_F(Zeitscheibe, TheNextDaysAutomaticGoComesFromTheNextDaysModel)
{
    // Wednesday's day model has its own go time; Tuesday falls back to the week values.
    runAll({
        {"come on Tuesday evening", autoGo(QTime(18, 0), QTime(20, 0)) + withDayModels(), "19:00 kommt",
         "19:00 kommt | +1 17:00 geht neu", true, 2,
         {allDay(3, {u"TM_AutoGehen"_s, QTime(17, 0), u"TM_AutoGehenBis"_s, QTime(20, 0)})}},
    });
}

TEST_F(Zeitscheibe, TheShiftsClosedByTheAutomaticGoAreKnownByTheDayOfTheirBegin)
{
    // Each closed shift as "<day of its begin> <go>"; reading for a view finds the same as
    // the check.
    struct ClosedCase
    {
        // A table of its own, because here the expectation is the list from AutomaticallyClosed()
        // and not the bookings.
        const char* name;
        QVariantList model;
        const char* bookings;
        int days;
        const char* closed;
    };
    // Automatic go at 20:00, a real go awaited until 23:00, plausibility on.
    const QVariantList twenty = autoGo(QTime(20, 0), QTime(23, 0), true);
    // A shift counts as closed automatically just while the added go survives the later steps. A
    // go at 23:30 replaces it as a duplicate, and a break start at 12:00 becomes the go itself, so
    // both give an empty result. For a come at 20:00 with go time 02:00 the text is "0 +1 02:00":
    // day 0 is the day of the begin, and the go is on the next day.
    const ClosedCase cases[] = {
        {"a come without go", twenty, "08:00 kommt | +1 08:00 kommt | +1 16:00 geht", 2, "0 20:00"},
        {"a go before the latest time closes the shift itself", twenty, "08:00 kommt | 21:30 geht", 1, ""},
        {"a go after the latest time replaces the automatic one", twenty, "08:00 kommt | 23:30 geht", 1, ""},
        {"a break start before it becomes the go", twenty, "08:00 kommt | 12:00 inPause", 1, ""},
        {"a go after midnight belongs to the day of the come", autoGo(QTime(2, 0), QTime(4, 0), true), "20:00 kommt",
         1, "0 +1 02:00"},
        {"a shift of the day before the period is not the period's", twenty,
         "-1 08:00 kommt | 08:00 kommt | 16:00 geht", 1, ""},
        {"every day of the period", twenty, "08:00 kommt | +1 08:00 kommt | +1 12:00 inPause | +1 12:30 ausPause", 2,
         "0 20:00 | 1 +1 20:00"},
    };
    // Each case has its own employee and model, and both ways of reading work on the same stored
    // bookings.
    for (const ClosedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int employee = addEmployee(addModel(c.model));
        for (const Planned& p : parseBookings(c.bookings))
            book(employee, p.time, p.kind);
        // A new model and a new slice are built per call, so the second reading cannot profit from
        // state left by the first.
        const auto closed = [&](bool check) {
            TZeitmodell model(t.data->Sql);
            TZeitscheibe slice(*t.data, model);
            // Both calls get the same employee and period, and their return values are not looked
            // at because this test is about the closed shifts alone.
            if (check)
                slice.LoadBookings(employee, kDay, kDay.addDays(c.days - 1));
            else
                slice.ReadBookings(employee, kDay, kDay.addDays(c.days - 1));
            QStringList texts;
            // The first number is the distance in days from kDay to the day of the begin, the
            // second part the moment of the go in the usual notation.
            for (const TAutomatischGeschlossen& a : slice.AutomaticallyClosed())
                texts << QString::number(kDay.daysTo(a.day)) + u' ' + clock(a.go);
            return texts.join(u" | "_s).toStdString();
        };
        // The reading for a view comes first, while the database still is as the case stored it.
        // LoadBookings may write status codes and the marker afterwards.
        EXPECT_EQ(closed(false), std::string(c.closed));
        EXPECT_EQ(closed(true), std::string(c.closed));
    }
}

TEST_F(Zeitscheibe, ReadingForAViewCompletesAndChecksButWritesNothing)
{
    const int employee = addEmployee(addModel(autoGo(QTime(20, 0), QTime(23, 0), true)));
    // An old marker with its own period is stored first. Its survival shows that neither the reset
    // nor the new error is written.
    exec(u"UPDATE MITARBEITER SET MA_FEHLER = 1, MA_FEHLERVON = ?, MA_FEHLERBIS = ? WHERE MA_ID = ?"_s,
         {QDate(2024, 2, 1), QDate(2024, 2, 29), employee});
    // A go without a begin before it, which gives the check something to flag. The come after it
    // stays open and gets the automatic go at 20:00.
    const int go = book(employee, tv::fromDateAndTime(kDay, QTime(6, 0)), 2);
    const int come = book(employee, tv::fromDateAndTime(kDay, QTime(8, 0)), 1, 3);  // found by an older check
    const QList<QVariantList> before = bookingRows(employee);

    TZeitmodell model(t.data->Sql);
    TZeitscheibe slice(*t.data, model);
    // The result is false as it would be after a load, because the go at 06:00 is flagged in
    // memory.
    EXPECT_FALSE(slice.ReadBookings(employee, kDay, kDay));
    // The come appears without a status although 3 is stored for it: the old code of a booking in
    // the period is dropped in the list and replaced by what this check finds.
    EXPECT_EQ(render(slice.Bookings(), {{go, tv::fromDateAndTime(kDay, QTime(6, 0))},
                                        {come, tv::fromDateAndTime(kDay, QTime(8, 0))}})
                  .toStdString(),
              "06:00 geht !4 | 08:00 kommt | 20:00 geht neu");
    EXPECT_GT(slice.ErrorCount(), 0);

    EXPECT_EQ(bookingRows(employee), before);
    // The database still has the state from before the call: 0 for the go that was just flagged
    // and the older 3 for the come.
    EXPECT_EQ(storedStatus(employee), (std::map<int, int>{{go, 0}, {come, 3}}));
    const Marker m = marker(employee);
    EXPECT_EQ(m.fehler, 1);
    EXPECT_EQ(m.von, QDate(2024, 2, 1));
    // LoadBookings creates calendar rows for the years of its period; reading for a view must not
    // do so.
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM MIKAL WHERE MIKAL_MAID = ?"_s, {employee}).value(0).value(0).toInt(), 0)
        << "no calendar year";
    EXPECT_TRUE(t.msgs.entries().isEmpty()) << t.msgs.texts().join(u'\n').toStdString();
}

// ---------------------------------------------------------------------------------------------
// A shift that ends after the period

TEST_F(Zeitscheibe, TwoGosAroundMidnightEndTheShiftAtTheLastMillisecond)
{
    // At the end of the working list, one day after the period.
    runAll({
        {"with plausibility", plausib(true), "+1 20:00 kommt | +1 23:00 geht | +2 06:00 geht",
         "+1 20:00 kommt | +1 23:59:59.999 geht neu", false},
        {"without plausibility", plausib(false), "+1 20:00 kommt | +1 23:00 geht | +2 06:00 geht",
         "+1 20:00 kommt | +1 23:00 geht", false},
        {"the next day starts with a come", plausib(true), "+1 20:00 kommt | +1 23:00 geht | +2 06:00 kommt",
         "+1 20:00 kommt | +1 23:00 geht", false},
        {"the begin lies a whole day before the next day's go", plausib(true),
         "+1 05:00 kommt | +1 23:00 geht | +2 06:00 geht", "+1 05:00 kommt | +1 23:00 geht", false},
        {"after an automatic go", autoGo(QTime(23, 0), QTime(2, 0), true), "+1 08:00 kommt | +2 03:00 geht",
         "+1 08:00 kommt | +1 23:59:59.999 geht neu", false},
        {"within the working list the later go replaces the earlier one", plausib(true),
         "20:00 kommt | 23:00 geht | +1 06:00 geht", "20:00 kommt | +1 06:00 geht", true},
        {"no begin within a day before the go", plausib(true), "08:00 kommt | +1 09:00 geht | +2 06:00 geht",
         "08:00 kommt !1 | +1 09:00 geht !4 | +2 06:00 geht !4", false, 2},
    });
}

// ---------------------------------------------------------------------------------------------
// Break start directly before a go

TEST_F(Zeitscheibe, ABreakStartDirectlyFollowedByAGoBecomesTheGo)
{
    // The time of the break start becomes the time of the go, and the later go disappears. The
    // distance between the two must be less than 24 hours: 12:00 to +1 11:59 still counts, +1
    // 12:00 does not. In that case the break start stays, and come and go are flagged because 28
    // hours lie between them.
    runAll({
        {"go half an hour later", plausib(false), "08:00 kommt | 12:00 inPause | 12:30 geht", "08:00 kommt | 12:00 geht",
         true},
        {"go just under a day later", plausib(false), "08:00 kommt | 12:00 inPause | +1 11:59 geht",
         "08:00 kommt | 12:00 geht", true, 2},
        {"go a whole day later", plausib(false), "08:00 kommt | 12:00 inPause | +1 12:00 geht",
         "08:00 kommt !1 | 12:00 inPause | +1 12:00 geht !4", false, 2},
        {"a break end in between", plausib(false), "08:00 kommt | 12:00 inPause | 12:15 ausPause | 12:30 geht",
         "08:00 kommt | 12:00 inPause | 12:15 ausPause | 12:30 geht", true},
    });
}

// ---------------------------------------------------------------------------------------------
// Automatic breaks

TEST_F(Zeitscheibe, AGoAndABeginInsideTheAutomaticBreakWindowBecomeABreak)
{
    // The window from 11:30 to 13:00 excludes both of its ends.
    const QVariantList noon = autoBreak(QTime(11, 30), QTime(13, 0));
    // The go turns into the break start and the begin after it into the break end, whether it was
    // a come or a wage type begin. Both must lie strictly inside the window, and they must be
    // neighbours in the list: even a booking of kind nichts between them prevents the change. Over
    // midnight the end of the window belongs to the next day, so 23:45 and +1 00:15 form a break.
    runAll({
        {"go and come inside", noon, "08:00 kommt | 12:00 geht | 12:30 kommt | 17:00 geht",
         "08:00 kommt | 12:00 inPause | 12:30 ausPause | 17:00 geht", true},
        {"go on the window start", noon, "08:00 kommt | 11:30 geht | 12:30 kommt | 17:00 geht",
         "08:00 kommt | 11:30 geht | 12:30 kommt | 17:00 geht", true},
        {"come on the window end", noon, "08:00 kommt | 12:00 geht | 13:00 kommt | 17:00 geht",
         "08:00 kommt | 12:00 geht | 13:00 kommt | 17:00 geht", true},
        {"a wage type begin becomes the break end", noon, "08:00 kommt | 12:00 geht | 12:30 laBeginn | 17:00 geht",
         "08:00 kommt | 12:00 inPause | 12:30 ausPause | 17:00 geht", true},
        {"another booking in between", noon, "08:00 kommt | 12:00 geht | 12:10 nichts | 12:30 kommt | 17:00 geht",
         "08:00 kommt | 12:00 geht | 12:10 nichts | 12:30 kommt | 17:00 geht", true},
        {"window over midnight", autoBreak(QTime(23, 30), QTime(0, 30)),
         "20:00 kommt | 23:45 geht | +1 00:15 kommt | +1 04:00 geht",
         "20:00 kommt | 23:45 inPause | +1 00:15 ausPause | +1 04:00 geht", true, 2},
    });
}

// ---------------------------------------------------------------------------------------------
// Duplicates

TEST_F(Zeitscheibe, DuplicateComesAndGos)
{
    // Comes and gos are treated differently. Of two comes the first counts, and the second is
    // removed with plausibility or makes the first one faulty without it. Of two gos the later
    // counts in both settings. Just one go is replaced per shift: of 15:00, 16:00 and 17:00 the
    // first is dropped and the last gets code 4. A second booking 24 hours or more after the come
    // is not a duplicate.
    runAll({
        {"second come with plausibility is removed", plausib(true), "08:00 kommt | 09:00 kommt | 17:00 geht",
         "08:00 kommt | 17:00 geht", true},
        {"second come without plausibility flags the first", plausib(false), "08:00 kommt | 09:00 kommt | 17:00 geht",
         "08:00 kommt !1 | 09:00 kommt | 17:00 geht", false},
        {"second go replaces the first, without plausibility", plausib(false), "08:00 kommt | 16:00 geht | 17:00 geht",
         "08:00 kommt | 17:00 geht", true},
        {"second go replaces the first, with plausibility", plausib(true), "08:00 kommt | 16:00 geht | 17:00 geht",
         "08:00 kommt | 17:00 geht", true},
        {"a third go is left and flagged", plausib(false), "08:00 kommt | 15:00 geht | 16:00 geht | 17:00 geht",
         "08:00 kommt | 16:00 geht | 17:00 geht !4", false},
        {"a go a whole day after the come is not a duplicate", plausib(false), "08:00 kommt | 16:00 geht | +1 09:00 geht",
         "08:00 kommt | 16:00 geht | +1 09:00 geht !4", false, 2},
        {"a come a whole day later is not a duplicate", plausib(true), "08:00 kommt | +1 08:00 kommt | +1 17:00 geht",
         "08:00 kommt !1 | +1 08:00 kommt | +1 17:00 geht", false, 2},
    });
}

// ---------------------------------------------------------------------------------------------
// Sequence check

TEST_F(Zeitscheibe, TheSequenceCheckSetsTheStatusCodes)
{
    // No automatic go, no break window and no rounding, so the list shows the effect of the check
    // with little else involved.
    const QVariantList plain = plausib(false);
    // Code 1 sits on the begin that was not closed, not on the booking that revealed it. A missing
    // presence gives 4, a break end without start 2, a second break start 5, and an end without
    // its begin 6 for wage types and 7 for orders. An order begin or a go ends a running wage
    // type, so a later laEnde gets 6. A come still open at the end of the list is accepted.
    runAll({
        {"a plain day", plain, "08:00 kommt | 17:00 geht", "08:00 kommt | 17:00 geht", true},
        {"an open come at the end is not flagged", plain, "08:00 kommt", "08:00 kommt", true},
        {"kind nothing is ignored", plain, "08:00 kommt | 09:00 nichts | 17:00 geht",
         "08:00 kommt | 09:00 nichts | 17:00 geht", true},
        {"wage types and orders in pairs", plain,
         "08:00 kommt | 09:00 laBeginn | 10:00 laEnde | 11:00 auBeginn | 12:00 auEnde | 17:00 geht",
         "08:00 kommt | 09:00 laBeginn | 10:00 laEnde | 11:00 auBeginn | 12:00 auEnde | 17:00 geht", true},
        {"break end without start: Geht in Pause", plain, "08:00 kommt | 12:00 ausPause | 17:00 geht",
         "08:00 kommt | 12:00 ausPause !2 | 17:00 geht", false},
        {"second break start: Doppelt in Pause", plain,
         "08:00 kommt | 12:00 inPause | 12:10 inPause | 12:30 ausPause | 17:00 geht",
         "08:00 kommt | 12:00 inPause | 12:10 inPause !5 | 12:30 ausPause | 17:00 geht", false},
        {"wage type end without begin", plain, "08:00 kommt | 10:00 laEnde | 17:00 geht",
         "08:00 kommt | 10:00 laEnde !6 | 17:00 geht", false},
        {"an order begin closes the wage type", plain, "08:00 laBeginn | 09:00 auBeginn | 10:00 laEnde | 17:00 geht",
         "08:00 laBeginn | 09:00 auBeginn | 10:00 laEnde !6 | 17:00 geht", false},
        {"a go closes the wage type", plain, "08:00 laBeginn | 12:00 geht | 13:00 kommt | 14:00 laEnde | 17:00 geht",
         "08:00 laBeginn | 12:00 geht | 13:00 kommt | 14:00 laEnde !6 | 17:00 geht", false},
        {"order end without begin", plain, "08:00 kommt | 10:00 auEnde | 17:00 geht",
         "08:00 kommt | 10:00 auEnde !7 | 17:00 geht", false},
        {"breaks without presence", plain, "12:00 inPause | 12:30 ausPause", "12:00 inPause !4 | 12:30 ausPause !4", false},
        {"a come after a wage type begin flags the begin", plain, "08:00 laBeginn | 09:00 kommt | 17:00 geht",
         "08:00 laBeginn !1 | 09:00 kommt | 17:00 geht", false},
        {"come and go 25 hours apart", plain, "08:00 kommt | +1 09:00 geht", "08:00 kommt !1 | +1 09:00 geht !4", false, 2},
        {"come and go exactly 24 hours apart", plain, "08:00 kommt | +1 08:00 geht",
         "08:00 kommt !1 | +1 08:00 geht !4", false, 2},
        {"come and go just under 24 hours apart", plain, "08:00 kommt | +1 07:59 geht", "08:00 kommt | +1 07:59 geht",
         true, 2},
        {"an error in a longer period marks the whole period", plain,
         "08:00 kommt | 17:00 geht | +1 08:00 kommt | +1 12:00 ausPause | +1 17:00 geht | +2 08:00 kommt | +2 17:00 geht",
         "08:00 kommt | 17:00 geht | +1 08:00 kommt | +1 12:00 ausPause !2 | +1 17:00 geht | +2 08:00 kommt | "
         "+2 17:00 geht",
         false, 3},
    });
}

// ---------------------------------------------------------------------------------------------
// Rounding

TEST_F(Zeitscheibe, ComeAndGoAreRoundedInsideTheWindow)
{
    // ten is 22:00 and serves as the start of the windows that run over midnight.
    const QTime six(6, 0), eight(8, 0), ten(22, 0);
    // Seconds are dropped, then the minute goes to the nearest multiple of the step, with a tie
    // going to the even multiple. With 15, minute 7 is 0.47 steps and gives 0, and minute 53 is
    // 3.53 steps and gives 60, the next hour. With 10, minute 25 is 2.5 steps and gives 20, while
    // 35 is 3.5 and gives 40. The window is tested with the seconds still present: 08:00 is inside
    // a window ending at 08:00, 08:00:30 is not.
    runAll({
        {"15: minute 7 down", rounding(15, six, eight), "07:07:30 kommt", "07:07:30 kommt ->07:00", true},
        {"15: minute 8 up", rounding(15, six, eight), "07:08 kommt", "07:08 kommt ->07:15", true},
        {"15: minute 53 to the next hour", rounding(15, six, eight), "07:53 kommt", "07:53 kommt ->08:00", true},
        {"15: after the window", rounding(15, six, eight), "08:01 kommt", "08:01 kommt", true},
        {"15: on the window end", rounding(15, six, QTime(7, 50)), "07:50 kommt", "07:50 kommt ->07:45", true},
        {"15: seconds after the window end", rounding(15, six, eight), "08:00:30 kommt", "08:00:30 kommt", true},
        {"15: seconds before the window start", rounding(15, six, eight), "05:59:59 kommt", "05:59:59 kommt", true},
        {"15: seconds after the window start", rounding(15, six, eight), "06:00:40 kommt", "06:00:40 kommt ->06:00", true},
        {"15: seconds dropped at an exact multiple", rounding(15, six, eight), "07:15:45 kommt",
         "07:15:45 kommt ->07:15", true},
        {"10: minute 25 to the even 20", rounding(10, six, eight), "07:25 kommt", "07:25 kommt ->07:20", true},
        {"10: minute 35 to the even 40", rounding(10, six, eight), "07:35 kommt", "07:35 kommt ->07:40", true},
        {"10: minute 15 to the even 20", rounding(10, six, eight), "07:15 kommt", "07:15 kommt ->07:20", true},
        {"10: minute 5 to the even 0", rounding(10, six, eight), "07:05 kommt", "07:05 kommt ->07:00", true},
        {"10: minute 55 to the next hour", rounding(10, six, eight), "07:55 kommt", "07:55 kommt ->08:00", true},
        {"10: 23:55 to midnight of the next day", rounding(10, ten, six), "23:55 kommt", "23:55 kommt ->+1 00:00", true},
        {"window over midnight contains the evening", rounding(15, ten, six), "23:37 kommt", "23:37 kommt ->23:30", true},
        {"window over midnight misses the early morning", rounding(15, ten, six), "03:07 kommt", "03:07 kommt", true},
        {"1: only the seconds go", rounding(1, six, eight), "07:07:30 kommt", "07:07:30 kommt ->07:07", true},
        {"0: no rounding", rounding(0, six, eight), "07:07:30 kommt", "07:07:30 kommt", true},
        {"wage types rounded, orders never", rounding(15, six, QTime(18, 0)),
         "07:07 kommt | 07:08 laBeginn | 07:22 laEnde | 07:23 auBeginn | 07:37 auEnde | 07:53 geht",
         "07:07 kommt ->07:00 | 07:08 laBeginn ->07:15 | 07:22 laEnde ->07:15 | 07:23 auBeginn | 07:37 auEnde | "
         "07:53 geht ->08:00",
         true},
        {"breaks are not rounded with come and go", rounding(15, six, QTime(18, 0)),
         "08:07 kommt | 12:07 inPause | 12:38 ausPause | 17:07 geht",
         "08:07 kommt ->08:00 | 12:07 inPause | 12:38 ausPause | 17:07 geht ->17:00", true},
        {"the come of the day before is rounded by its own time", rounding(15, QTime(0, 0), eight),
         "-1 22:07 kommt | 06:07 geht", "-1 22:07 kommt | 06:07 geht ->06:00", true},
        {"a window over midnight is judged from the booking's own day", rounding(15, ten, six),
         "-1 22:07 kommt | 06:07 geht", "-1 22:07 kommt ->-1 22:00 | 06:07 geht", true},
        {"nothing is rounded when a booking is flagged", rounding(15, six, eight), "07:07 kommt | 07:30 ausPause",
         "07:07 kommt | 07:30 ausPause !2", false},
    });
}

TEST_F(Zeitscheibe, BreaksAreRoundedWithTheBreakValues)
{
    // The break window runs from 11:00 to 14:00.
    const QTime eleven(11, 0), two(14, 0);
    // Breaks have a step and window of their own but follow the same rule: with 10, 12:25 is a tie
    // and goes to 12:20. With 15 for come and go and 5 for breaks, 08:07 becomes 08:00 while 12:07
    // becomes 12:05. A break end at 14:00:30 misses the window by its seconds.
    runAll({
        {"inside the break window", breakRounding(10, eleven, two),
         "08:03 kommt | 12:03 inPause | 12:25 ausPause | 17:03 geht",
         "08:03 kommt | 12:03 inPause ->12:00 | 12:25 ausPause ->12:20 | 17:03 geht", true},
        {"outside the break window", breakRounding(10, eleven, two),
         "08:03 kommt | 10:57 inPause | 14:00:30 ausPause | 17:03 geht",
         "08:03 kommt | 10:57 inPause | 14:00:30 ausPause | 17:03 geht", true},
        {"break value 0 with a window", breakRounding(0, eleven, two),
         "08:03 kommt | 12:03 inPause | 12:25 ausPause | 17:03 geht",
         "08:03 kommt | 12:03 inPause | 12:25 ausPause | 17:03 geht", true},
        {"both roundings", rounding(15, QTime(6, 0), QTime(18, 0)) + breakRounding(5, eleven, two),
         "08:07 kommt | 12:07 inPause | 12:38 ausPause | 17:07 geht",
         "08:07 kommt ->08:00 | 12:07 inPause ->12:05 | 12:38 ausPause ->12:40 | 17:07 geht ->17:00", true},
        {"automatic breaks are rounded as breaks",
         rounding(15, QTime(6, 0), QTime(18, 0)) + breakRounding(15, eleven, two) + autoBreak(QTime(11, 30), QTime(13, 0)),
         "08:00 kommt | 12:07 geht | 12:38 kommt | 17:00 geht",
         "08:00 kommt | 12:07 inPause ->12:00 | 12:38 ausPause ->12:45 | 17:00 geht", true},
    });
}

// Once day models are switched on, come and go keep their booked times, whether or not a day model
// is stored. Breaks still follow the values of the week model.
TEST_F(Zeitscheibe, WithDayModelsOnlyBreaksAreRounded)
{
    // The week model has both roundings set, so a come at 08:07 would become 08:00 if its value
    // were still applied.
    const QVariantList values = rounding(15, QTime(6, 0), QTime(18, 0)) + breakRounding(5, QTime(11, 0), QTime(14, 0));
    // The Tuesday model has a rounding that would cover the come and the go as well, and the
    // expected list shows that it is not applied to them here.
    const QVariantList tuesdayRounding{u"TM_RUNDWERT"_s, 15, u"TM_RUNDVON"_s, QTime(6, 0), u"TM_RUNDBIS"_s, QTime(18, 0)};
    runAll({
        {"a day model with rounding in force", values + withDayModels(),
         "08:07 kommt | 12:07 inPause | 12:38 ausPause | 17:07 geht",
         "08:07 kommt | 12:07 inPause ->12:05 | 12:38 ausPause ->12:40 | 17:07 geht", true, 1,
         {allDay(2, tuesdayRounding)}},
        {"day models switched on but none stored", values + withDayModels(),
         "08:07 kommt | 12:07 inPause | 12:38 ausPause | 17:07 geht",
         "08:07 kommt | 12:07 inPause ->12:05 | 12:38 ausPause ->12:40 | 17:07 geht", true},
    });
}

// ---------------------------------------------------------------------------------------------
// Reset of earlier results, calendar, overtime approvals

TEST_F(Zeitscheibe, ALoadResetsTheOldStatusCodesOfThePeriodOnly)
{
    // The bookings form complete shifts inside the period, so a correct check finds nothing and
    // the remaining codes can only come from the presets below.
    const int employee = addEmployee(addModel(plausib(false)));
    exec(u"UPDATE MITARBEITER SET MA_FEHLER = 1, MA_FEHLERVON = ?, MA_FEHLERBIS = ? WHERE MA_ID = ?"_s,
         {QDate(2024, 2, 1), QDate(2024, 2, 29), employee});
    // Day offset and full hour are enough for this test.
    const auto at = [](int offset, int hour) { return tv::fromDateAndTime(kDay.addDays(offset), QTime(hour, 0)); };
    // The presets differ by position: 5 on the day before, 1 and 4 inside the period and 3 on the
    // day after. The result thereby shows which days the reset reached.
    const int before1 = book(employee, at(-1, 8), 1, 5);
    const int before2 = book(employee, at(-1, 16), 2, 5);
    const int come = book(employee, at(0, 8), 1, 1);
    const int go = book(employee, at(0, 16), 2, 4);
    const int after = book(employee, at(1, 8), 1, 3);

    TZeitmodell model(t.data->Sql);
    TZeitscheibe slice(*t.data, model);
    EXPECT_TRUE(slice.LoadBookings(employee, kDay, kDay));

    // Inside the period 1 and 4 become 0, while 5, 5 and 3 outside it stay as they were.
    const std::map<int, int> expected{{before1, 5}, {before2, 5}, {come, 0}, {go, 0}, {after, 3}};
    EXPECT_EQ(storedStatus(employee), expected);
    // The days around the period are read along, their stored status codes left alone.
    ASSERT_EQ(slice.Bookings().size(), 5u);
    // The neighbouring days show their stored codes in memory too, and yet LoadBookings returned
    // true: these codes do not count as errors of the period.
    for (const TZeitscheibeDat& b : slice.Bookings())
        EXPECT_EQ(b.status, slice.InPeriod(b) ? 0 : (b.id == after ? 3 : 5));
    const Marker m = marker(employee);
    // The flag is cleared, but the February dates remain. They are only meaningful together with
    // the flag.
    EXPECT_EQ(m.fehler, 0);
    EXPECT_EQ(m.von, QDate(2024, 2, 1));
    EXPECT_EQ(m.bis, QDate(2024, 2, 29));
}

TEST_F(Zeitscheibe, APeriodWithoutBookingsReturnsFalseAfterTheReset)
{
    const int employee = addEmployee(addModel(plausib(false)));
    exec(u"UPDATE MITARBEITER SET MA_FEHLER = 1, MA_FEHLERVON = ?, MA_FEHLERBIS = ? WHERE MA_ID = ?"_s,
         {QDate(2024, 2, 1), QDate(2024, 2, 29), employee});
    // The one booking lies on the day before and carries an old code, so the period itself is
    // empty.
    const int previous = book(employee, tv::fromDateAndTime(kDay.addDays(-1), QTime(7, 0)), 2, 4);

    TZeitmodell model(t.data->Sql);
    TZeitscheibe slice(*t.data, model);
    // False here means that the period has no booking, not that an error was found. The marker
    // below is cleared all the same, so the reset must come before this early result.
    EXPECT_FALSE(slice.LoadBookings(employee, kDay, kDay));
    ASSERT_EQ(slice.Bookings().size(), 1u);   // the day before is read along, but not checked
    EXPECT_FALSE(slice.InPeriod(slice.Bookings().front()));
    // The reset is limited to the period and must not touch the code of the day before.
    EXPECT_EQ(storedStatus(employee), (std::map<int, int>{{previous, 4}}));
    const Marker m = marker(employee);
    EXPECT_EQ(m.fehler, 0);
    EXPECT_EQ(m.von, QDate(2024, 2, 1));
    EXPECT_EQ(m.bis, QDate(2024, 2, 29));
}

TEST_F(Zeitscheibe, TheMarkerKeepsThePeriodOfTheLastLoadThatFoundAnError)
{
    const int employee = addEmployee(addModel(plausib(false)));
    // A go without a come, which makes the first load fail with code 4.
    const int faulty = book(employee, tv::fromDateAndTime(kDay, QTime(6, 0)), 2);
    // A week later the earlier bookings are far outside the day that is read along before the
    // period.
    const QDate nextWeek = kDay.addDays(7);
    const int come = book(employee, tv::fromDateAndTime(nextWeek, QTime(8, 0)), 1);
    const int go = book(employee, tv::fromDateAndTime(nextWeek, QTime(17, 0)), 2);

    TZeitmodell model(t.data->Sql);
    TZeitscheibe slice(*t.data, model);
    // The period is three days long although the error is on the first, so the stored dates can be
    // told apart from the day of the error.
    EXPECT_FALSE(slice.LoadBookings(employee, kDay, kDay.addDays(2)));
    Marker m = marker(employee);
    EXPECT_EQ(m.fehler, 1);
    EXPECT_EQ(m.von, kDay);
    EXPECT_EQ(m.bis, kDay.addDays(2));

    // The same object, another period: the marker is cleared, its period and the earlier
    // booking's status stay.
    EXPECT_TRUE(slice.LoadBookings(employee, nextWeek, nextWeek));
    // Two entries and not three: a second load on the same object replaces the list instead of
    // adding to it.
    EXPECT_EQ(slice.Bookings().size(), 2u);
    m = marker(employee);
    EXPECT_EQ(m.fehler, 0);
    EXPECT_EQ(m.von, kDay);
    EXPECT_EQ(m.bis, kDay.addDays(2));
    // The faulty booking keeps its 4 because it lies outside the second period, even though the
    // employee's flag is now 0.
    EXPECT_EQ(storedStatus(employee), (std::map<int, int>{{faulty, 4}, {come, 0}, {go, 0}}));
}

TEST_F(Zeitscheibe, ALoadCreatesTheCalendarOfEveryYearOfThePeriod)
{
    const int employee = addEmployee(addModel(plausib(false)));
    // Counts the stored calendar days of the employee in one year, so a full year gives 365 or
    // 366.
    const auto calendarRows = [&](int year) {
        return rows(u"SELECT COUNT(*) FROM MIKAL WHERE MIKAL_MAID = ? AND MIKAL_DATE BETWEEN ? AND ?"_s,
                    {employee, QDate(year, 1, 1), QDate(year, 12, 31)})
            .value(0)
            .value(0)
            .toInt();
    };
    ASSERT_EQ(calendarRows(2024), 0);

    TZeitmodell model(t.data->Sql);
    TZeitscheibe slice(*t.data, model);
    // The period touches two years with a few days each, and both calendars are created in full.
    // The result is false because the employee has no bookings, so the calendar does not depend on
    // finding some.
    EXPECT_FALSE(slice.LoadBookings(employee, QDate(2024, 12, 30), QDate(2025, 1, 2)));
    EXPECT_EQ(calendarRows(2023), 0);
    // 2024 is a leap year, hence one row more than for 2025.
    EXPECT_EQ(calendarRows(2024), 366);
    EXPECT_EQ(calendarRows(2025), 365);
    EXPECT_EQ(calendarRows(2026), 0);

    EXPECT_FALSE(slice.LoadBookings(employee, QDate(2025, 3, 1), QDate(2025, 3, 31)));
    // The calendar for 2025 already exists, and the second load must not add its days again.
    EXPECT_EQ(calendarRows(2025), 365);
    EXPECT_TRUE(t.msgs.entries().isEmpty()) << t.msgs.texts().join(u'\n').toStdString();
}

TEST_F(Zeitscheibe, OvertimeIsApprovedOnTheDaysOfAnApprovalOfTheEmployee)
{
    const int employee = addEmployee(addModel(plausib(false)));
    const int other = addEmployee(addModel(plausib(false)));
    // The approval covers 10 to 15 March, both days included, as the cases for the 9th, 10th, 15th
    // and 16th show.
    insert(u"UEBERST"_s, {u"UST_ID"_s, m_nextId++, u"UST_MAID"_s, employee, u"UST_BEG"_s, QDate(2024, 3, 10),
                          u"UST_END"_s, QDate(2024, 3, 15)});
    // The other employee's approval covers the entire month. If it were mixed up with the first
    // one, the 9th, 16th and 20th would wrongly count as approved.
    insert(u"UEBERST"_s, {u"UST_ID"_s, m_nextId++, u"UST_MAID"_s, other, u"UST_BEG"_s, QDate(2024, 3, 1),
                          u"UST_END"_s, QDate(2024, 3, 31)});

    TZeitmodell model(t.data->Sql);
    TZeitscheibe slice(*t.data, model);
    // The call is needed to select the employee. Its result is ignored because there are no
    // bookings. The dates asked for later lie outside the loaded period, so approvals are not
    // restricted to it.
    slice.LoadBookings(employee, kDay, kDay);
    const std::pair<QDate, bool> cases[] = {
        {QDate(2024, 3, 9), false}, {QDate(2024, 3, 10), true}, {QDate(2024, 3, 12), true},
        {QDate(2024, 3, 15), true}, {QDate(2024, 3, 16), false}, {QDate(2024, 3, 20), false},
    };
    for (const auto& [date, approved] : cases)
        EXPECT_EQ(slice.IsOvertimeApproved(date), approved) << date.toString(Qt::ISODate).toStdString();

    // Loading another employee with the same object exchanges the approvals: the 20th was refused
    // above and is now approved.
    slice.LoadBookings(other, kDay, kDay);
    EXPECT_TRUE(slice.IsOvertimeApproved(QDate(2024, 3, 20)));
}

} // namespace

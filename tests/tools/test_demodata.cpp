// The demo data generator over a real database: the same seed gives the same rows, the
// master data and badges are complete, bookings fall on the working days of the month and
// state only, every employee's model covers the month and recognises the booked shifts,
// and the implausible days load with the status codes (or completions) their model gives
// while every other employee-month loads clean.

#include "database/fbstatement.h"
#include "database/programfolder.h"
#include "database/setup.h"
#include "database/timevalue.h"
#include "engine/abrechenlauf.h"
#include "engine/feiertagtabelle.h"
#include "engine/zeitmodell.h"
#include "engine/zeitscheibe.h"
#include "tests/support/testdata.h"
#include "tools/demodata.h"

#include <QCryptographicHash>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>

using namespace testing_support;
using namespace Qt::Literals::StringLiterals;

namespace {

// These numbers go into DemoOptions.state and decide which public holidays drop out of the working
// days. For November 2024 the cases below expect 20 days for kSachsen and kBayern but 21 for
// kBerlin.
constexpr int kSachsen = 12, kBerlin = 2, kBayern = 1;

// A call without the last argument still asks for two implausible days in a hundred. A test that
// needs nothing but clean months has to pass 0.0 itself.
DemoOptions optionsFor(quint32 seed, int employees, const QDate& month, int state = kSachsen, double share = 0.02)
{
    DemoOptions o;
    o.seed = seed;
    o.employees = employees;
    o.month = month;
    o.state = state;
    o.implausibleShare = share;
    return o;
}

QList<QVariantList> rows(TData& data, const QString& sql, const QVariantList& params = {})
{
    // A select needs a running transaction, and this helper is called at points where the caller
    // has not opened one.
    data.TrDef.ensureStarted();
    return db::selectRows(data.TrDef, sql, params);
}

// A hash over every value of the rows of a select.
QByteArray digest(TData& data, const QString& sql)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The hash depends on the order of the rows, so the select has to sort by a unique column.
    // Otherwise equal tables could give different digests.
    for (const QVariantList& row : rows(data, sql)) {
        for (const QVariant& v : row) {
            // NULL gets its own mark so that it differs from an empty text. The bar after each
            // value and the line feed after each row keep neighbours apart: "ab", "c" and "a",
            // "bc" would otherwise hash the same.
            hash.addData(v.isNull() ? QByteArrayView("<null>") : QByteArrayView(v.toString().toUtf8()));
            hash.addData(QByteArrayView("|"));
        }
        hash.addData(QByteArrayView("\n"));
    }
    return hash.result().toHex();
}

// The seed test picks entries by position: 0 for the bookings, 1 for the employees, 3 for the week
// models. A new select belongs at the end, or those indices have to move with it.
const QStringList kDigestedTables = {
    u"SELECT * FROM ZEITBU ORDER BY ZS_ID"_s,
    u"SELECT * FROM MITARBEITER ORDER BY MA_ID"_s,
    u"SELECT * FROM AUSWEIS ORDER BY AW_ID"_s,
    u"SELECT * FROM WOCHENMOD ORDER BY WMOD_ID"_s,
    u"SELECT * FROM TAGESMODELL ORDER BY TM_ID"_s,
    u"SELECT * FROM LOHNARTEN ORDER BY LA_ID"_s,
};

std::map<QString, QByteArray> digests(TData& data)
{
    std::map<QString, QByteArray> result;
    for (const QString& sql : kDigestedTables)
        result[sql] = digest(data, sql);
    return result;
}

// employees() fills this by position from its select, so the order of the fields has to match the
// order of the columns there.
struct Employee { int id; int personnelNumber; QString model; int lastBooking; int status; };

QList<Employee> employees(TData& data)
{
    QList<Employee> result;
    // Sorting by personnel number matters to the callers: DemoMonth expects entry i to carry
    // kDemoFirstPersonnelNumber + i and the first entry to be the summary's firstEmployeeId.
    for (const QVariantList& r : rows(data, u"SELECT MA_ID, MA_NR, MA_WMOD, MA_LASTBUID, MA_STATUS FROM MITARBEITER ORDER BY MA_NR"_s))
        result.append({r[0].toInt(), r[1].toInt(), r[2].toString(), r[3].toInt(), r[4].toInt()});
    return result;
}

// The model name alone tells the two groups apart. Whoever does not have the shift model is
// treated as a flexitime worker in the tests below.
bool isShift(const Employee& e) { return e.model == QString::fromUtf16(kDemoModelShift); }

// The expected days are counted here without the generator's help. The loop ends when the month
// changes, so `first` has to be the first of the month. October 2024 has 23 weekdays; without the
// 3rd and the 31st, 21 remain.
QList<QDate> weekdaysWithout(const QDate& first, const QList<QDate>& holidays)
{
    QList<QDate> days;
    for (QDate d = first; d.month() == first.month(); d = d.addDays(1))
        if (d.dayOfWeek() <= 5 && !holidays.contains(d))
            days.append(d);
    return days;
}

// One entry per day in ascending order, so the list compares directly with weekdaysWithout() and
// its last entry is the last booking day. Callers that take last() need an employee with at least
// one booking.
QList<QDate> bookingDates(TData& data, int employeeId)
{
    QList<QDate> dates;
    for (const QVariantList& r : rows(data, u"SELECT DISTINCT ZS_BUDATE FROM ZEITBU WHERE ZS_MAID = ? ORDER BY 1"_s, {employeeId}))
        dates.append(r[0].toDate());
    return dates;
}

// The pointers refer to the slice's own bookings, so the slice has to outlive the result and must
// not be loaded again while it is in use.
QList<const TZeitscheibeDat*> bookingsOn(const TZeitscheibe& slice, const QDate& day)
{
    QList<const TZeitscheibeDat*> result;
    for (const TZeitscheibeDat& b : slice.Bookings())
        if (tv::toDate(b.booked) == day)
            result.append(&b);
    return result;
}

} // namespace

TEST(DemoData, TheSameSeedGivesTheSameRowsAnotherSeedOthers)
{
    const QDate month(2024, 10, 1);
    TestData a, b, c;
    // Each run has a database of its own. The first two share every option, and the third differs
    // in the seed alone, 8 instead of 7, so a difference in its rows can only come from the seed.
    const DemoSummary sa = GenerateDemoData(*a.data, optionsFor(7, 8, month, kSachsen, 0.1));
    const DemoSummary sb = GenerateDemoData(*b.data, optionsFor(7, 8, month, kSachsen, 0.1));
    const DemoSummary sc = GenerateDemoData(*c.data, optionsFor(8, 8, month, kSachsen, 0.1));
    ASSERT_TRUE(sa.ok && sb.ok && sc.ok);
    EXPECT_GT(sa.bookings, 0);

    const auto da = digests(*a.data), db = digests(*b.data), dc = digests(*c.data);
    EXPECT_EQ(da, db);
    EXPECT_EQ(sa.bookings, sb.bookings);
    EXPECT_EQ(sa.implausible, sb.implausible);
    // Bookings and employees are compared one by one. Unequal maps as a whole would already follow
    // from a single differing table and would hide another one that ignores the seed.
    EXPECT_NE(da.at(kDigestedTables[0]), dc.at(kDigestedTables[0])) << "bookings";
    EXPECT_NE(da.at(kDigestedTables[1]), dc.at(kDigestedTables[1])) << "employees";
    EXPECT_EQ(da.at(kDigestedTables[3]), dc.at(kDigestedTables[3])) << "the models do not depend on the seed";
    EXPECT_TRUE(a.msgs.entries().isEmpty()) << a.msgs.texts().join(u'\n').toStdString();
}

// The printouts of a demo installation name a firm, not the placeholder; a name the clerk
// set stays.
TEST(DemoData, GivesTheInstallationAFirmNameUnlessItHasOne)
{
    const struct { const char* name; const char* before; const char16_t* after; } cases[] = {
        {"placeholder", "NoName", kDemoFirmName},
        {"empty", "", kDemoFirmName},
        {"set by the clerk", "Bäckerei Sommer", u"Bäckerei Sommer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestData t;
        // The name has to be in the settings before the generator runs, because the generator
        // decides by it whether to put in the demo firm.
        t.data->BaseSettings.Anwender = QString::fromUtf8(c.before);
        t.data->WriteBaseSettings();
        ASSERT_TRUE(GenerateDemoData(*t.data, optionsFor(3, 2, QDate(2024, 10, 1))).ok);
        EXPECT_EQ(t.data->BaseSettings.Anwender, QString::fromUtf16(c.after));
        // A fresh TSetup reads the file again, which shows that the name was stored and not just
        // changed in memory.
        EXPECT_EQ(TSetup(SettingsFilePath(t.home.path())).Anwender(), QString::fromUtf16(c.after)) << "the settings file";
    }
}

struct MonthCase
{
    QDate month;
    int state;
    // Holidays on a Saturday or Sunday can be left out, as weekdaysWithout() skips weekends
    // anyway.
    QList<QDate> holidaysOnWeekdays;  // of the state in the month
    int workingDays;
};

class DemoMonth : public ::testing::TestWithParam<MonthCase> {};

TEST_P(DemoMonth, EmployeesBadgesAndBookingsOnTheWorkingDays)
{
    const MonthCase& mc = GetParam();
    TestData t;
    TData& data = *t.data;
    const int count = 6;
    const DemoSummary s = GenerateDemoData(data, optionsFor(3, count, mc.month, mc.state));
    ASSERT_TRUE(s.ok);
    const QList<QDate> workingDays = weekdaysWithout(mc.month, mc.holidaysOnWeekdays);
    // The hand-counted number checks the test's own calendar first. Only then does the list serve
    // as the yardstick for the generator and for each employee's bookings.
    ASSERT_EQ(workingDays.size(), mc.workingDays);
    EXPECT_EQ(s.workingDays, mc.workingDays);
    EXPECT_EQ(s.first, mc.month);
    EXPECT_EQ(s.last, mc.month.addMonths(1).addDays(-1));

    const QList<Employee> list = employees(data);
    ASSERT_EQ(list.size(), count);
    EXPECT_EQ(s.employees, count);
    EXPECT_EQ(s.firstEmployeeId, list.first().id);
    EXPECT_EQ(s.shiftEmployees, std::count_if(list.begin(), list.end(), isShift));
    EXPECT_GE(s.shiftEmployees, 1);
    EXPECT_EQ(rows(data, u"SELECT COUNT(*) FROM ZEITBU"_s)[0][0].toInt(), s.bookings);
    // Freshly generated bookings carry status 0, even on implausible days; status codes appear
    // only once a month is loaded. The booking date also has to be the calendar day of the booking
    // time.
    EXPECT_EQ(rows(data, u"SELECT COUNT(*) FROM ZEITBU WHERE ZS_STAT <> 0 OR ZS_BUDATE <> CAST(ZS_BUTIME AS DATE)"_s)[0][0].toInt(), 0);

    for (int i = 0; i < list.size(); ++i) {
        const Employee& e = list[i];
        SCOPED_TRACE(e.personnelNumber);
        EXPECT_EQ(e.personnelNumber, kDemoFirstPersonnelNumber + i);
        const auto badges = rows(data, u"SELECT COUNT(*) FROM AUSWEIS WHERE AW_MAID = ? AND AW_BEGIN <= ? AND AW_ENDE IS NULL "
                                        u"AND AW_TERM1 = '1' AND AW_NR <> ''"_s, {e.id, mc.month});
        EXPECT_EQ(badges[0][0].toInt(), 1);
        // The select above finds the one open badge that is valid from the start of the month.
        // This count over all badges makes sure there is no second, expired or later one beside
        // it.
        EXPECT_EQ(rows(data, u"SELECT COUNT(*) FROM AUSWEIS WHERE AW_MAID = ?"_s, {e.id})[0][0].toInt(), 1);
        // This holds for implausible days too: a day that lacks a booking still has to keep at
        // least one, or it would be missing from the list.
        EXPECT_EQ(bookingDates(data, e.id), workingDays);

        // The last booking is the latest by time, not the one with the highest id. At equal times
        // the higher kind wins.
        const auto last = rows(data, u"SELECT FIRST 1 ZS_ID, ZS_ART FROM ZEITBU WHERE ZS_MAID = ? ORDER BY ZS_BUTIME DESC, ZS_ART DESC"_s, {e.id});
        EXPECT_EQ(e.lastBooking, last[0][0].toInt());
        // Of these kinds only 2, the go, leaves the employee absent with status 0. A last booking
        // of a kind not listed here, such as 3, is not checked.
        const std::map<int, int> presenceAfterKind = {{1, 1}, {2, 0}, {4, 1}, {7, 1}};
        if (const auto it = presenceAfterKind.find(last[0][1].toInt()); it != presenceAfterKind.end()) {
            EXPECT_EQ(e.status, it->second);
        }
    }
    // Counts the employees with at least one missing or dangling reference, or with an entry date
    // that is not before the month. One broken employee is enough to fail the check.
    const auto references = rows(data, u"SELECT COUNT(*) FROM MITARBEITER M WHERE M.MA_STANDARDLOHNARTID IS NULL "
                                        u"OR NOT EXISTS (SELECT 1 FROM GRUPPEN WHERE GRP_ID = M.MA_GRPNR) "
                                        u"OR NOT EXISTS (SELECT 1 FROM TARIF WHERE TARIF_ID = M.TRF_NR) "
                                        u"OR NOT EXISTS (SELECT 1 FROM KOSTENST WHERE KST_ID = M.KST_NR) "
                                        u"OR M.KOSTENSTELLE IS NULL OR M.KOSTENTRAEGER IS NULL OR M.MA_EINTDAT >= ?"_s, {mc.month});
    EXPECT_EQ(references[0][0].toInt(), 0);
    EXPECT_EQ(rows(data, u"SELECT SUM(GRP_ANZ) FROM GRUPPEN"_s)[0][0].toInt(), count);
    EXPECT_EQ(rows(data, u"SELECT COUNT(*) FROM LOHNARTEN WHERE LA_TERM <> 1"_s)[0][0].toInt(), 0);
    // A December run must also have the holidays of the following year: for December 2024 the loop
    // checks 2024 and 2025, for October just 2024.
    for (int year = mc.month.year(); year <= (mc.month.month() == 12 ? mc.month.year() + 1 : mc.month.year()); ++year)
        EXPECT_EQ(CountGeneratedRows(data, year), HolidayTableSize(year)) << year;
}

INSTANTIATE_TEST_SUITE_P(
    Months, DemoMonth,
    ::testing::Values(MonthCase {QDate(2024, 10, 1), kSachsen, {QDate(2024, 10, 3), QDate(2024, 10, 31)}, 21},
                      MonthCase {QDate(2024, 11, 1), kSachsen, {QDate(2024, 11, 20)}, 20},
                      MonthCase {QDate(2024, 11, 1), kBerlin, {}, 21},
                      MonthCase {QDate(2024, 11, 1), kBayern, {QDate(2024, 11, 1)}, 20},
                      MonthCase {QDate(2024, 12, 1), kSachsen, {QDate(2024, 12, 25), QDate(2024, 12, 26)}, 20}));

TEST(DemoData, EveryEmployeesModelCoversTheMonthAndRecognisesTheBookedShifts)
{
    TestData t;
    TData& data = *t.data;
    const DemoSummary s = GenerateDemoData(data, optionsFor(5, 8, QDate(2024, 10, 1)));
    ASSERT_TRUE(s.ok);
    for (const Employee& e : employees(data)) {
        SCOPED_TRACE(e.personnelNumber);
        TZeitmodell model(data.Sql);
        model.LoadWeekModel(e.model, s.first, s.last);
        ASSERT_NE(model.ModelId(), 0) << e.model.toStdString();
        if (!isShift(e)) {
            EXPECT_FALSE(model.UsesDayModels());
            EXPECT_EQ(model.Regeln.TGSOLL, 8);
            EXPECT_EQ(model.Regeln.RDWERT, 15);
            EXPECT_EQ(model.Regeln.AutoGehen, tv::fromHM(20, 0));
            EXPECT_TRUE(model.Regeln.Plausib);
            continue;
        }
        EXPECT_EQ(model.DayModels().size(), 10);
        for (const QVariantList& r : rows(data, u"SELECT ZS_BUTIME FROM ZEITBU WHERE ZS_MAID = ? AND ZS_ART = 1"_s, {e.id})) {
            const TimeMs come = tv::fromVariant(r[0]);
            // Selecting by the come time changes the rules the model holds, so it has to happen
            // before Regeln is read. A shift start that is still unset means that no day model
            // took the booking.
            model.SelectForTime(come);
            EXPECT_NE(model.Regeln.SCHICHTVON, tv::kUnset) << "no shift recognises "
                                                            << tv::toDateTime(come).toString().toStdString();
            EXPECT_EQ(model.Regeln.TGSOLL, 8.0);
        }
    }
}

// What loading the month shows on an implausible day.
void expectIssueShows(const DemoIssue& issue, bool shift, const TZeitscheibe& slice, const QDate& lastBookingDay)
{
    const QList<const TZeitscheibeDat*> day = bookingsOn(slice, issue.date);
    const auto has = [&](auto pred) { return std::any_of(day.begin(), day.end(), pred); };
    // The two groups react differently. The flexitime model repairs a double come or a missing go
    // by itself, while the shift model leaves the booking and flags it with status 1.
    switch (issue.kind) {
    case DemoIssueKind::BreakEndWithoutStart:
        EXPECT_TRUE(has([](auto b) { return b->kind == 4 && b->status == 2; })) << "Aus Pause without In Pause";
        break;
    case DemoIssueKind::DoubleCome:
        if (shift) {
            EXPECT_TRUE(has([](auto b) { return b->kind == 1 && b->status == 1; })) << "first come flagged";
        } else {
            EXPECT_EQ(std::count_if(day.begin(), day.end(), [](auto b) { return b->kind == 1; }), 1) << "second come removed";
            EXPECT_FALSE(has([](auto b) { return b->status != 0; }));
        }
        break;
    case DemoIssueKind::MissingGo:
        if (!shift) {
            // The automatic go exists only in the loaded slice, hence id 0. Its time is the
            // AutoGehen of 20:00 that the flexitime model is checked for above.
            EXPECT_TRUE(has([](auto b) { return b->id == 0 && b->kind == 2 && tv::timeOfDay(b->booked) == tv::fromHM(20, 0); }))
                << "automatic go";
        } else if (issue.date < lastBookingDay) {
            // On the employee's last booking day nothing is expected, as no later booking shows
            // that the shift was left open.
            EXPECT_TRUE(has([](auto b) { return b->status == 1; })) << "begin without go";
        }
        break;
    }
}

TEST(DemoData, ImplausibleDaysShowWhenLoadedAndTheOtherMonthsLoadClean)
{
    TestData t;
    TData& data = *t.data;
    const int count = 12;
    const double share = 0.1;
    const DemoSummary s = GenerateDemoData(data, optionsFor(3, count, QDate(2024, 10, 1), kSachsen, share));
    ASSERT_TRUE(s.ok);
    const double days = count * s.workingDays;
    EXPECT_EQ(s.implausible, s.issues.size());
    // The days are drawn by chance, so only the magnitude is checked. With 12 employees and 21
    // working days there are 252 days; a tenth is 25.2, and anything from 8.4 to 75.6 passes.
    EXPECT_GE(s.implausible, share * days / 3);
    EXPECT_LE(s.implausible, share * days * 3);

    std::map<int, QList<DemoIssue>> issuesOf;
    for (const DemoIssue& issue : s.issues)
        issuesOf[issue.employeeId].append(issue);
    int clean = 0;
    for (const Employee& e : employees(data)) {
        SCOPED_TRACE(e.personnelNumber);
        TZeitmodell model(data.Sql);
        TZeitscheibe slice(data, model);
        // Loading also writes to the database: the counts of status codes and of MA_FEHLER after
        // the loop rely on every employee having been loaded here.
        const bool ok = slice.LoadBookings(e.id, s.first, s.last);
        const QList<DemoIssue> issues = issuesOf[e.id];
        if (issues.isEmpty()) {
            ++clean;
            EXPECT_TRUE(ok);
            EXPECT_EQ(slice.ErrorCount(), 0);
            continue;
        }
        const QDate lastBookingDay = bookingDates(data, e.id).last();
        for (const DemoIssue& issue : issues) {
            SCOPED_TRACE(issue.date.toString(Qt::ISODate).toStdString());
            expectIssueShows(issue, isShift(e), slice, lastBookingDay);
        }
    }
    // Both groups have to occur. Without a clean employee, or without one that has issues, one
    // branch of the loop would have checked nothing.
    EXPECT_GT(clean, 0);
    EXPECT_LT(clean, count);
    EXPECT_GT(rows(data, u"SELECT COUNT(*) FROM ZEITBU WHERE ZS_STAT <> 0"_s)[0][0].toInt(), 0);
    EXPECT_GT(rows(data, u"SELECT COUNT(*) FROM MITARBEITER WHERE MA_FEHLER = 1"_s)[0][0].toInt(), 0);
}

TEST(DemoData, WithoutImplausibleShareEveryMonthLoadsClean)
{
    TestData t;
    TData& data = *t.data;
    const DemoSummary s = GenerateDemoData(data, optionsFor(9, 8, QDate(2024, 10, 1), kSachsen, 0.0));
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s.implausible, 0);
    for (const Employee& e : employees(data)) {
        TZeitmodell model(data.Sql);
        TZeitscheibe slice(data, model);
        EXPECT_TRUE(slice.LoadBookings(e.id, s.first, s.last)) << e.personnelNumber;
    }
}

TEST(DemoData, RegularShiftsEvaluateToTheirTarget)
{
    // Without implausible days every worked shift comes out at its target within the
    // minutes the demo books before and after it, and a month near the target.
    TestData t;
    TData& data = *t.data;
    const DemoSummary s = GenerateDemoData(data, optionsFor(9, 8, QDate(2024, 10, 1), kSachsen, 0.0));
    ASSERT_TRUE(s.ok);
    TZeitmodell model(data.Sql);
    TAbrechenlauf run(data, model);
    // The run has to come before the selects below, which read actual and target minutes per day
    // from MIKAL.
    ASSERT_TRUE(run.RunBatch(0, s.first, s.last));
    // Days with no actual time are left out, so absences do not pull the averages down.
    const auto workedDays = [&](const char* model) {
        return rows(data, u"SELECT K.MIKAL_MAID, K.MIKAL_DATE, K.MIKAL_IST, K.MIKAL_SOLL FROM MIKAL K "
                          "JOIN MITARBEITER M ON M.MA_ID = K.MIKAL_MAID WHERE M.MA_WMOD = ? "
                          "AND K.MIKAL_DATE >= ? AND K.MIKAL_DATE <= ? AND K.MIKAL_IST > 0"_s,
                    {QString::fromUtf8(model), s.first, s.last});
    };
    const QList<QVariantList> shifts = workedDays("Schicht");
    ASSERT_FALSE(shifts.isEmpty());
    int shiftDifference = 0;
    for (const QVariantList& d : shifts)
        shiftDifference += d[2].toInt() - d[3].toInt();
    // The differences keep their sign, so a long and a short day cancel out; the loop below
    // therefore limits each single day to 30 minutes as well. The division drops the remainder:
    // 159 minutes over 10 shifts count as 15 and still pass.
    EXPECT_LE(std::abs(shiftDifference) / shifts.size(), 15) << "average difference per shift " << shiftDifference / shifts.size();
    for (const QVariantList& d : shifts)
        EXPECT_LE(std::abs(d[2].toInt() - d[3].toInt()), 30)
            << "employee " << d[0].toInt() << " on " << d[1].toDate().toString(u"dd.MM.yyyy"_s).toStdString()
            << ": actual " << d[2].toInt() << ", target " << d[3].toInt();
    // Flexitime workers come and go as they like: over the month they stay near their target.
    const QList<QVariantList> flexible = workedDays("Normal");
    ASSERT_FALSE(flexible.isEmpty());
    int difference = 0;
    for (const QVariantList& d : flexible)
        difference += d[2].toInt() - d[3].toInt();
    EXPECT_LE(std::abs(difference) / flexible.size(), 30) << "average difference per day " << difference / flexible.size();
}

TEST(DemoData, AStateOutOfRangeIsRefusedWithNothingWritten)
{
    TestData t;
    // The number of states is itself already out of range, which makes it the tightest value to
    // refuse.
    const DemoSummary s = GenerateDemoData(*t.data, optionsFor(1, 4, QDate(2024, 10, 1), kFederalStateCount));
    EXPECT_FALSE(s.ok);
    EXPECT_EQ(t.msgs.errors().size(), 1);
    EXPECT_EQ(rows(*t.data, u"SELECT COUNT(*) FROM MITARBEITER"_s)[0][0].toInt(), 0);
    EXPECT_EQ(rows(*t.data, u"SELECT COUNT(*) FROM WOCHENMOD"_s)[0][0].toInt(), 0);
}

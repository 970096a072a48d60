// What a surcharge rule would cover, computed from evaluated days: the day filters, the clock
// window, begin and end, the duration band, daily, weekly and monthly overtime, "nur der
// Maximale"; and the same read from a database in which the evaluation ran.

#include "engine/abrechenlauf.h"
#include "engine/zeitmodell.h"
#include "masterdata/zuschlagabdeckung.h"
#include "tests/support/evaluationfixture.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

using Regel = TZuschlagRegel;

// March 2024: Friday the 1st; the 4th to 10th is a whole week.
const QDate kMonday(2024, 3, 4);

int minute(int h, int m = 0) { return h * 60 + m; }

TAusgewerteterTag day(const QDate& date, QList<QPair<int, int>> work, int target = 480, int overtime = 0,
                      const QString& holiday = {})
{
    return {date, std::move(work), target, overtime, holiday};
}

Regel rule(int id, double percent = 25)
{
    Regel r;
    r.id = id;
    r.name = u"Regel %1"_s.arg(id);
    r.prozent = percent;
    return r;
}

int covered(const Regel& r, const QList<TAusgewerteterTag>& days, const QHash<int, QString>& names = {})
{
    const QDate first = days.isEmpty() ? kMonday : days.first().date;
    const QDate last = days.isEmpty() ? kMonday : days.last().date;
    return BerechneAbdeckung({r}, days, first, last, names).value(0).minuten;
}

// A week of 07:00-16:00 on Monday to Friday (Wednesday a holiday without target), 10:00-14:00
// on Saturday.
QList<TAusgewerteterTag> week()
{
    QList<TAusgewerteterTag> days;
    for (int i = 0; i < 5; ++i)
        days << day(kMonday.addDays(i), {{minute(7), minute(16)}}, i == 2 ? 0 : 480, 60, i == 2 ? u"Festtag"_s : QString());
    days << day(kMonday.addDays(5), {{minute(10), minute(14)}}, 0, 240);
    days << day(kMonday.addDays(6), {}, 0, 0);
    return days;
}

struct Case
{
    const char* name;
    std::function<void(Regel&)> set;
    int minutes;
};

TEST(SurchargeCoverage, WorkingTimeRulesCoverTheMinutesTheirDaysAndWindowsSelect)
{
    const QHash<int, QString> names{{7, u"Festtag"_s}, {8, u"Heiligabend"_s}};
    const Case cases[] = {
        {"every day, all work", [](Regel&) {}, 5 * 540 + 240},
        {"Saturday and Sunday", [](Regel& r) { r.wochentage[Qt::Saturday - 1] = r.wochentage[Qt::Sunday - 1] = true; }, 240},
        {"any holiday", [](Regel& r) { r.feiertag = true; }, 540},
        {"the holiday by name", [](Regel& r) { r.feiertag = true; r.feiertagId = 7; }, 540},
        {"another holiday", [](Regel& r) { r.feiertag = true; r.feiertagId = 8; }, 0},
        {"Saturday or a holiday", [](Regel& r) { r.wochentage[Qt::Saturday - 1] = true; r.feiertag = true; }, 780},
        {"fixed date", [](Regel& r) { r.festerTag = true; r.festesDatum = kMonday.addDays(1); }, 540},
        {"fixed date of another year, yearly", [](Regel& r) {
             r.festerTag = r.jaehrlich = true;
             r.festesDatum = kMonday.addDays(1).addYears(-3);
         }, 540},
        {"fixed date of another year, once", [](Regel& r) { r.festerTag = true; r.festesDatum = kMonday.addYears(-3); }, 0},
        {"working days", [](Regel& r) { r.tagesart = Regel::Tagesart::Arbeitstag; }, 4 * 540},
        {"days off", [](Regel& r) { r.tagesart = Regel::Tagesart::ArbeitsfreierTag; }, 540 + 240},
        {"06:00 to 08:00", [](Regel& r) { r.zeitfensterAktiv = true; r.zeitVon = QTime(6, 0); r.zeitBis = QTime(8, 0); }, 5 * 60},
        {"15:00 to 07:30 across midnight",
         [](Regel& r) { r.zeitfensterAktiv = true; r.zeitVon = QTime(15, 0); r.zeitBis = QTime(7, 30); }, 5 * 90},
        {"window ticked without times: whole day", [](Regel& r) { r.zeitfensterAktiv = true; }, 5 * 540 + 240},
        {"begin before 08:00", [](Regel& r) { r.beginnAktiv = true; r.beginnZeit = QTime(8, 0); }, 5 * 540},
        {"begin after 08:00", [](Regel& r) { r.beginnAktiv = true; r.beginnNach = true; r.beginnZeit = QTime(8, 0); }, 240},
        {"end after 15:00", [](Regel& r) { r.endeAktiv = true; r.endeNach = true; r.endeZeit = QTime(15, 0); }, 5 * 540},
        {"end before 15:00", [](Regel& r) { r.endeAktiv = true; r.endeZeit = QTime(15, 0); }, 240},
        {"hours 8 to 10 of the day's work",
         [](Regel& r) { r.dauerAktiv = true; r.dauerVon = 8; r.dauerBis = 10; }, 5 * 60},
        {"hours 8 to 10, only 15:00 to 15:30",
         [](Regel& r) {
             r.dauerAktiv = true; r.dauerVon = 8; r.dauerBis = 10;
             r.zeitfensterAktiv = true; r.zeitVon = QTime(15, 0); r.zeitBis = QTime(15, 30);
         }, 5 * 30},
        {"band not ticked: its numbers do not count", [](Regel& r) { r.dauerVon = 8; r.dauerBis = 10; }, 5 * 540 + 240},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Regel r = rule(1);
        c.set(r);
        EXPECT_EQ(covered(r, week(), names), c.minutes);
    }
}

TEST(SurchargeCoverage, OvertimeRulesCoverTheOvertimeOfTheirPeriod)
{
    const Case cases[] = {
        // Daily: the last hour of each weekday's work, all four Saturday hours.
        {"daily", [](Regel& r) { r.setTyp(QLatin1Char('M')); }, 5 * 60 + 240},
        {"daily, first 2 hours", [](Regel& r) { r.setTyp(QLatin1Char('M')); r.dauerAktiv = true; r.dauerBis = 2; }, 5 * 60 + 120},
        {"daily, 15:30 to 16:00",
         [](Regel& r) { r.setTyp(QLatin1Char('M')); r.zeitfensterAktiv = true; r.zeitVon = QTime(15, 30); r.zeitBis = QTime(16, 0); },
         5 * 30},
        // Weekly: 9 hours of the week, of which hours 3 to 5 arise on Thursday and Friday.
        {"weekly", [](Regel& r) { r.setTyp(QLatin1Char('W')); }, 540},
        {"weekly, hours 3 to 5", [](Regel& r) { r.setTyp(QLatin1Char('W')); r.dauerAktiv = true; r.dauerVon = 3; r.dauerBis = 5; }, 120},
        // A weekly rule is not bound to weekdays even when the row still holds some.
        {"weekly ignores day filters", [](Regel& r) { r.setTyp(QLatin1Char('W')); r.wochentage[0] = true; }, 540},
        {"monthly beyond 8 hours", [](Regel& r) { r.setTyp(QLatin1Char('N')); r.dauerAktiv = true; r.dauerVon = 8; r.dauerBis = 999; }, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Regel r = rule(1);
        c.set(r);
        EXPECT_EQ(covered(r, week()), c.minutes);
    }
}

TEST(SurchargeCoverage, WeeklyOvertimeAddsUpFromTheMondayBeforeTheMonth)
{
    // Friday 1 March is in the week of Monday 26 February: with 3 hours before the month,
    // a band from the 4th hour on covers all of Friday's 2 hours.
    QList<TAusgewerteterTag> days;
    days << day(QDate(2024, 2, 26), {}, 480, 180) << day(QDate(2024, 3, 1), {}, 480, 120);
    Regel r = rule(1);
    r.setTyp(QLatin1Char('W'));
    r.dauerAktiv = true;
    r.dauerVon = 3;
    r.dauerBis = 40;
    EXPECT_EQ(BerechneAbdeckung({r}, days, QDate(2024, 3, 1), QDate(2024, 3, 31), {}).value(0).minuten, 120);
    r.setTyp(QLatin1Char('N'));  // the month starts counting on the 1st
    EXPECT_EQ(BerechneAbdeckung({r}, days, QDate(2024, 3, 1), QDate(2024, 3, 31), {}).value(0).minuten, 0);
}

TEST(SurchargeCoverage, OnlyTheHighestOfTheMaximumRulesCountsAMinute)
{
    Regel night = rule(1, 25);
    night.zeitfensterAktiv = true;
    night.zeitVon = QTime(20, 0);
    night.zeitBis = QTime(6, 0);
    night.immer = false;
    Regel late = rule(2, 50);
    late.zeitfensterAktiv = true;
    late.zeitVon = QTime(22, 0);
    late.zeitBis = QTime(23, 0);
    late.immer = false;
    Regel always = rule(3, 10);
    const QList<TAusgewerteterTag> days{day(kMonday, {{minute(19), minute(23, 30)}})};
    const auto result = BerechneAbdeckung({night, late, always}, days, kMonday, kMonday, {});
    ASSERT_EQ(result.size(), 3);
    EXPECT_EQ(result[0].minuten, 210);
    EXPECT_EQ(result[0].angerechnet, 150);  // 22:00-23:00 goes to the 50 % rule
    EXPECT_EQ(result[1].minuten, 60);
    EXPECT_EQ(result[1].angerechnet, 60);
    EXPECT_EQ(result[2].angerechnet, 270);  // "immer" counts whatever else covers the minute
    EXPECT_EQ(result[0].gutschrift(), 38);  // 150 x 25 % = 37.5, rounded
    EXPECT_EQ(result[1].gutschrift(), 30);
}

TEST(SurchargeCoverage, DaysOutsideThePeriodDoNotCount)
{
    Regel r = rule(1);
    const QList<TAusgewerteterTag> days = week();
    EXPECT_EQ(BerechneAbdeckung({r}, days, kMonday.addDays(5), kMonday.addDays(6), {}).value(0).minuten, 240);
}

// ---------------------------------------------------------------------------------------

using testing_support::MarchBookings;
using testing_support::TestData;

TEST(SurchargeCoverageFromDatabase, ReadsTheComponentsTheEvaluationWrote)
{
    TestData t;
    MarchBookings march(t);
    march.fill();
    TZeitmodell model(t.data->Sql);
    TAbrechenlauf run(*t.data, model);
    ASSERT_TRUE(EvaluateEmployee(*t.data, run, MarchBookings::kAdler, MarchBookings::kFirst, MarchBookings::kLast));
    const int components =
        t.rows(u"SELECT COUNT(*) FROM ZBKOMP WHERE MAID = ? AND STATUS = 1"_s, {MarchBookings::kAdler}).value(0).value(0).toInt();
    ASSERT_GT(components, 0);

    // Adler works from 08:00 to 16:55 on 18 weekdays.
    Regel late = rule(1);
    late.zeitfensterAktiv = true;
    late.zeitVon = QTime(16, 0);
    late.zeitBis = QTime(17, 0);
    Regel wednesdays = rule(2);
    wednesdays.wochentage[Qt::Wednesday - 1] = true;
    bool ok = false;
    const auto result = ZuschlagAbdeckung(*t.data, MarchBookings::kAdler, 2024, 3, {late, wednesdays}, &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(result.size(), 2);
    EXPECT_EQ(result[0].minuten, 18 * 55);
    // The 6th, 13th and 20th are Wednesdays among Adler's 18 days (1st to 26th).
    EXPECT_EQ(result[1].minuten, 3 * 535);
    // A month without evaluated days covers nothing.
    EXPECT_EQ(ZuschlagAbdeckung(*t.data, MarchBookings::kAdler, 2024, 4, {late}, &ok).value(0).minuten, 0);
    EXPECT_TRUE(ok);
}

} // namespace

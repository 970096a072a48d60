// The day timeline of the checking window: work cut against the night window (also one that
// crosses midnight), breaks kept whole, one row for every date of the period, and the
// components read back from ZBKOMP.

#include "database/timevalue.h"
#include "engine/daytimeline.h"
#include "tests/support/testdata.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace testing_support;
using namespace Qt::Literals::StringLiterals;

namespace {

// Minutes counted from midnight, the unit of each start and end in these tests: h(16, 30) is 990.
// h(24) is 1440 and stands for the midnight that closes a day, as h(0) does for the one that opens
// it. The same helper also gives plain durations, such as h(2, 46) for 166 minutes.
constexpr int h(int hours, int minutes = 0) { return hours * 60 + minutes; }

// Plain division without wrapping at a day, so 1440 prints as "24:00". A QTime could not show that
// end, and "00:00" would hide whether a bar ends its day or starts it.
QString clock(int minute) { return u"%1:%2"_s.arg(minute / 60, 2, 10, QLatin1Char('0')).arg(minute % 60, 2, 10, QLatin1Char('0')); }

// "20:00-22:00 W | 22:00-24:00 N", B for breaks.
std::string text(const QList<TimelineBar>& bars)
{
    QStringList parts;
    for (const TimelineBar& b : bars) {
        // Whatever is neither work, break nor night is printed as U, the letter the tests expect
        // for uncounted time.
        const char kind = b.kind == TimelineBar::Work ? 'W' : b.kind == TimelineBar::Break ? 'B'
                         : b.kind == TimelineBar::Night ? 'N' : 'U';
        parts << u"%1-%2 %3"_s.arg(clock(b.startMinute), clock(b.endMinute)).arg(QLatin1Char(kind));
    }
    return parts.join(u" | "_s).toStdString();
}

// "dd.MM: bars" per day, separated by " / ".
std::string text(const QList<TimelineDay>& days)
{
    std::string out;
    for (const TimelineDay& d : days) {
        if (!out.empty())
            out += " / ";
        // A day without bars still prints its date, colon and space. That is why expected texts
        // hold "04.03:  / " with two spaces, or end in a space.
        out += d.date.toString(u"dd.MM"_s).toStdString() + ": " + text(d.bars);
    }
    return out;
}

// Sets only date, status, begin and end; the minutes keep the default of TKomponente. The tests
// that leave them so expect a bar over the whole stretch from begin to end, while a test about
// evaluated minutes has to set them itself.
TKomponente component(const QDate& date, int status, const QDateTime& begin, const QDateTime& end)
{
    TKomponente c;
    c.date = date;
    c.status = status;
    c.begin = tv::fromDateTime(begin);
    c.end = tv::fromDateTime(end);
    return c;
}

// Really a Monday; the expected row texts "04.03" to "08.03" are counted from it, so another date
// here breaks them.
const QDate kMonday(2024, 3, 4);

} // namespace

// ---------------------------------------------------------------------------------------------
// Cutting work at the night window

TEST(DayTimelineNight, WorkIsCutWhereTheNightWindowBeginsAndEnds)
{
    struct Case
    {
        const char* name;
        int nightBegin, nightEnd;
        int start, end;
        const char* expected;
    };
    // A window whose begin is later than its end runs over midnight and so touches a day twice.
    // With 22:00 to 06:00, work from 04:00 to 23:00 (240 to 1380) is cut at 360 and again at 1320,
    // giving night, work, night. An end of h(0) means the midnight closing the day, and equal ends
    // mean no window instead of a full day.
    const Case cases[] = {
        {"evening into a window crossing midnight", h(22), h(6), h(20), h(24), "20:00-22:00 W | 22:00-24:00 N"},
        {"early morning out of a crossing window", h(22), h(6), h(0), h(8), "00:00-06:00 N | 06:00-08:00 W"},
        {"both night ends of one day", h(22), h(6), h(4), h(23), "04:00-06:00 N | 06:00-22:00 W | 22:00-23:00 N"},
        {"entirely inside, ending at midnight", h(22), h(6), h(23), h(24), "23:00-24:00 N"},
        {"entirely outside", h(22), h(6), h(8), h(16, 30), "08:00-16:30 W"},
        {"exactly between the window's ends", h(22), h(6), h(6), h(22), "06:00-22:00 W"},
        {"window within the day", h(1), h(5), h(0), h(6), "00:00-01:00 W | 01:00-05:00 N | 05:00-06:00 W"},
        {"inside a window within the day", h(1), h(5), h(2), h(3), "02:00-03:00 N"},
        {"window up to midnight", h(22), h(0), h(20), h(24), "20:00-22:00 W | 22:00-24:00 N"},
        {"window from midnight", h(0), h(6), h(0), h(8), "00:00-06:00 N | 06:00-08:00 W"},
        {"no window when begin equals end", h(22), h(22), h(20), h(24), "20:00-24:00 W"},
        {"minutes, not only whole hours", h(22, 15), h(5, 45), h(5, 30), h(22, 30),
         "05:30-05:45 N | 05:45-22:15 W | 22:15-22:30 N"},
    };
    // SplitAtNight takes the work first and the window second, the reverse of the field order in
    // Case. All four are ints, so a swap would compile.
    for (const Case& c : cases)
        EXPECT_EQ(text(SplitAtNight(c.start, c.end, c.nightBegin, c.nightEnd)), c.expected) << c.name;
}

// ---------------------------------------------------------------------------------------------
// Components into days

TEST(DayTimelineDays, EveryDateOfThePeriodHasARowAndBarsLandOnTheirDate)
{
    // Wednesday's component is passed before Tuesday's, so the expected text holds only if the
    // rows follow the dates and not the order of the input.
    const QDate tue = kMonday.addDays(1), wed = kMonday.addDays(2), thu = kMonday.addDays(3);
    // A night shift Tuesday 22:00 to Wednesday 06:00 arrives as two components split at midnight.
    const std::vector<TKomponente> components{
        component(wed, 1, QDateTime(wed, QTime(0, 0)), QDateTime(wed, QTime(6, 0))),
        component(tue, 1, QDateTime(tue, QTime(20, 0)), QDateTime(wed, QTime(0, 0))),  // ends at midnight
        component(thu, 1, QDateTime(thu, QTime(8, 0)), QDateTime(thu, QTime(12, 0))),
        component(thu, 2, QDateTime(thu, QTime(12, 0)), QDateTime(thu, QTime(12, 30))),
        component(thu, 1, QDateTime(thu, QTime(12, 30)), QDateTime(thu, QTime(16, 30))),
    };
    // Both ends of the period count: Monday plus four days gives five rows, with Monday and Friday
    // empty. Tuesday's component ends at Wednesday 00:00, which has to come out as minute 1440 of
    // Tuesday and not as minute 0.
    EXPECT_EQ(text(TimelineDays(components, kMonday, kMonday.addDays(4), h(22), h(6))),
              "04.03:  / "
              "05.03: 20:00-22:00 W | 22:00-24:00 N / "
              "06.03: 00:00-06:00 N / "
              "07.03: 08:00-12:00 W | 12:00-12:30 B | 12:30-16:30 W / "
              "08.03: ");
}

TEST(DayTimelineDays, BreaksStayWholeInsideTheNightWindow)
{
    // The break spans 22:00, the start of the window. Work over the same hour would come out as
    // two bars, 21:30-22:00 W and 22:00-22:30 N.
    const std::vector<TKomponente> components{
        component(kMonday, 2, QDateTime(kMonday, QTime(21, 30)), QDateTime(kMonday, QTime(22, 30))),
    };
    EXPECT_EQ(text(TimelineDays(components, kMonday, kMonday, h(22), h(6))), "04.03: 21:30-22:30 B");
}

TEST(DayTimelineDays, ComponentsOutsideThePeriodWithOtherStatusOrWithoutLengthAreLeftOut)
{
    const QDate before = kMonday.addDays(-1), after = kMonday.addDays(1);
    // Each of the first four misses one condition: two lie on a date next to the period, one has
    // status 0, one begins and ends at 10:00. The last one meets them all and shows that the day
    // itself is still filled.
    const std::vector<TKomponente> components{
        component(before, 1, QDateTime(before, QTime(8, 0)), QDateTime(before, QTime(9, 0))),
        component(after, 1, QDateTime(after, QTime(8, 0)), QDateTime(after, QTime(9, 0))),
        component(kMonday, 0, QDateTime(kMonday, QTime(8, 0)), QDateTime(kMonday, QTime(9, 0))),
        component(kMonday, 1, QDateTime(kMonday, QTime(10, 0)), QDateTime(kMonday, QTime(10, 0))),
        component(kMonday, 1, QDateTime(kMonday, QTime(11, 0)), QDateTime(kMonday, QTime(12, 0))),
    };
    EXPECT_EQ(text(TimelineDays(components, kMonday, kMonday, h(22), h(6))), "04.03: 11:00-12:00 W");
}

TEST(DayTimelineDays, AComponentIsDrawnForItsEvaluatedMinutesAndTheRestAsUncounted)
{
    // A "kommt" at 12:15 without its "geht": the stretch runs to midnight, but only the
    // minutes up to the end of the working-time window were evaluated.
    TKomponente open = component(kMonday, 1, QDateTime(kMonday, QTime(12, 15)), QDateTime(kMonday.addDays(1), QTime(0, 0)));
    // 12:15 is minute 735; 166 evaluated minutes lead to 901, which is 15:01. From there to 24:00
    // the bar is uncounted, and that part stays in one piece although it crosses 22:00.
    open.minutes = h(2, 46);
    TKomponente counted = component(kMonday, 2, QDateTime(kMonday, QTime(12, 0)), QDateTime(kMonday, QTime(12, 15)));
    counted.minutes = 15;
    TKomponente night = component(kMonday, 1, QDateTime(kMonday, QTime(20, 0)), QDateTime(kMonday, QTime(23, 0)));
    // 150 of the 180 minutes count, so the counted part ends at 22:30. Only that part is cut at
    // the night window; the last half hour is uncounted, not night.
    night.minutes = h(2, 30);
    // The break starts at 12:00 but is passed after the work of 12:15, so the bars of a day must
    // be put in order of their start.
    EXPECT_EQ(text(TimelineDays({open, counted}, kMonday, kMonday, h(22), h(6))),
              "04.03: 12:00-12:15 B | 12:15-15:01 W | 15:01-24:00 U");
    EXPECT_EQ(text(TimelineDays({night}, kMonday, kMonday, h(22), h(6))),
              "04.03: 20:00-22:00 W | 22:00-22:30 N | 22:30-23:00 U");
}

TEST(DayTimelineDays, AReversedOrInvalidPeriodGivesNoRows)
{
    // The first period ends the day before it begins, the second has no valid first date. Neither
    // may fall back to a single row.
    EXPECT_TRUE(TimelineDays({}, kMonday, kMonday.addDays(-1), h(22), h(6)).isEmpty());
    EXPECT_TRUE(TimelineDays({}, QDate(), kMonday, h(22), h(6)).isEmpty());
}

// ---------------------------------------------------------------------------------------------
// Reading ZBKOMP

TEST(DayTimelineLoad, ReadsTheEmployeesComponentsOfThePeriod)
{
    TestData t;
    int id = 1;
    // Stores one ZBKOMP row with the next free ID. ZEIT is the length from begin to end, 21:00 to
    // midnight giving 03:00; a row without an end gets an hour, so that it is not also a row of no
    // length. QTime wraps after 24 hours, so a component has to stay shorter than a day.
    auto store = [&](int employee, const QDate& date, int status, const QDateTime& begin, const QVariant& end) {
        const int minutes = end.isNull() ? 60 : int(begin.secsTo(end.toDateTime()) / 60);
        t.insert(u"ZBKOMP"_s, {u"ID"_s, id++, u"MAID"_s, employee, u"DATUM"_s, date, u"BEGIN_ZEIT"_s, begin,
                               u"ENDE_ZEIT"_s, end, u"ZEIT"_s, QTime(0, 0).addSecs(minutes * 60), u"LAID"_s, 0,
                               u"STATUS"_s, status});
    };
    const int employee = 5, other = 6;
    const QDate tue = kMonday.addDays(1);
    store(employee, kMonday, 1, QDateTime(kMonday, QTime(21, 0)), QDateTime(tue, QTime(0, 0)));
    store(employee, tue, 1, QDateTime(tue, QTime(0, 0)), QDateTime(tue, QTime(3, 0)));
    store(employee, tue, 2, QDateTime(tue, QTime(3, 0)), QDateTime(tue, QTime(3, 30)));
    store(employee, tue, 1, QDateTime(tue, QTime(3, 30)), QDateTime(tue, QTime(7, 0)));
    // A null that still carries the QDateTime type: isNull() is true for the lambda above, and the
    // column is given a null of its own type.
    store(employee, tue, 1, QDateTime(tue, QTime(9, 0)), QVariant(QMetaType(QMetaType::QDateTime)));  // no end
    store(employee, kMonday.addDays(3), 1, QDateTime(kMonday.addDays(3), QTime(8, 0)),
          QDateTime(kMonday.addDays(3), QTime(9, 0)));   // after the period
    store(other, kMonday, 1, QDateTime(kMonday, QTime(8, 0)), QDateTime(kMonday, QTime(16, 0)));

    const QList<TimelineDay> days = LoadTimeline(t.data->Sql, employee, kMonday, kMonday.addDays(2), h(22), h(6));

    // Tuesday's work from 03:30 to 07:00 is cut at 06:00. The row without an end leaves no bar at
    // 09:00, and the other employee's 08:00-16:00 is missing from Monday.
    EXPECT_EQ(text(days), "04.03: 21:00-22:00 W | 22:00-24:00 N / "
                          "05.03: 00:00-03:00 N | 03:00-03:30 B | 03:30-06:00 N | 06:00-07:00 W / "
                          "06.03: ");
    EXPECT_TRUE(t.msgs.texts().isEmpty()) << t.msgs.texts().join(u'\n').toStdString();
}

TEST(DayTimelineLoad, EachDayCarriesTheCalendarsActualTime)
{
    TestData t;
    const int employee = 5;
    for (int id : {employee, 6})
        t.insert(u"MITARBEITER"_s, {u"MA_ID"_s, id, u"MA_NAME"_s, u"Weber"_s, u"MA_NR"_s, id,
                                    u"MA_EINTDAT"_s, QDate(2020, 1, 1), u"MA_AUSGESCHIE"_s, 0});
    // Month and year are taken from the same date, so the three columns of a calendar row cannot
    // disagree.
    auto day = [&](int maid, const QDate& date, int actual) {
        t.insert(u"MIKAL"_s, {u"MIKAL_MAID"_s, maid, u"MIKAL_DATE"_s, date, u"MIKAL_MONAT"_s, date.month(),
                              u"MIKAL_JAHR"_s, date.year(), u"MIKAL_IST"_s, actual});
    };
    // Three situations: a day with 394 minutes, a day whose stored value is 0, and a day with a
    // row for employee 6 only. The last must give -1, so that a day without a calendar row can be
    // told from one with no time worked.
    day(employee, kMonday, h(6, 34));
    day(employee, kMonday.addDays(1), 0);
    day(6, kMonday.addDays(2), 480);
    const QList<TimelineDay> days = LoadTimeline(t.data->Sql, employee, kMonday, kMonday.addDays(2), h(22), h(6));
    // Stops the test here, because the lines below index the list.
    ASSERT_EQ(days.size(), 3);
    EXPECT_EQ(days[0].actualMinutes, h(6, 34));
    EXPECT_EQ(days[1].actualMinutes, 0);
    EXPECT_EQ(days[2].actualMinutes, -1) << "another employee's day is not this one's";
    EXPECT_TRUE(t.msgs.texts().isEmpty()) << t.msgs.texts().join(u'\n').toStdString();
}

TEST(DayTimelineLoad, AnEmployeeWithoutComponentsGetsEmptyRows)
{
    TestData t;
    // The rows come from the dates of the period and not from the components found, so two dates
    // give two rows even from an empty ZBKOMP.
    const QList<TimelineDay> days = LoadTimeline(t.data->Sql, 5, kMonday, kMonday.addDays(1), h(22), h(6));
    EXPECT_EQ(text(days), "04.03:  / 05.03: ");
}

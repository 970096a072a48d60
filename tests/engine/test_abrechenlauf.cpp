// The evaluation run over a real database: shifts and their breaks, night work split at
// midnight, the working-time window, the balance of flexitime and approved overtime,
// weekends and holidays, re-runs, the calendar outside the period and the batch over
// several employees.

#include "tests/support/abrechenlauffixture.h"

using namespace evaluation_fixture;
using namespace testing_support;
using namespace Qt::Literals::StringLiterals;

// ---------------------------------------------------------------------------------------------
// One day: work, breaks, night, window

struct DayCase
{
    // Names the case in SCOPED_TRACE, so a failed comparison in the shared loop can be traced back
    // to its row of the table.
    const char* name;
    QVariantList model;
    // Entries are separated by " | ", each a time and the word for its kind: kommt, geht, inPause
    // or ausPause. A leading "+1" puts the booking on the day after kDay, as in "20:00 kommt | +1
    // 04:00 geht".
    const char* bookings;
    // The size of this list also sets the length of the period: one string evaluates kDay alone,
    // two evaluate kDay and the day after. Each string holds the minutes of the day row followed
    // by its begin and end, "null" where none is stored.
    QList<const char*> days;   // the calendar from kDay on, one entry per day of the period
    // The components of the whole period in one string. "05.03 12:00-12:30 00:30:00 la0 st2" reads
    // as day, begin and end, duration, wage type and status. In these tables st1 is work, st2 a
    // booked or fixed break and st3 a lump sum break. An empty string expects no component.
    const char* components;
};

// Adds the table loop for tests that differ just in model, bookings and expected strings. Tests
// that need marks in the calendar, approvals or a run object of their own use the base fixture
// directly.
class AbrechenlaufDays : public Abrechenlauf
{
protected:
    // Evaluates each case once from kDay on, then compares the day rows one by one and the
    // components in one go. EXPECT instead of ASSERT keeps the loop going, so one wrong case does
    // not hide the results of the following ones.
    void runAll(std::initializer_list<DayCase> cases)
    {
        for (const DayCase& c : cases) {
            SCOPED_TRACE(c.name);
            // A new model and a new employee for each case: the cases share one database, and
            // results of an earlier case must not show up in the components of the next.
            const int employee = addEmployee(addModel(c.model));
            bookAll(employee, c.bookings);
            // The period includes its last day, hence the minus one: two expected strings give
            // kDay to kDay + 1. A case needs at least one string, because an empty list would put
            // the end before the start.
            const QDate last = kDay.addDays(c.days.size() - 1);
            evaluate(employee, kDay, last);
            for (qsizetype i = 0; i < c.days.size(); ++i)
                EXPECT_EQ(day(employee, kDay.addDays(i)).toStdString(), std::string(c.days[i])) << "day " << i + 1;
            EXPECT_EQ(components(employee), std::string(c.components));
        }
    }
};

// Covers the basic sum: flexitime is actual time minus target, 510 - 480 = 30 for 08:00 to 16:30.
// A come without go still stores its begin in the day row, but yields no minutes and no component,
// so the day owes its full 480.
TEST_F(AbrechenlaufDays, AShiftBecomesActualTimeAndOneComponent)
{
    // In the case with seconds both bookings are cut to the minute before subtracting: 08:00:40 to
    // 16:30:20 is really 509 minutes and 40 seconds, yet counts as 08:00 to 16:30, that is 510.
    // The day row keeps the seconds as booked, the component does not.
    runAll({
        {"come 08:00, go 16:30, target 8 hours", target(8), "08:00 kommt | 16:30 geht",
         {"ist=510 soll=480 ps=0 nacht=0 gleit=30 ue=0 sa=0 so=0 ft=0 08:00:00-16:30:00"},
         "05.03 08:00-16:30 08:30:00 la0 st1"},
        {"seconds of the bookings do not count", target(8), "08:00:40 kommt | 16:30:20 geht",
         {"ist=510 soll=480 ps=0 nacht=0 gleit=30 ue=0 sa=0 so=0 ft=0 08:00:40-16:30:20"},
         "05.03 08:00-16:30 08:30:00 la0 st1"},
        {"two shifts: first begin and last end of the day", target(8), "08:00 kommt | 12:00 geht | 13:00 kommt | 17:00 geht",
         {"ist=480 soll=480 ps=0 nacht=0 gleit=0 ue=0 sa=0 so=0 ft=0 08:00:00-17:00:00"},
         "05.03 08:00-12:00 04:00:00 la0 st1 | 05.03 13:00-17:00 04:00:00 la0 st1"},
        {"a come without go gives nothing", target(8), "08:00 kommt",
         {"ist=0 soll=480 ps=0 nacht=0 gleit=-480 ue=0 sa=0 so=0 ft=0 08:00:00-null"}, ""},
    });
}

// A booked break becomes a component of its own between two pieces of work, so the pieces cover
// the presence without a gap: 240 + 30 + 240 = 510 minutes. The break minutes go to ps and not to
// ist, which leaves 480.
TEST_F(AbrechenlaufDays, BookedBreaksSplitTheShift)
{
    // Two breaks add up in the day row, 15 + 30 = 45, and 510 - 45 = 465 falls 15 minutes short of
    // the target. The components stay separate, five for this shift, in the order of their begins.
    runAll({
        {"break 12:00-12:30", target(8), "08:00 kommt | 12:00 inPause | 12:30 ausPause | 16:30 geht",
         {"ist=480 soll=480 ps=30 nacht=0 gleit=0 ue=0 sa=0 so=0 ft=0 08:00:00-16:30:00"},
         "05.03 08:00-12:00 04:00:00 la0 st1 | 05.03 12:00-12:30 00:30:00 la0 st2 | 05.03 12:30-16:30 04:00:00 la0 st1"},
        {"two breaks", target(8), "08:00 kommt | 10:00 inPause | 10:15 ausPause | 12:00 inPause | 12:30 ausPause | 16:30 geht",
         {"ist=465 soll=480 ps=45 nacht=0 gleit=-15 ue=0 sa=0 so=0 ft=0 08:00:00-16:30:00"},
         "05.03 08:00-10:00 02:00:00 la0 st1 | 05.03 10:00-10:15 00:15:00 la0 st2 | 05.03 10:15-12:00 01:45:00 la0 st1"
         " | 05.03 12:00-12:30 00:30:00 la0 st2 | 05.03 12:30-16:30 04:00:00 la0 st1"},
    });
}

TEST_F(AbrechenlaufDays, BreaksRoundedBeyondThePresenceCountAsPresence)
{
    // Breaks rounded to 15 minutes: 12:07 -> 12:00 (before the come), 15:40 -> 15:45,
    // 15:53 -> 16:00 (after the go).
    const QVariantList model = target(0) + QVariantList{u"WMOD_PAUSEWERT"_s, 15, u"WMOD_PAUSEBEG"_s, QTime(0, 0),
                                                        u"WMOD_PAUSEEND"_s, QTime(23, 59, 59)};
    // The rounded breaks last 12:00-12:30 and 15:45-16:00, together 45 minutes, and the work
    // between them 12:30-15:45, 195 minutes. That makes 240 although the booked presence from
    // 12:05 to 15:55 is 230. The day row keeps the booked come and go, because this model rounds
    // breaks and sets no rounding for come and go.
    runAll({
        {"break before the come and after the go", model,
         "12:05 kommt | 12:07 inPause | 12:30 ausPause | 15:40 inPause | 15:53 ausPause | 15:55 geht",
         {"ist=195 soll=0 ps=45 nacht=0 gleit=195 ue=0 sa=0 so=0 ft=0 12:05:00-15:55:00"},
         "05.03 12:00-12:30 00:30:00 la0 st2 | 05.03 12:30-15:45 03:15:00 la0 st1 | 05.03 15:45-16:00 00:15:00 la0 st2"},
    });
}

// A fixed break is a clock range of the model that is taken off without any booking. One booked
// break switches it off for the day as a whole; the two are neither added nor compared for the
// longer one.
TEST_F(AbrechenlaufDays, FixedBreaksApplyOnlyWithoutBookedBreaks)
{
    const QVariantList model = target(8) + fixedBreak(QTime(12, 0), QTime(12, 45));
    // With the booked 12:00-12:30 the day loses 30 minutes, not the 45 of the model. The fixed
    // break is also cut to the presence: a go at 12:20 leaves 20 of its 45 minutes, so 260 minutes
    // become 240 of work and 20 of break. A shift from 13:00 on does not touch it and loses
    // nothing.
    runAll({
        {"fixed break 12:00-12:45", model, "08:00 kommt | 16:30 geht",
         {"ist=465 soll=480 ps=45 nacht=0 gleit=-15 ue=0 sa=0 so=0 ft=0 08:00:00-16:30:00"},
         "05.03 08:00-12:00 04:00:00 la0 st1 | 05.03 12:00-12:45 00:45:00 la0 st2 | 05.03 12:45-16:30 03:45:00 la0 st1"},
        {"a booked break replaces the fixed one", model, "08:00 kommt | 12:00 inPause | 12:30 ausPause | 16:30 geht",
         {"ist=480 soll=480 ps=30 nacht=0 gleit=0 ue=0 sa=0 so=0 ft=0 08:00:00-16:30:00"},
         "05.03 08:00-12:00 04:00:00 la0 st1 | 05.03 12:00-12:30 00:30:00 la0 st2 | 05.03 12:30-16:30 04:00:00 la0 st1"},
        {"only where present", model, "08:00 kommt | 12:20 geht",
         {"ist=240 soll=480 ps=20 nacht=0 gleit=-240 ue=0 sa=0 so=0 ft=0 08:00:00-12:20:00"},
         "05.03 08:00-12:00 04:00:00 la0 st1 | 05.03 12:00-12:20 00:20:00 la0 st2"},
        {"shift outside the fixed break", model, "13:00 kommt | 17:00 geht",
         {"ist=240 soll=480 ps=0 nacht=0 gleit=-240 ue=0 sa=0 so=0 ft=0 13:00:00-17:00:00"},
         "05.03 13:00-17:00 04:00:00 la0 st1"},
    });
}

// A lump sum depends on the length of the work and not on the clock. The thresholds are inclusive
// and compared with the time before any deduction: exactly 360 minutes already lose 30, while 600
// minutes pass both thresholds and lose 30 + 15 = 45. The deducted minutes come off the end of the
// work and are stored as status 3.
TEST_F(AbrechenlaufDays, LumpSumBreaksAreCumulativeAndOnlyForDaysWithoutBreaks)
{
    const QVariantList model = target(8) + lumpSums();   // from 6 h 30 minutes, from 9 h another 15
    // The total of the day decides, not the single shift. Two shifts of 240 minutes reach 480 with
    // the second, which then loses 30. With 355 + 10 = 365 minutes the second shift is too short:
    // its 10 minutes go completely and the missing 20 come off the first, leaving 335. A night
    // shift is measured per calendar day, so 16:00 to midnight loses 30 and the 120 minutes after
    // midnight lose nothing.
    runAll({
        {"5 hours: below both thresholds", model, "08:00 kommt | 13:00 geht",
         {"ist=300 soll=480 ps=0 nacht=0 gleit=-180 ue=0 sa=0 so=0 ft=0 08:00:00-13:00:00"},
         "05.03 08:00-13:00 05:00:00 la0 st1"},
        {"exactly 6 hours", model, "08:00 kommt | 14:00 geht",
         {"ist=330 soll=480 ps=30 nacht=0 gleit=-150 ue=0 sa=0 so=0 ft=0 08:00:00-14:00:00"},
         "05.03 08:00-13:30 05:30:00 la0 st1 | 05.03 13:30-14:00 00:30:00 la0 st3"},
        {"7 hours lose 30 minutes, taken off the end of the work", model, "08:00 kommt | 15:00 geht",
         {"ist=390 soll=480 ps=30 nacht=0 gleit=-90 ue=0 sa=0 so=0 ft=0 08:00:00-15:00:00"},
         "05.03 08:00-14:30 06:30:00 la0 st1 | 05.03 14:30-15:00 00:30:00 la0 st3"},
        {"10 hours lose 45 minutes", model, "08:00 kommt | 18:00 geht",
         {"ist=555 soll=480 ps=45 nacht=0 gleit=75 ue=0 sa=0 so=0 ft=0 08:00:00-18:00:00"},
         "05.03 08:00-17:15 09:15:00 la0 st1 | 05.03 17:15-18:00 00:45:00 la0 st3"},
        {"two shifts: the second compares the day's total so far", model,
         "08:00 kommt | 12:00 geht | 13:00 kommt | 17:00 geht",
         {"ist=450 soll=480 ps=30 nacht=0 gleit=-30 ue=0 sa=0 so=0 ft=0 08:00:00-17:00:00"},
         "05.03 08:00-12:00 04:00:00 la0 st1 | 05.03 13:00-16:30 03:30:00 la0 st1 | 05.03 16:30-17:00 00:30:00 la0 st3"},
        {"a second shift shorter than the lump sum: the rest comes off the first", model,
         "08:00 kommt | 13:55 geht | 14:00 kommt | 14:10 geht",
         {"ist=335 soll=480 ps=30 nacht=0 gleit=-145 ue=0 sa=0 so=0 ft=0 08:00:00-14:10:00"},
         "05.03 08:00-13:35 05:35:00 la0 st1 | 05.03 13:35-13:55 00:20:00 la0 st3 | 05.03 14:00-14:10 00:10:00 la0 st3"},
        {"the lump sum of a night shift's first day comes off that day's end", model,
         "16:00 kommt | +1 02:00 geht",
         {"ist=450 soll=480 ps=30 nacht=0 gleit=-30 ue=0 sa=0 so=0 ft=0 16:00:00-23:59:59",
          "ist=120 soll=480 ps=0 nacht=0 gleit=-360 ue=0 sa=0 so=0 ft=0 00:00:00-02:00:00"},
         "05.03 16:00-23:30 07:30:00 la0 st1 | 05.03 23:30-06.03 00:00 00:30:00 la0 st3 | 06.03 00:00-02:00 02:00:00 la0 st1"},
        {"a booked break: no lump sum", model, "08:00 kommt | 12:00 inPause | 12:15 ausPause | 18:00 geht",
         {"ist=585 soll=480 ps=15 nacht=0 gleit=105 ue=0 sa=0 so=0 ft=0 08:00:00-18:00:00"},
         "05.03 08:00-12:00 04:00:00 la0 st1 | 05.03 12:00-12:15 00:15:00 la0 st2 | 05.03 12:15-18:00 05:45:00 la0 st1"},
    });
}

// Work outside the window does not count. With a window inside one day the stored begin and end
// move to its limits as well: 06:30 to 17:30 becomes 07:00 to 17:00 in the day row and in the
// component. A window with one limit cuts on that side alone and leaves the other booking as it
// is.
TEST_F(AbrechenlaufDays, TheWorkingTimeWindowCutsTheShift)
{
    // A window of 22:00 to 06:00 takes out the daytime between 06:00 and 22:00, and here the day
    // row keeps the booked times. Of 05:00 to 23:00 one hour remains at each end, 60 + 60 = 120
    // minutes, stored as one component from 05:00 to 23:00 with a duration of 02:00:00. The
    // duration of a component is therefore not always its end minus its begin.
    runAll({
        {"window 07:00-17:00, come 06:30, go 17:30", target(8) + window(QTime(7, 0), QTime(17, 0)),
         "06:30 kommt | 17:30 geht",
         {"ist=600 soll=480 ps=0 nacht=0 gleit=120 ue=0 sa=0 so=0 ft=0 07:00:00-17:00:00"},
         "05.03 07:00-17:00 10:00:00 la0 st1"},
        {"a shift inside the window stays", target(8) + window(QTime(7, 0), QTime(17, 0)), "08:00 kommt | 16:00 geht",
         {"ist=480 soll=480 ps=0 nacht=0 gleit=0 ue=0 sa=0 so=0 ft=0 08:00:00-16:00:00"},
         "05.03 08:00-16:00 08:00:00 la0 st1"},
        {"only a start", target(8) + window(QTime(7, 0), QVariant()), "06:30 kommt | 17:30 geht",
         {"ist=630 soll=480 ps=0 nacht=0 gleit=150 ue=0 sa=0 so=0 ft=0 07:00:00-17:30:00"},
         "05.03 07:00-17:30 10:30:00 la0 st1"},
        {"only an end", target(8) + window(QVariant(), QTime(17, 0)), "06:30 kommt | 17:30 geht",
         {"ist=630 soll=480 ps=0 nacht=0 gleit=150 ue=0 sa=0 so=0 ft=0 06:30:00-17:00:00"},
         "05.03 06:30-17:00 10:30:00 la0 st1"},
        {"a window over midnight clears the day between its end and its start", target(8)
             + window(QTime(22, 0), QTime(6, 0)),
         "05:00 kommt | 14:00 geht",
         {"ist=60 soll=480 ps=0 nacht=0 gleit=-420 ue=0 sa=0 so=0 ft=0 05:00:00-14:00:00"},
         "05.03 05:00-06:00 01:00:00 la0 st1"},
        {"over midnight: both ends of a long shift stay, one run across the cleared part", target(8)
             + window(QTime(22, 0), QTime(6, 0)),
         "05:00 kommt | 23:00 geht",
         {"ist=120 soll=480 ps=0 nacht=0 gleit=-360 ue=0 sa=0 so=0 ft=0 05:00:00-23:00:00"},
         "05.03 05:00-23:00 02:00:00 la0 st1"},
        {"the end of the window clears day 1 up to 23:58 only", target(8) + window(QVariant(), QTime(17, 0)),
         "16:00 kommt | +1 02:00 geht",
         {"ist=61 soll=480 ps=0 nacht=0 gleit=-419 ue=0 sa=0 so=0 ft=0 16:00:00-23:59:59",
          "ist=120 soll=480 ps=0 nacht=0 gleit=-360 ue=0 sa=0 so=0 ft=0 00:00:00-02:00:00"},
         "05.03 16:00-06.03 00:00 01:01:00 la0 st1 | 06.03 00:00-02:00 02:00:00 la0 st1"},
    });
}

// Midnight divides a shift into two day rows and two components, each measured against the target
// of its own day: 20:00 to 04:00 gives 240 - 480 = -240 on both days. The first day row shows
// midnight as 23:59:59, since a time of day has no 24:00, while the component ends at 00:00 of the
// next date.
TEST_F(AbrechenlaufDays, ANightShiftIsSplitAtMidnight)
{
    // The night minutes are the part of the work inside the night window, without the breaks: from
    // 22:00 to midnight are 120 minutes, and the break 23:00-23:30 lowers them to 90. The window
    // 22:00-06:00 applies to both ends of a day, so an early shift from 05:00 collects 60 minutes
    // before 06:00.
    runAll({
        {"20:00 to 04:00, night 22:00-06:00", target(8) + night(QTime(22, 0), QTime(6, 0)),
         "20:00 kommt | +1 04:00 geht",
         {"ist=240 soll=480 ps=0 nacht=120 gleit=-240 ue=0 sa=0 so=0 ft=0 20:00:00-23:59:59",
          "ist=240 soll=480 ps=0 nacht=240 gleit=-240 ue=0 sa=0 so=0 ft=0 00:00:00-04:00:00"},
         "05.03 20:00-06.03 00:00 04:00:00 la0 st1 | 06.03 00:00-04:00 04:00:00 la0 st1"},
        {"with a break before midnight", target(0) + night(QTime(22, 0), QTime(6, 0)),
         "20:00 kommt | 23:00 inPause | 23:30 ausPause | +1 04:00 geht",
         {"ist=210 soll=0 ps=30 nacht=90 gleit=210 ue=0 sa=0 so=0 ft=0 20:00:00-23:59:59",
          "ist=240 soll=0 ps=0 nacht=240 gleit=240 ue=0 sa=0 so=0 ft=0 00:00:00-04:00:00"},
         "05.03 20:00-23:00 03:00:00 la0 st1 | 05.03 23:00-23:30 00:30:00 la0 st2"
         " | 05.03 23:30-06.03 00:00 00:30:00 la0 st1 | 06.03 00:00-04:00 04:00:00 la0 st1"},
        {"early shift: night before 06:00 on the same day", target(8) + night(QTime(22, 0), QTime(6, 0)),
         "05:00 kommt | 13:00 geht",
         {"ist=480 soll=480 ps=0 nacht=60 gleit=0 ue=0 sa=0 so=0 ft=0 05:00:00-13:00:00"},
         "05.03 05:00-13:00 08:00:00 la0 st1"},
    });
}

TEST_F(Abrechenlauf, AWholeDayOfWorkIsStoredWithoutLosingAMinute)
{
    // Come at midnight, go half an hour into the next day (the check flags the bookings, the
    // evaluation runs all the same): day 1 holds 1440 minutes of work, one more than a time
    // of day can hold, so its last minute becomes a component of its own.
    const int employee = addEmployee(addModel(target(8)));
    // Come and go are 24 hours and 30 minutes apart, so the first day is filled without a gap from
    // its first to its last minute.
    bookAll(employee, "00:00 kommt | +1 00:30 geht");
    evaluate(employee, kDay, kDay.addDays(1));
    EXPECT_EQ(day(employee, kDay).toStdString(),
              "ist=1440 soll=480 ps=0 nacht=0 gleit=960 ue=0 sa=0 so=0 ft=0 00:00:00-23:59:59");
    EXPECT_EQ(day(employee, kDay.addDays(1)).toStdString(),
              "ist=30 soll=480 ps=0 nacht=0 gleit=-450 ue=0 sa=0 so=0 ft=0 00:00:00-00:30:00");
    // The durations have to add up to the day row: 23:59:00 + 00:01:00 are the 1440 minutes of day
    // 1, and 00:30:00 are the 30 of day 2. The extra piece ends at 00:00 of the next date like any
    // other work up to midnight.
    EXPECT_EQ(components(employee), "05.03 00:00-23:59 23:59:00 la0 st1 | 05.03 23:59-06.03 00:00 00:01:00 la0 st1 | "
                                    "06.03 00:00-00:30 00:30:00 la0 st1");
}

// ---------------------------------------------------------------------------------------------
// The period: days without bookings, weekends, holidays, what is outside

TEST_F(Abrechenlauf, DaysWithoutBookingsGetMinusTheirTargetAndWeekendsNoTarget)
{
    // A Monday, so the seven days from here run through a whole week and end with Saturday and
    // Sunday. kDay is the Tuesday in it and the single day with bookings.
    const QDate monday(2024, 3, 4);
    const int employee = addEmployee(addModel(target(8)));
    bookAll(employee, "08:00 kommt | 16:30 geht", kDay);
    // Marks on the days around the period show whether they were written.
    t.data->CreateYearCalendar(employee, 2024);
    // The rows must exist before they can be marked, which is why the calendar of the year is
    // created first. The marked days are the Sunday before the period and the Monday after it; 77
    // and 66 are values that no evaluation of this employee would produce.
    exec(u"UPDATE MIKAL SET MIKAL_IST = 77, MIKAL_SOLL = 66 WHERE MIKAL_MAID = ? AND MIKAL_DATE IN (?, ?)"_s,
         {employee, monday.addDays(-1), monday.addDays(7)});
    evaluate(employee, monday, monday.addDays(6));

    // One string per day from Monday on. A working day without bookings owes 0 - 480 = -480, the
    // booked Tuesday gains 510 - 480 = 30, and the weekend has target 0 and so a balance of 0.
    const char* const expected[] = {
        "ist=0 soll=480 ps=0 nacht=0 gleit=-480 ue=0 sa=0 so=0 ft=0 null-null",                 // Monday
        "ist=510 soll=480 ps=0 nacht=0 gleit=30 ue=0 sa=0 so=0 ft=0 08:00:00-16:30:00",         // Tuesday
        "ist=0 soll=480 ps=0 nacht=0 gleit=-480 ue=0 sa=0 so=0 ft=0 null-null",
        "ist=0 soll=480 ps=0 nacht=0 gleit=-480 ue=0 sa=0 so=0 ft=0 null-null",
        "ist=0 soll=480 ps=0 nacht=0 gleit=-480 ue=0 sa=0 so=0 ft=0 null-null",
        "ist=0 soll=0 ps=0 nacht=0 gleit=0 ue=0 sa=0 so=0 ft=0 null-null",                      // Saturday
        "ist=0 soll=0 ps=0 nacht=0 gleit=0 ue=0 sa=0 so=0 ft=0 null-null",                      // Sunday
    };
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(day(employee, monday.addDays(i)).toStdString(), std::string(expected[i])) << "day " << i + 1;
    // The model is recorded on all seven days, also on those without bookings and on the weekend
    // days whose target is 0.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(modelIdWritten(employee, monday.addDays(i)), m_modelId) << "day " << i + 1;
    // The days around the period keep their fresh calendar rows.
    EXPECT_EQ(day(employee, monday.addDays(-1)).toStdString(),
              "ist=77 soll=66 ps=0 nacht=0 gleit=0 ue=0 sa=0 so=0 ft=0 null-null");
    // The Monday after the period would get a target of 480 if the run went one day too far; the
    // mark of 66 shows that it was left alone.
    EXPECT_EQ(day(employee, monday.addDays(7)).toStdString(),
              "ist=77 soll=66 ps=0 nacht=0 gleit=0 ue=0 sa=0 so=0 ft=0 null-null");
}

// The model stores the target in hours and the day row in minutes. 0.125 hours are 7.5 minutes and
// become 8, 0.375 hours are 22.5 and become 22: a half goes to the even neighbour, where plain
// rounding up would give 23.
TEST_F(Abrechenlauf, TheTargetIsRoundedToWholeMinutesHalvesToEven)
{
    struct Case { double hours; int minutes; };
    const Case cases[] = {{7.7, 462}, {0.125, 8}, {0.375, 22}, {8.0, 480}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hours);
        const int employee = addEmployee(addModel(target(c.hours)));
        // No bookings, so the balance is exactly minus the target. The same number is expected
        // twice, and one arg() fills both places of %1.
        evaluate(employee, kDay, kDay);
        EXPECT_EQ(day(employee, kDay).toStdString(),
                  QString(u"ist=0 soll=%1 ps=0 nacht=0 gleit=-%1 ue=0 sa=0 so=0 ft=0 null-null"_s).arg(c.minutes).toStdString());
    }
}

// With day models switched on the week model serves as the fallback. Its target of 4 hours differs
// from the 8, 6 and 7 hours of the day models, so each expected number shows which model was used.
TEST_F(Abrechenlauf, WithDayModelsEveryDayGetsTheTargetOfItsOwnDayModel)
{
    // The day models below are attached through m_modelId, which addModel sets to the model it has
    // just created. Adding another model in between would attach them to the wrong one.
    const QString name = addModel({u"WMOD_ISTAG"_s, 1, u"WMOD_TGSOLL"_s, 4.0});
    // Weekday 1 is Monday. Each shift range covers the whole day, so the come is recognised
    // whatever its time. Thursday, weekday 4, deliberately has no entry.
    for (const auto& [weekday, hours] : {std::pair{1, 8.0}, std::pair{2, 6.0}, std::pair{3, 7.0}})
        insert(u"TAGESMODELL"_s, {u"TM_ID"_s, m_nextId++, u"WMOD_ID"_s, m_modelId, u"TM_WTAG"_s, weekday, u"TM_SCHICHT"_s, 1,
                                  u"TM_SCHICHTVON"_s, QTime(0, 0), u"TM_SCHICHTBIS"_s, QTime(23, 59, 59),
                                  u"TM_SOLLZEIT"_s, hours, u"TM_GLEIT1MAX"_s, 10.0});
    const int employee = addEmployee(name);
    const QDate monday = kDay.addDays(-1);
    // The third argument is the day the offsets count from: the first shift falls on this Monday
    // and "+1" on the Tuesday, which is kDay.
    bookAll(employee, "08:00 kommt | 16:00 geht | +1 08:00 kommt | +1 14:00 geht", monday);
    // Four days, Monday to Thursday. The expected targets are 480, 360 and 420 minutes from the
    // day models and 4 x 60 = 240 from the week model.
    evaluate(employee, monday, monday.addDays(3));
    // Monday and Tuesday by the day model recognised at their come, Wednesday without a
    // booking by its weekday's, Thursday without a day model by the week model.
    EXPECT_EQ(day(employee, monday).toStdString(),
              "ist=480 soll=480 ps=0 nacht=0 gleit=0 ue=0 sa=0 so=0 ft=0 08:00:00-16:00:00");
    EXPECT_EQ(day(employee, kDay).toStdString(),
              "ist=360 soll=360 ps=0 nacht=0 gleit=0 ue=0 sa=0 so=0 ft=0 08:00:00-14:00:00");
    EXPECT_EQ(day(employee, monday.addDays(2)).toStdString(),
              "ist=0 soll=420 ps=0 nacht=0 gleit=-420 ue=0 sa=0 so=0 ft=0 null-null");
    EXPECT_EQ(day(employee, monday.addDays(3)).toStdString(),
              "ist=0 soll=240 ps=0 nacht=0 gleit=-240 ue=0 sa=0 so=0 ft=0 null-null");
    // The row records the week model, not the day model that supplied the target.
    EXPECT_EQ(modelIdWritten(employee, monday), m_modelId);
}

// A run deletes the old components and writes new ones. Readers on other connections must never
// find the employee between these two steps, so the results have to become visible in one commit.
TEST_F(Abrechenlauf, AnEmployeesResultsBecomeVisibleTogetherAtTheEnd)
{
    const int employee = addEmployee(addModel(target(8)));
    bookAll(employee, "08:00 kommt | 16:30 geht");
    // Gives the employee one committed component, 08:00-16:30, as the old state that the other
    // connection sees at first.
    evaluate(employee, kDay, kDay);
    const std::string before = components(employee);
    // The added break turns the one component into three. The counts 1 and 3 thus tell the old
    // state from the new one.
    bookAll(employee, "12:00 inPause | 12:30 ausPause");

    // Another workstation sees the old results until the run commits the new ones.
    testing_support::TestDb other;
    // A second connection to the same database file. The connection of the fixture would see its
    // own uncommitted changes and could not show what is committed.
    other.path = t.databasePath;
    // Reopens before counting, so that each count reads what is committed at that moment and not a
    // view from the previous call.
    auto committedComponents = [&] {
        other.reopen();
        return other.value(u"SELECT COUNT(*) FROM ZBKOMP WHERE MAID = ?"_s, {employee}).toInt();
    };
    TZeitmodell model(t.data->Sql);
    TAbrechenlauf run(*t.data, model);
    // The three steps are called one by one here, in the order the run needs them, so that the
    // test can look at the database after EvaluateRun and again after WriteCalendar.
    run.PrepareRun(employee, kDay, kDay);
    run.EvaluateRun();
    // Still the old component: EvaluateRun may have replaced it within its own transaction, but
    // nothing of that may be committed yet.
    EXPECT_EQ(committedComponents(), 1) << "the old component was removed before the new ones were written";
    run.WriteCalendar();
    // Work, break and work. WriteCalendar is the step after which the new state is visible to
    // others.
    EXPECT_EQ(committedComponents(), 3);
    EXPECT_NE(components(employee), before);
}

// Without a model there is no target, so the whole 510 minutes become flexitime. Nothing limits
// them, and the missing model is recorded as 0.
TEST_F(Abrechenlauf, AnEmployeeWithoutModelHasNoTargetAndModelIdZero)
{
    const int employee = addEmployee(QString());
    bookAll(employee, "08:00 kommt | 16:30 geht");
    evaluate(employee, kDay, kDay);
    EXPECT_EQ(day(employee, kDay).toStdString(),
              "ist=510 soll=0 ps=0 nacht=0 gleit=510 ue=0 sa=0 so=0 ft=0 08:00:00-16:30:00");
    EXPECT_EQ(modelIdWritten(employee, kDay), 0);
}

TEST_F(Abrechenlauf, WeekendAndHolidayWorkIsCountedSeparately)
{
    struct Case { const char* name; QDate date; const char* expected; };
    // The weekend and holiday counters repeat the worked minutes, they do not split them: a
    // holiday on a Sunday counts its 300 minutes under so and under ft. The target is 0 on all
    // four dates, so the same 300 minutes also are the flexitime.
    const Case cases[] = {
        {"Saturday", kSaturday, "ist=300 soll=0 ps=0 nacht=0 gleit=300 ue=0 sa=300 so=0 ft=0 08:00:00-13:00:00"},
        {"Sunday", kSaturday.addDays(1), "ist=300 soll=0 ps=0 nacht=0 gleit=300 ue=0 sa=0 so=300 ft=0 08:00:00-13:00:00"},
        {"holiday on a Sunday", kEasterSunday,
         "ist=300 soll=0 ps=0 nacht=0 gleit=300 ue=0 sa=0 so=300 ft=300 08:00:00-13:00:00"},
        {"holiday on a Wednesday", kMayDay,
         "ist=300 soll=0 ps=0 nacht=0 gleit=300 ue=0 sa=0 so=0 ft=300 08:00:00-13:00:00"},
    };
    // Period and bookings lie on the date of the case alone, and a new employee keeps the four
    // dates apart.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int employee = addEmployee(addModel(target(8)));
        bookAll(employee, "08:00 kommt | 13:00 geht", c.date);
        evaluate(employee, c.date, c.date);
        EXPECT_EQ(day(employee, c.date).toStdString(), std::string(c.expected));
    }
}

// A holiday on a working day is paid with the target it takes off the day; the balance stays
// as it was (the target is 0, worked time is flexitime), only the credit is stored.
TEST_F(Abrechenlauf, AHolidayStoresTheTargetItTookAsCreditAndLeavesTheBalance)
{
    struct Case { const char* name; QDate date; const char* bookings; const char* expected; int credit; };
    // The credit is the target the holiday removed, 480 on a Wednesday, and it does not depend on
    // work: five hours worked still give 480 credit besides 300 flexitime. A Sunday has no target
    // to lose, so its credit is 0, as it is on a normal working day.
    const Case cases[] = {
        {"holiday on a Wednesday, not worked", kMayDay, "",
         "ist=0 soll=0 ps=0 nacht=0 gleit=0 ue=0 sa=0 so=0 ft=0 null-null", 480},
        {"holiday on a Wednesday, worked", kMayDay, "08:00 kommt | 13:00 geht",
         "ist=300 soll=0 ps=0 nacht=0 gleit=300 ue=0 sa=0 so=0 ft=300 08:00:00-13:00:00", 480},
        {"holiday on a Sunday", kEasterSunday, "", "ist=0 soll=0 ps=0 nacht=0 gleit=0 ue=0 sa=0 so=0 ft=0 null-null", 0},
        {"working day", kDay, "", "ist=0 soll=480 ps=0 nacht=0 gleit=-480 ue=0 sa=0 so=0 ft=0 null-null", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int employee = addEmployee(addModel(target(8)));
        bookAll(employee, c.bookings, c.date);
        // Creates the rows of the year before the evaluation, because the UPDATE below can only
        // mark a row that already exists.
        t.data->CreateYearCalendar(employee, c.date.year());
        // Left from an earlier run: the evaluation replaces it.
        exec(u"UPDATE MIKAL SET MIKAL_FTGUT = 99 WHERE MIKAL_MAID = ? AND MIKAL_DATE = ?"_s, {employee, c.date});
        evaluate(employee, c.date, c.date);
        EXPECT_EQ(day(employee, c.date).toStdString(), std::string(c.expected));
        // The 99 must be gone in all cases, also where the new credit is 0. The credits of the
        // other two columns stay 0, since a holiday writes to its own column alone.
        EXPECT_EQ(rows(u"SELECT MIKAL_FTGUT, MIKAL_URLGUT, MIKAL_ABWGUT FROM MIKAL WHERE MIKAL_MAID = ? AND MIKAL_DATE = ?"_s,
                       {employee, c.date}),
                  (QList<QVariantList>{{c.credit, 0, 0}}));
    }
}

// A shift over midnight needs a booking from the neighbouring day. The run therefore has to read
// bookings beyond its period, yet write results for the days of the period and no others.
TEST_F(Abrechenlauf, EachDayOfANightShiftIsEvaluatedWholeAndAlone)
{
    const int employee = addEmployee(addModel(target(8) + night(QTime(22, 0), QTime(6, 0))));
    bookAll(employee, "20:00 kommt | +1 04:00 geht");
    // Of 20:00 to midnight, 240 minutes, the two hours from 22:00 on are night work; of midnight
    // to 04:00 all 240 minutes are.
    const std::string firstDay = "ist=240 soll=480 ps=0 nacht=120 gleit=-240 ue=0 sa=0 so=0 ft=0 20:00:00-23:59:59";
    const std::string secondDay = "ist=240 soll=480 ps=0 nacht=240 gleit=-240 ue=0 sa=0 so=0 ft=0 00:00:00-04:00:00";

    // Day 1 alone sees the go of the next day: its four hours count, day 2 is not touched.
    evaluate(employee, kDay, kDay);
    // The day is complete although its go lies after the period: the work runs to midnight.
    EXPECT_EQ(day(employee, kDay).toStdString(), firstDay);
    // The row exists because the calendar is there for the whole year. Its target of 0 instead of
    // 480 shows that this Wednesday was not evaluated.
    EXPECT_EQ(day(employee, kDay.addDays(1)).toStdString(),
              "ist=0 soll=0 ps=0 nacht=0 gleit=0 ue=0 sa=0 so=0 ft=0 null-null");
    // The part after midnight gets no component either, as it belongs to day 2.
    EXPECT_EQ(components(employee), "05.03 20:00-06.03 00:00 04:00:00 la0 st1");

    // Day 2 alone sees the come of the day before: from midnight, not from 00:01.
    evaluate(employee, kDay.addDays(1), kDay.addDays(1));
    EXPECT_EQ(day(employee, kDay.addDays(1)).toStdString(), secondDay);
    // The second run must not take back or recalculate day 1, neither its row nor its component.
    EXPECT_EQ(day(employee, kDay).toStdString(), firstDay);
    EXPECT_EQ(components(employee), "05.03 20:00-06.03 00:00 04:00:00 la0 st1 | 06.03 00:00-04:00 04:00:00 la0 st1");
}

// ---------------------------------------------------------------------------------------------
// A day's result does not depend on the period it is evaluated in

class AbrechenlaufPeriods : public Abrechenlauf
{
protected:
    // Every day of first..last with its components, as stored.
    QStringList snapshot(int employee, const QDate& first, const QDate& last)
    {
        // One line per day and the list of components after them, so that a single comparison
        // covers both kinds of result.
        QStringList out;
        for (QDate d = first; d <= last; d = d.addDays(1))
            out << d.toString(u"dd.MM.yyyy "_s) + day(employee, d);
        // The components are not limited to first..last. One that was filed under a day outside
        // the period would also make two snapshots differ.
        out << componentList(employee);
        return out;
    }
    // Forgets every result of the employee, so that each way of evaluating starts afresh.
    void forget(int employee)
    {
        exec(u"DELETE FROM ZBKOMP WHERE MAID = ?"_s, {employee});
        // The rows stay and the eleven values that a day string shows are reset. Without this a
        // piece that skipped a day would leave the result of the earlier run standing, and the
        // comparison would pass wrongly.
        exec(u"UPDATE MIKAL SET MIKAL_IST = 0, MIKAL_SOLL = 0, MIKAL_PSDAUER = 0, MIKAL_NACHT = 0, MIKAL_GLEIT = 0, "
             "MIKAL_UEBERST = 0, MIKAL_SA = 0, MIKAL_SO = 0, MIKAL_FEIERTG = 0, MIKAL_BEG = NULL, MIKAL_END = NULL "
             "WHERE MIKAL_MAID = ?"_s,
             {employee});
    }
    // Evaluates first..last in pieces of `days` days.
    void evaluateInPieces(int employee, const QDate& first, const QDate& last, int days)
    {
        // The last piece is cut to the end: 12 days in pieces of 7 give 7 and 5. `days` has to be
        // at least 1, otherwise the loop would not advance.
        for (QDate from = first; from <= last; from = from.addDays(days))
            evaluate(employee, from, std::min(last, from.addDays(days - 1)));
    }
};

// The expected value is not written down here. The run over the whole period is the reference, and
// the same period evaluated in weeks and in single days must reproduce it exactly, also where a
// cut falls in the middle of a shift.
TEST_F(AbrechenlaufPeriods, ADayComesOutTheSameAloneInAWeekAndInAMonth)
{
    // Lies within the case across the year boundary: counted from 25 December, day +6 is 31
    // December and day +7 this holiday, so one night shift leads from the old year into the
    // holiday and the next one out of it.
    holiday(QDate(2025, 1, 1), u"Neujahr"_s);
    holiday(QDate(2023, 12, 25), u"1. Weihnachtstag"_s);
    struct Case
    {
        const char* name;
        QVariantList model;
        const char* bookings;   // days from `first`
        QDate first, last;
        // Columns of the day models without TM_ID and WMOD_ID, which the loop adds once the model
        // of the case exists. Empty for models without day models.
        QList<QVariantList> dayModels = {};
    };
    const QVariantList nightModel = target(8) + night(QTime(22, 0), QTime(6, 0));
    // Rounds come and go to 5 minutes at any time of day, so that 23:58 and 00:02 both move to
    // midnight.
    const QVariantList rounded = target(8) + QVariantList{u"WMOD_RDWERT"_s, 5, u"WMOD_RDBEG"_s, QTime(0, 0),
                                                          u"WMOD_RDEND"_s, QTime(23, 59, 59)};
    // The periods in March start on a Monday, so weekly pieces are cut between +6 and +7 and
    // between +13 and +14. The night shifts are placed across these cuts. Day by day, every
    // midnight is a cut.
    const Case cases[] = {
        {"day shifts with a break", target(8),
         "08:00 kommt | 12:00 inPause | 12:30 ausPause | 16:30 geht | +1 07:00 kommt | +1 15:00 geht"
         " | +6 08:00 kommt | +6 17:00 geht",
         QDate(2024, 3, 4), QDate(2024, 3, 31)},
        {"night shifts over every midnight of a week", nightModel,
         "20:00 kommt | +1 04:00 geht | +1 20:00 kommt | +2 04:00 geht | +2 22:00 kommt | +3 06:00 geht"
         " | +6 21:00 kommt | +7 05:00 geht | +13 23:00 kommt | +14 07:00 geht",
         QDate(2024, 3, 4), QDate(2024, 3, 31)},
        {"a shift ending exactly at midnight", nightModel,
         "16:00 kommt | +1 00:00 geht | +1 16:00 kommt | +2 00:00 geht | +7 16:00 kommt | +8 00:00 geht",
         QDate(2024, 3, 4), QDate(2024, 3, 31)},
        {"rounding across midnight", rounded,
         "20:00 kommt | 23:58 geht | +1 23:58 kommt | +2 06:02 geht | +6 18:00 kommt | +7 00:02 geht",
         QDate(2024, 3, 4), QDate(2024, 3, 31)},
        {"across the year boundary", nightModel,
         "+4 08:00 kommt | +4 16:00 geht | +6 20:00 kommt | +7 04:00 geht | +7 20:00 kommt | +8 04:00 geht",
         QDate(2024, 12, 25), QDate(2025, 1, 5)},
        {"day models with their own targets and caps, Monday without bookings",
         target(8) + lumpSums() + QVariantList{u"WMOD_ISTAG"_s, 1, u"WMOD_MAX_GLZ"_s, 1.0},
         "+1 07:30 kommt | +1 17:00 geht | +4 08:00 kommt | +4 15:30 geht | +7 22:00 kommt | +8 06:00 geht"
         " | +11 08:00 kommt | +11 14:00 geht",
         QDate(2024, 3, 4), QDate(2024, 3, 17),
         {{u"TM_WTAG"_s, 1, u"TM_SCHICHT"_s, 1, u"TM_SOLLZEIT"_s, 7.5},
          {u"TM_WTAG"_s, 2, u"TM_SCHICHT"_s, 1, u"TM_SCHICHTVON"_s, QTime(0, 0), u"TM_SCHICHTBIS"_s, QTime(23, 59),
           u"TM_SOLLZEIT"_s, 8.0, u"TM_GLEIT1MAX"_s, 2.0},
          {u"TM_WTAG"_s, 5, u"TM_SCHICHT"_s, 1, u"TM_SCHICHTVON"_s, QTime(0, 0), u"TM_SCHICHTBIS"_s, QTime(23, 59),
           u"TM_SOLLZEIT"_s, 6.0, u"TM_PAUSPAUS1SCHWELL"_s, QTime(5, 0), u"TM_PAUSPAUS1DAUER"_s, 20}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int employee = addEmployee(addModel(c.model));
        // Must follow addModel for this case, because m_modelId names the model created last.
        for (const QVariantList& columns : c.dayModels)
            insert(u"TAGESMODELL"_s, QVariantList{u"TM_ID"_s, m_nextId++, u"WMOD_ID"_s, m_modelId} + columns);
        bookAll(employee, c.bookings, c.first);
        evaluate(employee, c.first, c.last);
        // Has to be taken before forget() removes these results; the pieces are compared with it
        // afterwards.
        const QStringList whole = snapshot(employee, c.first, c.last);
        for (int days : {7, 1}) {
            SCOPED_TRACE(days == 1 ? "day by day" : "week by week");
            forget(employee);
            evaluateInPieces(employee, c.first, c.last, days);
            // Joined to one text, so that a failure prints the lines of the days next to each
            // other.
            EXPECT_EQ(snapshot(employee, c.first, c.last).join(u'\n').toStdString(), whole.join(u'\n').toStdString());
        }
    }
}

// Rounding can move a booking to another date than the one it was made on. The shift must then be
// filed by its rounded times, and the day it left must look like a day without bookings.
TEST_F(AbrechenlaufPeriods, RoundingAcrossMidnightFilesTheShiftUnderOneDay)
{
    // Come and go rounded to 5 minutes all day: a come at 23:58 becomes 00:00 of the next
    // day, a go at 00:02 becomes 00:00 of its own day.
    const QVariantList rounded = target(8) + QVariantList{u"WMOD_RDWERT"_s, 5, u"WMOD_RDBEG"_s, QTime(0, 0),
                                                          u"WMOD_RDEND"_s, QTime(23, 59, 59)};
    struct Case { const char* name; const char* bookings; const char* day1; const char* day2; const char* components; };
    // 23:58 to 06:02 becomes 00:00 to 06:00, 360 minutes on day 2, and day 1 keeps neither begin
    // nor end and owes 480. 18:00 to 00:02 becomes 18:00 to midnight, 360 minutes on day 1, and
    // day 2 has no remaining minute and owes its 480.
    const Case cases[] = {
        {"a come rounded past midnight works on the next day", "23:58 kommt | +1 06:02 geht",
         "ist=0 soll=480 ps=0 nacht=0 gleit=-480 ue=0 sa=0 so=0 ft=0 null-null",
         "ist=360 soll=480 ps=0 nacht=0 gleit=-120 ue=0 sa=0 so=0 ft=0 00:00:00-06:00:00",
         "06.03 00:00-06:00 06:00:00 la0 st1"},
        {"a go rounded back to midnight ends the first day", "18:00 kommt | +1 00:02 geht",
         "ist=360 soll=480 ps=0 nacht=0 gleit=-120 ue=0 sa=0 so=0 ft=0 18:00:00-23:59:59",
         "ist=0 soll=480 ps=0 nacht=0 gleit=-480 ue=0 sa=0 so=0 ft=0 null-null",
         "05.03 18:00-06.03 00:00 06:00:00 la0 st1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int employee = addEmployee(addModel(rounded));
        bookAll(employee, c.bookings);
        evaluate(employee, kDay, kDay.addDays(1));
        EXPECT_EQ(day(employee, kDay).toStdString(), std::string(c.day1));
        EXPECT_EQ(day(employee, kDay.addDays(1)).toStdString(), std::string(c.day2));
        EXPECT_EQ(components(employee), std::string(c.components));
    }
}

// Clock ranges of the model have to be applied to both calendar days that a shift touches, not
// just to the day of the come.
TEST_F(Abrechenlauf, FixedBreaksAndNightWindowsCountTheirMinutesOnBothDaysOfAShift)
{
    struct Case { const char* name; QVariantList model; const char* day1; const char* day2; };
    // The break 23:30-00:30 gives each day its own 30 minutes, 240 - 30 = 210. The break
    // 02:00-02:45 and the night from 00:00 lie wholly on day 2, so day 1 keeps its 240 minutes
    // with neither break nor night.
    const Case cases[] = {
        {"a fixed break over midnight", target(0) + fixedBreak(QTime(23, 30), QTime(0, 30)),
         "ist=210 soll=0 ps=30 nacht=0 gleit=210 ue=0 sa=0 so=0 ft=0 20:00:00-23:59:59",
         "ist=210 soll=0 ps=30 nacht=0 gleit=210 ue=0 sa=0 so=0 ft=0 00:00:00-04:00:00"},
        {"a fixed break on the second day", target(0) + fixedBreak(QTime(2, 0), QTime(2, 45)),
         "ist=240 soll=0 ps=0 nacht=0 gleit=240 ue=0 sa=0 so=0 ft=0 20:00:00-23:59:59",
         "ist=195 soll=0 ps=45 nacht=0 gleit=195 ue=0 sa=0 so=0 ft=0 00:00:00-04:00:00"},
        {"a night window after midnight", target(0) + night(QTime(0, 0), QTime(6, 0)),
         "ist=240 soll=0 ps=0 nacht=0 gleit=240 ue=0 sa=0 so=0 ft=0 20:00:00-23:59:59",
         "ist=240 soll=0 ps=0 nacht=240 gleit=240 ue=0 sa=0 so=0 ft=0 00:00:00-04:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int employee = addEmployee(addModel(c.model));
        bookAll(employee, "20:00 kommt | +1 04:00 geht");
        evaluate(employee, kDay, kDay.addDays(1));
        EXPECT_EQ(day(employee, kDay).toStdString(), std::string(c.day1));
        EXPECT_EQ(day(employee, kDay.addDays(1)).toStdString(), std::string(c.day2));
    }
}

// ---------------------------------------------------------------------------------------------
// All or nothing per employee

class AbrechenlaufFailures : public Abrechenlauf
{
protected:
    // Everything an evaluation writes for the employee, and the monthly sums.
    QList<QVariantList> stored(int employee)
    {
        // All columns of the calendar rows, so that a change to a column no other test looks at is
        // noticed too. The fixed order of the rows makes two results comparable with ==.
        QList<QVariantList> all = rows(u"SELECT * FROM MIKAL WHERE MIKAL_MAID = ? ORDER BY MIKAL_DATE"_s, {employee});
        all += rows(u"SELECT DATUM, BEGIN_ZEIT, ENDE_ZEIT, ZEIT, LAID, STATUS FROM ZBKOMP WHERE MAID = ? "
                    "ORDER BY BEGIN_ZEIT"_s, {employee});
        // The monthly sums follow from the calendar rows and have to be rolled back with them.
        all += rows(u"SELECT JAHR, MONAT, GLEITZEIT, GLEITZEIT_KUMULIERT FROM TW_MONATSSUMME WHERE MITARBEITERID = ? "
                    "ORDER BY JAHR, MONAT"_s, {employee});
        // The evaluation also notes its last run with the employee. After a failure these two
        // columns must still hold the values of the last successful run.
        all += rows(u"SELECT MA_LASTRE, MA_LASTREDAT FROM MITARBEITER WHERE MA_ID = ?"_s, {employee});
        return all;
    }
    // Makes every insert of a component of the employee that begins at `begin` fail.
    void failComponentAt(int employee, const QDateTime& begin)
    {
        // The trigger refers to this exception, so it has to be created first. Both names are
        // fixed, so this function can be used once per database.
        exec(u"CREATE EXCEPTION E_TEST_KOMPONENTE 'Komponente abgelehnt'"_s);
        // Raises the exception for one employee and one begin, while other employees and other
        // components are stored as usual. The failure thus comes in the middle of a run and not
        // with its first statement.
        exec(u"CREATE TRIGGER T_TEST_KOMPONENTE FOR ZBKOMP BEFORE INSERT AS BEGIN "
             "IF (NEW.MAID = %1 AND NEW.BEGIN_ZEIT = '%2') THEN EXCEPTION E_TEST_KOMPONENTE; END"_s
                 .arg(employee)
                 .arg(begin.toString(u"yyyy-MM-dd HH:mm:ss"_s)));
        // Drops statements cached by earlier evaluations, so that the next insert is prepared when
        // the trigger already exists.
        t.data->Sql.ClearStatementCache();
    }
};

TEST_F(AbrechenlaufFailures, AFailingStatementLeavesTheEmployeeExactlyAsBefore)
{
    const int employee = addEmployee(addModel(target(8)));
    // Two days with one shift each, so that one can change while the component of the other fails.
    bookAll(employee, "08:00 kommt | 12:25 inPause | 12:55 ausPause | 16:49 geht | +1 08:00 kommt | +1 16:00 geht");
    TZeitmodell model(t.data->Sql);
    TAbrechenlauf run(*t.data, model);
    // A successful run first: the state to be kept should contain real results, not an empty
    // calendar.
    ASSERT_TRUE(EvaluateEmployee(*t.data, run, employee, kDay, kDay.addDays(1)));
    const QList<QVariantList> before = stored(employee);

    // A corrected booking, and the second shift's component can no longer be stored.
    exec(u"UPDATE ZEITBU SET ZS_BUTIME = ? WHERE ZS_MAID = ? AND ZS_BUTIME = ?"_s,
         {QDateTime(kDay, QTime(16, 56)), employee, QDateTime(kDay, QTime(16, 49))});
    // The later go would raise day 1 from 499 to 506 minutes, and the failure concerns day 2. If
    // anything of day 1 stayed after the rollback, stored() would differ from `before`.
    failComponentAt(employee, QDateTime(kDay.addDays(1), QTime(8, 0)));
    t.msgs.clear();
    // A failure is reported through the return value and the text of the database through
    // WriteError(), not through an exception that leaves the function.
    EXPECT_FALSE(EvaluateEmployee(*t.data, run, employee, kDay, kDay.addDays(1)));
    EXPECT_TRUE(run.WriteError().contains(u"Komponente abgelehnt"_s)) << run.WriteError().toStdString();
    EXPECT_EQ(stored(employee), before);
    EXPECT_TRUE(t.data->TrDef.isActive()) << "the shared transaction is ready for the next employee";

    // The batch names the employee, goes on with the next one and tells a database failure.
    const int other = addEmployee(addModel(target(8)));
    // Another employee whose components the trigger lets pass, so the batch meets one failure and
    // one success.
    bookAll(other, "07:00 kommt | 15:00 geht");
    t.msgs.clear();
    // Employee 0 stands for all employees. One failure makes the batch as a whole return false,
    // although the other employee was evaluated.
    EXPECT_FALSE(run.RunBatch(0, kDay, kDay.addDays(1)));
    EXPECT_TRUE(run.DatabaseFailed());
    EXPECT_EQ(stored(employee), before);
    // The rollback for the failing employee must not reach the results of this one.
    EXPECT_EQ(day(other, kDay).toStdString(), "ist=480 soll=480 ps=0 nacht=0 gleit=0 ue=0 sa=0 so=0 ft=0 07:00:00-15:00:00");
    // ASSERT, because the next check reads errors()[0]. Exactly one message also means that the
    // failure is not reported twice.
    ASSERT_EQ(t.msgs.errors().size(), 1) << t.msgs.texts().join(u'\n').toStdString();
    EXPECT_TRUE(t.msgs.errors()[0].contains(u"Die Abrechnung von Krause %1 ist fehlgeschlagen"_s.arg(employee)))
        << t.msgs.errors()[0].toStdString();
}

// The run computes the monthly sums in its own way, the triggers compute them row by row. Both
// must agree, or the next change to a calendar row would shift the sums.
TEST_F(AbrechenlaufFailures, TheMonthlySumsAreThoseThePerRowTriggersGive)
{
    // Three months with days of every sign, then every calendar row touched again with the
    // triggers recomputing after each row, as any other writer of the calendar does.
    const int employee = addEmployee(addModel(target(8)));
    // Counted from 27 February: 540 - 480 = +60 on that day, 420 - 480 = -60 on the 28th and 720 -
    // 480 = +240 on 28 March. The remaining working days without bookings add their negative
    // targets.
    bookAll(employee, "08:00 kommt | 17:00 geht | +1 08:00 kommt | +1 15:00 geht | +30 06:00 kommt | +30 18:00 geht",
            QDate(2024, 2, 27));
    // February gets a row with a correction of 45 before the run, so the sums are also compared
    // for a month whose row already exists and is not just created.
    exec(u"INSERT INTO TW_MONATSSUMME (ID, MITARBEITERID, JAHR, MONAT, GLEITZEIT_KORREKTUR) VALUES (990001, ?, 2024, 2, 45)"_s,
         {employee});
    // Covers February to April, so the cumulated sums have to carry over two changes of month.
    evaluate(employee, QDate(2024, 2, 1), QDate(2024, 4, 30));
    const auto sums = [&] {
        return rows(u"SELECT JAHR, MONAT, GLEITZEIT, GLEITZEIT_KUMULIERT FROM TW_MONATSSUMME WHERE MITARBEITERID = ? "
                    "ORDER BY JAHR, MONAT"_s, {employee});
    };
    const QList<QVariantList> deferred = sums();
    // Two empty lists would be equal, and the comparison below would prove nothing.
    ASSERT_FALSE(deferred.isEmpty());
    // Sets the value to itself: the days do not change, but the update touches each row of the
    // employee and has the triggers compute the sums again.
    exec(u"UPDATE MIKAL SET MIKAL_GLEIT = MIKAL_GLEIT WHERE MIKAL_MAID = ?"_s, {employee});
    EXPECT_EQ(sums(), deferred);

    // A year created from scratch: the same sums as rows inserted one by one with the triggers.
    const int fresh = addEmployee(addModel(target(8)));
    // The calendar of a year is created in one call here; `byRow` below gets the same 365 days
    // through single inserts as the reference.
    t.data->CreateYearCalendar(fresh, 2026);
    const QList<QVariantList> created = rows(
        u"SELECT MONAT, GLEITZEIT, GLEITZEIT_KUMULIERT FROM TW_MONATSSUMME WHERE MITARBEITERID = ? ORDER BY MONAT"_s, {fresh});
    const int byRow = addEmployee(addModel(target(8)));
    // Ends when the date leaves 2026. The inserts name no balance, so the rows start with the
    // defaults of the table.
    for (QDate d(2026, 1, 1); d.year() == 2026; d = d.addDays(1))
        exec(u"INSERT INTO MIKAL (MIKAL_DATE, MIKAL_MONAT, MIKAL_JAHR, MIKAL_STATUS, MIKAL_MAID) VALUES (?, ?, 2026, 0, ?)"_s,
             {d, d.month(), byRow});
    // One sum for each month, also for months without a single booking.
    EXPECT_EQ(created.size(), 12);
    EXPECT_EQ(rows(u"SELECT MONAT, GLEITZEIT, GLEITZEIT_KUMULIERT FROM TW_MONATSSUMME WHERE MITARBEITERID = ? ORDER BY MONAT"_s,
                   {byRow}),
              created);
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM MIKAL WHERE MIKAL_MAID = ?"_s, {fresh}).value(0).value(0).toInt(), 365);
}

TEST_F(Abrechenlauf, ADayCreatedAfterThePeriodIsNeverWritten)
{
    // Rounding carries the go from 23:58 to 00:00 of the next day: the shift reaches a day
    // outside the period.
    const int employee = addEmployee(addModel(target(8) + QVariantList{u"WMOD_RDWERT"_s, 5, u"WMOD_RDBEG"_s, QTime(22, 0),
                                                                         u"WMOD_RDEND"_s, QTime(23, 59, 59)}));
    bookAll(employee, "20:00 kommt | 23:58 geht");
    // The first run is needed for its side effect: the row of the next day must exist before it
    // can be marked.
    evaluate(employee, kDay, kDay);   // creates the calendar year
    const QDate next = kDay.addDays(1);
    // Values that an evaluation of an unbooked working day would replace: it would set the target
    // to 480, the balance to -480 and begin and end to null.
    exec(u"UPDATE MIKAL SET MIKAL_IST = 77, MIKAL_SOLL = 66, MIKAL_GLEIT = 11, MIKAL_BEG = '09:09:00', "
         "MIKAL_END = '10:10:00' WHERE MIKAL_MAID = ? AND MIKAL_DATE = ?"_s,
         {employee, next});
    // A component on the day after the period, put there by hand. A run that deletes one day too
    // many would remove it.
    insert(u"ZBKOMP"_s, {u"ID"_s, 900001, u"MAID"_s, employee, u"DATUM"_s, next, u"BEGIN_ZEIT"_s,
                         QDateTime(next, QTime(9, 0)), u"ENDE_ZEIT"_s, QDateTime(next, QTime(10, 0)), u"ZEIT"_s,
                         QTime(1, 0), u"LAID"_s, 0, u"STATUS"_s, 1});

    evaluate(employee, kDay, kDay);
    // The rounded go of 00:00 counts up to midnight, 240 minutes instead of 238, and still belongs
    // to the first day.
    EXPECT_EQ(day(employee, kDay).toStdString(),
              "ist=240 soll=480 ps=0 nacht=0 gleit=-240 ue=0 sa=0 so=0 ft=0 20:00:00-23:59:59");
    EXPECT_EQ(day(employee, next).toStdString(),
              "ist=77 soll=66 ps=0 nacht=0 gleit=11 ue=0 sa=0 so=0 ft=0 09:09:00-10:10:00");
    // The new component reaches the next date with its end, but the one stored under that date
    // stays next to it.
    EXPECT_EQ(components(employee), "05.03 20:00-06.03 00:00 04:00:00 la0 st1 | 06.03 09:00-10:00 01:00:00 la0 st1");
}

// ---------------------------------------------------------------------------------------------
// Flexitime and approved overtime

TEST_F(Abrechenlauf, TheDifferenceGoesToOvertimeWhenApprovedElseToFlexitime)
{
    struct Case
    {
        const char* name;
        // Columns added to the model with the target of 8 hours. A missing column means no limit,
        // which is not the same as a limit of 0.
        QVariantList limits;
        bool approved;
        // With a come at 08:00 and a target of 480 minutes, 16:00 is exactly the target, 17:30 is
        // +90 and 19:20 is +200.
        QTime go;                   // come is 08:00, target 8 hours
        int overtime, flexitime;
    };
    // Limits are in hours: overtime counts from 30 minutes on and is capped at 120.
    const QVariantList ue{u"WMOD_MIN_UE"_s, 0.5, u"WMOD_MAX_UE"_s, 2.0};
    // The same for flexitime, from 30 minutes on and capped at 60.
    const QVariantList glz{u"WMOD_MIN_GLZ"_s, 0.5, u"WMOD_MAX_GLZ"_s, 1.0};
    // An approval sends a plus to overtime, while a minus stays flexitime. A plus below the
    // threshold is dropped, not moved to the other account: +20 gives 0 and 0. The threshold
    // itself counts, so with 15 minutes +15 stays and +14 goes. What exceeds a cap is lost too,
    // +200 becomes 120 with flexitime 0. Caps do not touch a minus, so -90 remains -90.
    const Case cases[] = {
        {"approved +20: below the threshold", ue, true, QTime(16, 20), 0, 0},
        {"approved +90", ue, true, QTime(17, 30), 90, 0},
        {"approved +200: capped at 2 hours", ue, true, QTime(19, 20), 120, 0},
        {"approved -60: flexitime", ue, true, QTime(15, 0), 0, -60},
        {"approved, exactly the target", ue, true, QTime(16, 0), 0, 0},
        {"approved, no cap set", {u"WMOD_MIN_UE"_s, 0.5}, true, QTime(19, 20), 200, 0},
        {"approved, threshold 15 minutes: +15 stays", {u"WMOD_MIN_UE"_s, 0.25}, true, QTime(16, 15), 15, 0},
        {"approved, threshold 15 minutes: +14 goes", {u"WMOD_MIN_UE"_s, 0.25}, true, QTime(16, 14), 0, 0},
        {"not approved, no limits: +200", ue, false, QTime(19, 20), 0, 200},
        {"not approved, no limits: -60", {}, false, QTime(15, 0), 0, -60},
        {"flexitime +20: below the threshold", glz, false, QTime(16, 20), 0, 0},
        {"flexitime +90: capped at 1 hour", glz, false, QTime(17, 30), 0, 60},
        {"flexitime -90 is never capped", glz, false, QTime(14, 30), 0, -90},
        {"flexitime cap 0 removes every plus", {u"WMOD_MAX_GLZ"_s, 0.0}, false, QTime(17, 30), 0, 0},
        {"approved days use the overtime limits, not the flexitime ones", ue + glz, true, QTime(17, 30), 90, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int employee = addEmployee(addModel(target(8) + c.limits));
        bookAll(employee, "08:00 kommt");
        // Kind 2 is the go. It is booked by itself because its time comes from the case.
        book(employee, kDay, c.go, 2);
        // An approval of another day changes nothing.
        approveOvertime(employee, kDay.addDays(1), kDay.addDays(3));
        // The approval ends on kDay, so this also shows that the last day of an approved range is
        // included.
        if (c.approved)
            approveOvertime(employee, kDay.addDays(-2), kDay);
        evaluate(employee, kDay, kDay);
        const QVariantList r = rows(u"SELECT MIKAL_UEBERST, MIKAL_GLEIT FROM MIKAL WHERE MIKAL_MAID = ? AND MIKAL_DATE = ?"_s,
                                    {employee, kDay})
                                   .value(0);
        EXPECT_EQ(r.value(0).toInt(), c.overtime);
        EXPECT_EQ(r.value(1).toInt(), c.flexitime);
    }
}

// ---------------------------------------------------------------------------------------------
// Wage type, order, cost centre and cost unit of the components

TEST_F(Abrechenlauf, ComponentsCarryWageTypeOrderAndCostAssignment)
{
    // An employee with wage type 12 as standard and a cost centre and cost unit of his own, which
    // fill in components that have no wage type.
    const QVariantList standard{u"MA_STANDARDLOHNARTID"_s, 12, u"KOSTENSTELLE"_s, u"K100"_s, u"KOSTENTRAEGER"_s, u"T200"_s};
    // The same cost assignment without the standard wage type, to show that it is not filled in by
    // itself.
    const QVariantList costsOnly{u"KOSTENSTELLE"_s, u"K100"_s, u"KOSTENTRAEGER"_s, u"T200"_s};
    // The cost centre chosen for the employee counts, by its short name, before the free
    // text of older versions.
    insert(u"KOSTENST"_s, {u"KST_ID"_s, 777, u"KST_BEZ"_s, u"K300"_s});
    // Points to the cost centre 777 inserted above. K300 then replaces the K100 that `standard`
    // still carries, while the cost unit T200 stays.
    const QVariantList chosen = standard + QVariantList{u"KST_NR"_s, 777};
    // Kinds in pairs of begin and end: 1 and 2 are come and go, 3 and 4 a break, 5 and 6 a wage
    // type, 7 and 8 an order. `more` holds further columns of the booking.
    struct Booking { QTime time; int kind; QVariantList more; };
    struct Case { const char* name; QVariantList employee; QList<Booking> bookings; const char* expected; };
    // An order without a wage type but with its own K9 and T9. Whether these survive depends on
    // the standard wage type of the employee.
    const QVariantList order{u"ZS_LAID"_s, 0, u"ZS_AUFTRAG"_s, u"A-7"_s, u"ZS_KST"_s, u"K9"_s, u"ZS_KTR"_s, u"T9"_s};
    // Wage type 7 with the same K9 and T9; here they stay, because nothing has to be filled in.
    const QVariantList wage{u"ZS_LAID"_s, 7, u"ZS_KST"_s, u"K9"_s, u"ZS_KTR"_s, u"T9"_s};
    // The wage type decides over the costs. If it is 0 and a standard exists, the component gets
    // 12 together with K100 and T200, even where the order brought K9 and T9; the order number
    // stays. Without a standard it keeps wage type 0 and the costs of the booking. An order begin
    // can open the shift in place of a come. After a break the order goes on, and its end at 13:00
    // then neither splits the work nor clears the order.
    const QList<Case> cases = {
        {"plain shift with the standard wage type", standard, {{QTime(8, 0), 1, {}}, {QTime(16, 30), 2, {}}},
         "05.03 08:00-16:30 08:30:00 la12 kst=K100 ktr=T200 st1"},
        {"the chosen cost centre", chosen, {{QTime(8, 0), 1, {}}, {QTime(16, 30), 2, {}}},
         "05.03 08:00-16:30 08:30:00 la12 kst=K300 ktr=T200 st1"},
        {"an order with wage type 0 falls back to the standard wage type", standard,
         {{QTime(8, 0), 1, {}}, {QTime(10, 0), 7, order}, {QTime(12, 0), 8, {}}, {QTime(16, 0), 2, {}}},
         "05.03 08:00-10:00 02:00:00 la12 kst=K100 ktr=T200 st1 | 05.03 10:00-12:00 02:00:00 la12 au=A-7 kst=K100 "
         "ktr=T200 st1 | 05.03 12:00-16:00 04:00:00 la12 kst=K100 ktr=T200 st1"},
        {"an order begin as the first booking", standard, {{QTime(8, 0), 7, order}, {QTime(12, 0), 2, {}}},
         "05.03 08:00-12:00 04:00:00 la12 au=A-7 kst=K100 ktr=T200 st1"},
        {"a wage type of its own keeps its cost assignment", standard,
         {{QTime(8, 0), 1, {}}, {QTime(10, 0), 5, wage}, {QTime(12, 0), 6, {}}, {QTime(16, 0), 2, {}}},
         "05.03 08:00-10:00 02:00:00 la12 kst=K100 ktr=T200 st1 | 05.03 10:00-12:00 02:00:00 la7 kst=K9 ktr=T9 st1"
         " | 05.03 12:00-16:00 04:00:00 la12 kst=K100 ktr=T200 st1"},
        {"a break is wage type 0 without texts", standard,
         {{QTime(8, 0), 1, {}}, {QTime(12, 0), 3, {}}, {QTime(12, 30), 4, {}}, {QTime(16, 0), 2, {}}},
         "05.03 08:00-12:00 04:00:00 la12 kst=K100 ktr=T200 st1 | 05.03 12:00-12:30 00:30:00 la0 st2"
         " | 05.03 12:30-16:00 03:30:00 la12 kst=K100 ktr=T200 st1"},
        {"without standard wage type nothing is filled in", costsOnly,
         {{QTime(8, 0), 1, {}}, {QTime(10, 0), 7, order}, {QTime(12, 0), 2, {}}},
         "05.03 08:00-10:00 02:00:00 la0 st1 | 05.03 10:00-12:00 02:00:00 la0 au=A-7 kst=K9 ktr=T9 st1"},
        {"an order end after a break changes nothing", standard,
         {{QTime(8, 0), 7, order}, {QTime(12, 0), 3, {}}, {QTime(12, 30), 4, {}}, {QTime(13, 0), 8, {}},
          {QTime(16, 0), 2, {}}},
         "05.03 08:00-12:00 04:00:00 la12 au=A-7 kst=K100 ktr=T200 st1 | 05.03 12:00-12:30 00:30:00 la0 st2"
         " | 05.03 12:30-16:00 03:30:00 la12 au=A-7 kst=K100 ktr=T200 st1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int employee = addEmployee(addModel(target(8)), c.employee);
        // The bookings go in one by one, as the text form of bookAll has no place for further
        // columns.
        for (const Booking& b : c.bookings)
            book(employee, kDay, b.time, b.kind, b.more);
        evaluate(employee, kDay, kDay);
        EXPECT_EQ(components(employee), std::string(c.expected));
    }
}

// ---------------------------------------------------------------------------------------------
// Re-runs

TEST_F(Abrechenlauf, EvaluatingAgainReplacesTheComponentsOfThePeriod)
{
    const int employee = addEmployee(addModel(target(8)));
    bookAll(employee, "08:00 kommt | 12:00 inPause | 12:30 ausPause | 16:30 geht | +1 08:00 kommt | +1 16:00 geht");
    evaluate(employee, kDay, kDay.addDays(1));
    // Kept as the reference, since a second run on the same bookings must neither double nor
    // change the components.
    const std::string first = components(employee);
    const std::string firstDay = day(employee, kDay).toStdString();
    // Work, break and work on the first day and one piece of work on the second. Four here makes
    // sure that the later comparison with two components really shows a removal.
    ASSERT_EQ(componentList(employee).size(), 4);

    evaluate(employee, kDay, kDay.addDays(1));
    EXPECT_EQ(components(employee), first);
    EXPECT_EQ(day(employee, kDay).toStdString(), firstDay);

    // After a correction only the new components are there.
    exec(u"DELETE FROM ZEITBU WHERE ZS_MAID = ? AND ZS_ART IN (3, 4)"_s, {employee});
    // Without the break bookings the first day shrinks from three components to one. The break
    // component of the earlier run must not be left behind.
    evaluate(employee, kDay, kDay.addDays(1));
    EXPECT_EQ(components(employee),
              "05.03 08:00-16:30 08:30:00 la0 st1 | 06.03 08:00-16:00 08:00:00 la0 st1");

    // Evaluating one day leaves the components of the other day of the earlier run.
    evaluate(employee, kDay.addDays(1), kDay.addDays(1));
    // Deleting old components is limited to the days of the period, so the one of 5 March survives
    // a run over 6 March.
    EXPECT_EQ(components(employee),
              "05.03 08:00-16:30 08:30:00 la0 st1 | 06.03 08:00-16:00 08:00:00 la0 st1");
}

TEST_F(Abrechenlauf, ActualTotalTextSumsTheDays)
{
    struct Case { const char* name; const char* bookings; int days; const char* expected; };
    // The total covers the period and not one day: 510 + 485 = 995 minutes are 16:35. Hours have
    // no leading zero, minutes have two digits, so 65 minutes read 1:05 and none 0:00.
    const Case cases[] = {
        {"two days", "08:00 kommt | 16:30 geht | +1 08:00 kommt | +1 16:05 geht", 2, "16:35"},
        {"minutes below ten with two digits", "08:00 kommt | 09:05 geht", 1, "1:05"},
        {"nothing booked", "", 1, "0:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int employee = addEmployee(addModel(target(8)));
        bookAll(employee, c.bookings);
        QString text;
        // The fourth argument is an optional output of evaluate() that receives the total as text.
        evaluate(employee, kDay, kDay.addDays(c.days - 1), &text);
        EXPECT_EQ(text.toStdString(), std::string(c.expected));
    }
}

// ---------------------------------------------------------------------------------------------
// Batch

TEST_F(Abrechenlauf, RunBatchForEveryEmployeeIncludesLeavers)
{
    const QString model = addModel(target(8));
    const int active = addEmployee(model);
    // Marked as having left. A batch over all employees must still evaluate this one, as the
    // bookings of the period are there.
    const int leaver = addEmployee(model, {u"MA_AUSGESCHIE"_s, 1});
    bookAll(active, "08:00 kommt | 16:30 geht");
    bookAll(leaver, "07:00 kommt | 15:00 geht");

    TZeitmodell zm(t.data->Sql);
    TAbrechenlauf run(*t.data, zm);
    EXPECT_TRUE(run.RunBatch(0, kDay, kDay));
    EXPECT_EQ(day(active, kDay).toStdString(), "ist=510 soll=480 ps=0 nacht=0 gleit=30 ue=0 sa=0 so=0 ft=0 08:00:00-16:30:00");
    EXPECT_EQ(day(leaver, kDay).toStdString(), "ist=480 soll=480 ps=0 nacht=0 gleit=0 ue=0 sa=0 so=0 ft=0 07:00:00-15:00:00");
    EXPECT_EQ(components(active), "05.03 08:00-16:30 08:30:00 la0 st1");
    EXPECT_EQ(components(leaver), "05.03 07:00-15:00 08:00:00 la0 st1");
    // A batch without problems says nothing, neither information nor error.
    EXPECT_TRUE(t.msgs.entries().isEmpty()) << t.msgs.texts().join(u'\n').toStdString();
}

TEST_F(Abrechenlauf, RunBatchFailsForMissingEmployeesAndBookingErrorsButStillEvaluates)
{
    const QString model = addModel(target(8));
    const int good = addEmployee(model);
    bookAll(good, "08:00 kommt | 16:30 geht");
    const int faulty = addEmployee(model);
    // The shift itself is complete, just the end of break has no start. This is a booking error,
    // not a reason to leave the day out.
    bookAll(faulty, "08:00 kommt | 12:00 ausPause | 16:00 geht");   // end of break without start

    TZeitmodell zm(t.data->Sql);
    TAbrechenlauf run(*t.data, zm);
    // The sound employee goes first, which shows that BookingErrors() is false before the faulty
    // one sets it with the same run object.
    EXPECT_TRUE(run.RunBatch(good, kDay, kDay));
    EXPECT_FALSE(run.BookingErrors());

    EXPECT_FALSE(run.RunBatch(faulty, kDay, kDay));
    EXPECT_TRUE(run.BookingErrors());
    // The stray end of break takes nothing off: 08:00 to 16:00 counts with its full 480 minutes
    // and as a single component.
    EXPECT_EQ(day(faulty, kDay).toStdString(), "ist=480 soll=480 ps=0 nacht=0 gleit=0 ue=0 sa=0 so=0 ft=0 08:00:00-16:00:00");
    EXPECT_EQ(components(faulty), "05.03 08:00-16:00 08:00:00 la0 st1");

    EXPECT_FALSE(run.RunBatch(999999, kDay, kDay));
    // An unknown employee makes the batch fail, but callers have to be able to tell this from a
    // failing database.
    EXPECT_FALSE(run.DatabaseFailed());
    EXPECT_EQ(t.msgs.errors(), QStringList{u"Den Mitarbeiter 999999 gibt es nicht."_s});
    t.msgs.clear();

    // Every employee: the faulty one fails the batch, the good one is evaluated all the same.
    exec(u"UPDATE MIKAL SET MIKAL_IST = 999 WHERE MIKAL_DATE = ?"_s, {kDay});
    // The 999 set before marks the day rows of both employees, so the expected values prove that
    // this batch has written them anew.
    EXPECT_FALSE(run.RunBatch(0, kDay, kDay));
    EXPECT_EQ(day(good, kDay).toStdString(), "ist=510 soll=480 ps=0 nacht=0 gleit=30 ue=0 sa=0 so=0 ft=0 08:00:00-16:30:00");
    EXPECT_EQ(day(faulty, kDay).toStdString(), "ist=480 soll=480 ps=0 nacht=0 gleit=0 ue=0 sa=0 so=0 ft=0 08:00:00-16:00:00");
    EXPECT_TRUE(t.msgs.entries().isEmpty()) << t.msgs.texts().join(u'\n').toStdString();
}

// No employee was added, so a batch over all finds nobody. This counts as a failure and is told by
// the return value alone, without a message.
TEST_F(Abrechenlauf, RunBatchWithoutAnyEmployeeFails)
{
    TZeitmodell zm(t.data->Sql);
    TAbrechenlauf run(*t.data, zm);
    EXPECT_FALSE(run.RunBatch(0, kDay, kDay));
    EXPECT_TRUE(t.msgs.entries().isEmpty()) << t.msgs.texts().join(u'\n').toStdString();
}

TEST_F(Abrechenlauf, RunBatchGeneratesAYearWithoutHolidaysOrFailsNamingIt)
{
    // `state` is what the base data hold for the federal state, `newYear` the expected row of 1
    // January, and `said` the kind of the single message.
    struct Case { const char* name; QVariant state; bool ok; const char* newYear; MsgKind said; };
    // With a state the holidays of the year are generated during the batch: 1 January loses its
    // target, and the message is information. Without one they cannot be generated: the batch
    // fails with an error, but the days are evaluated all the same and 1 January owes 480 like a
    // normal Friday.
    const Case cases[] = {
        {"the state the holiday window used", 12, true,
         "ist=0 soll=0 ps=0 nacht=0 gleit=0 ue=0 sa=0 so=0 ft=0 null-null", MsgKind::Information},
        {"no state stored", QVariant(), false,
         "ist=0 soll=480 ps=0 nacht=0 gleit=-480 ue=0 sa=0 so=0 ft=0 null-null", MsgKind::Error},
    };
    const QDate newYear(2027, 1, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case leaves generated holidays for 2027. They have to go, or the second case
        // would find them and succeed.
        exec(u"DELETE FROM FEIERTAG WHERE JAHR = 2027"_s);
        exec(u"DELETE FROM BASIS"_s);
        exec(u"INSERT INTO BASIS (BID, BUNDESLAND) VALUES (1, ?)"_s, {c.state});
        const int employee = addEmployee(addModel(target(8)));
        t.msgs.clear();

        TZeitmodell zm(t.data->Sql);
        TAbrechenlauf run(*t.data, zm);
        run.SetToday(newYear.addDays(30));  // the days have passed: they owe their target
        EXPECT_EQ(run.RunBatch(employee, newYear, newYear.addDays(3)), c.ok);
        EXPECT_FALSE(run.DatabaseFailed());
        EXPECT_EQ(day(employee, newYear).toStdString(), std::string(c.newYear));
        // An ordinary working day in both cases, which shows that the generated holidays take the
        // target off their own dates and not off the whole period.
        EXPECT_EQ(day(employee, newYear.addDays(3)).toStdString(),   // Monday
                  "ist=0 soll=480 ps=0 nacht=0 gleit=-480 ue=0 sa=0 so=0 ft=0 null-null");
        // ASSERT, because the lines below read the first entry. One message for the year is
        // enough, although the period has four days in it.
        ASSERT_EQ(t.msgs.entries().size(), 1) << t.msgs.texts().join(u'\n').toStdString();
        EXPECT_EQ(t.msgs.entries().first().kind, c.said);
        EXPECT_TRUE(t.msgs.entries().first().text.contains(u"Die Feiertage des Jahres 2027"_s));

        // A second batch of the same run object still fails while the year has no holidays.
        EXPECT_EQ(run.RunBatch(employee, newYear, newYear), c.ok);
    }
}

// The evaluation run driven by day models (each day's target, breaks, lump sums and limits
// from the day model recognised at its first begin, empty fields as the week model's), lump
// sums without a threshold, and what the batch reports about time models that cannot work
// as the clerk meant them.

#include "tests/support/abrechenlauffixture.h"

using namespace evaluation_fixture;
using namespace testing_support;
using namespace Qt::Literals::StringLiterals;

namespace {

// 4 March 2024 really is a Monday, which the tests depend on: a day model for weekday 1 applies to
// this date, weekday 2 to the 5th, and the expected component texts begin with 04.03 and 05.03.
const QDate kMonday(2024, 3, 4);

// Week-model column that switches the day models on.
const QVariantList kWithDayModels{u"WMOD_ISTAG"_s, 1};

// Day-model columns: the model of `weekday` (1 = Monday) recognised from `from` to `to`.
QVariantList dayModel(int weekday, int shift, QTime from, QTime to, double targetHours)
{
    // Column names and values alternate in one flat list, so the helpers below can be joined with
    // + to add further columns to the same row. Leaving a helper out leaves its columns out of the
    // insert.
    return {u"TM_WTAG"_s, weekday, u"TM_SCHICHT"_s, shift, u"TM_SCHICHTVON"_s, from, u"TM_SCHICHTBIS"_s, to,
            u"TM_SOLLZEIT"_s, targetHours};
}
QVariantList allDay(int weekday, double targetHours)
{
    // The end carries seconds so that the window reaches the last second of the day; whenever the
    // first begin falls, it lies inside. Tests that are not about recognition use this.
    return dayModel(weekday, 1, QTime(0, 0), QTime(23, 59, 59), targetHours);
}
QVariantList dayFixedBreak(QTime from, QTime to) { return {u"TM_FIXPAUSE1VON"_s, from, u"TM_FIXPAUSE1BIS"_s, to}; }
QVariantList dayLumpSum(const QVariant& threshold, const QVariant& minutes)
{
    // A null QVariant writes an empty field, which differs from entering 0. An empty threshold
    // with 20 minutes is a lump sum from the first minute on, while both fields empty leave the
    // week model's breaks in force.
    return {u"TM_PAUSPAUS1SCHWELL"_s, threshold, u"TM_PAUSPAUS1DAUER"_s, minutes};
}
QVariantList dayCaps(const QVariant& flexitimeHours, const QVariant& overtimeHours)
{
    // Caps are entered in hours but show up in the results in minutes: a flexitime cap of 0.5
    // limits gleit to 30. A null QVariant means an empty cap, 0.0 a cap of its own that lets no
    // plus through.
    return {u"TM_GLEIT1MAX"_s, flexitimeHours, u"TM_UEBERSTMAX"_s, overtimeHours};
}

// One employee with a model of his own, his bookings and the expected outcome. The number of
// entries in days also fixes the evaluated period, so bookings may lie beyond it: with one entry
// only Monday is evaluated, even if Tuesday is booked.
struct ModelCase
{
    const char* name;
    QVariantList week;
    QList<QVariantList> dayModels;
    const char* bookings;                // days counted from Monday
    QList<const char*> days;             // the calendar from Monday on, one entry per day of the period
    const char* components = nullptr;    // nullptr: not looked at
    bool overtimeApproved = false;       // for the whole period
};

// Adds day models to the fixture and runs tables of cases through it: build model and employee,
// book, approve if wanted, evaluate, then compare the day rows and components as text.
class AbrechenlaufModelle : public Abrechenlauf
{
protected:
    QString addModelWithDays(const QVariantList& week, const QList<QVariantList>& dayModels)
    {
        // The week model has to be there first, because the rows inserted below carry m_modelId as
        // their link to it. The name is returned since employees are assigned to a model by name.
        const QString name = addModel(week);
        for (const QVariantList& columns : dayModels)
            insert(u"TAGESMODELL"_s, QVariantList{u"TM_ID"_s, m_nextId++, u"WMOD_ID"_s, m_modelId} + columns);
        return name;
    }

    void runAll(std::initializer_list<ModelCase> cases)
    {
        // Each case creates a week model and an employee of its own, so rows left by earlier cases
        // do not affect its expectations. The EXPECT macros let the remaining cases run after a
        // failure, and the trace names the failing one.
        for (const ModelCase& c : cases) {
            SCOPED_TRACE(c.name);
            const int employee = addEmployee(addModelWithDays(c.week, c.dayModels));
            bookAll(employee, c.bookings, kMonday);
            // Both ends of the period count: two entries in days give Monday to Tuesday. The list
            // must not be empty, or the period would end before it begins.
            const QDate last = kMonday.addDays(c.days.size() - 1);
            // The approval has to be in place before evaluate, since it decides whether the
            // surplus is expected as ue or as gleit.
            if (c.overtimeApproved)
                approveOvertime(employee, kMonday, last);
            evaluate(employee, kMonday, last);
            for (qsizetype i = 0; i < c.days.size(); ++i)
                EXPECT_EQ(day(employee, kMonday.addDays(i)).toStdString(), std::string(c.days[i])) << "day " << i + 1;
            // An empty string still compares and demands that there are no components; only
            // nullptr skips the check.
            if (c.components) {
                EXPECT_EQ(components(employee), std::string(c.components));
            }
        }
    }
};

// ---------------------------------------------------------------------------------------------
// Breaks of the day model in force

TEST_F(AbrechenlaufModelle, TheFixedBreakIsTheOneOfTheDayModelRecognisedAtTheFirstBegin)
{
    // The week model's break from 14:00 to 14:30 differs from both day models' breaks, so the
    // components show which of the three models was used.
    const QVariantList week = kWithDayModels + target(8) + fixedBreak(QTime(14, 0), QTime(14, 30));
    // The two windows meet at 12:00 without overlapping, the second starting one second later, so
    // a begin matches at most one of them. Begins before 04:00 match neither, which the case with
    // the come at 03:00 uses.
    const QList<QVariantList> earlyAndLate{
        dayModel(1, 1, QTime(4, 0), QTime(12, 0), 8) + dayFixedBreak(QTime(9, 0), QTime(9, 15)),
        dayModel(1, 2, QTime(12, 0, 1), QTime(23, 59, 59), 8) + dayFixedBreak(QTime(18, 0), QTime(18, 30))};
    // The night shift shows that each calendar day takes its own model. Monday has 20:00 to
    // midnight, 240 minutes, less the 15 break minutes before midnight: 225 against 7.5 hours
    // (450). Tuesday has 240 less the 15 after midnight, again 225, but against the week model's
    // 480. The second half of the break still comes from Monday's model; the week model's break
    // from 01:00 to 01:30 is not taken, although the shift covers it.
    runAll({
        {"Monday's day model has its own break; Tuesday has none and takes the week model's",
         kWithDayModels + target(8) + fixedBreak(QTime(12, 0), QTime(12, 45)),
         {allDay(1, 8) + dayFixedBreak(QTime(12, 0), QTime(12, 30))},
         "08:00 kommt | 16:30 geht | +1 08:00 kommt | +1 16:30 geht",
         {"ist=480 soll=480 ps=30 nacht=0 gleit=0 ue=0 sa=0 so=0 ft=0 08:00:00-16:30:00",
          "ist=465 soll=480 ps=45 nacht=0 gleit=-15 ue=0 sa=0 so=0 ft=0 08:00:00-16:30:00"},
         "04.03 08:00-12:00 04:00:00 la0 st1 | 04.03 12:00-12:30 00:30:00 la0 st2 | 04.03 12:30-16:30 04:00:00 la0 st1"
         " | 05.03 08:00-12:00 04:00:00 la0 st1 | 05.03 12:00-12:45 00:45:00 la0 st2"
         " | 05.03 12:45-16:30 03:45:00 la0 st1"},
        {"a late shift: the late break only, not the week model's", week, earlyAndLate, "13:00 kommt | 21:30 geht",
         {"ist=480 soll=480 ps=30 nacht=0 gleit=0 ue=0 sa=0 so=0 ft=0 13:00:00-21:30:00"},
         "04.03 13:00-18:00 05:00:00 la0 st1 | 04.03 18:00-18:30 00:30:00 la0 st2 | 04.03 18:30-21:30 03:00:00 la0 st1"},
        {"an early shift: the early break", week, earlyAndLate, "05:00 kommt | 11:00 geht",
         {"ist=345 soll=480 ps=15 nacht=0 gleit=-135 ue=0 sa=0 so=0 ft=0 05:00:00-11:00:00"},
         "04.03 05:00-09:00 04:00:00 la0 st1 | 04.03 09:00-09:15 00:15:00 la0 st2 | 04.03 09:15-11:00 01:45:00 la0 st1"},
        {"a come before every window: the week model's break, not the early one it passes", week, earlyAndLate,
         "03:00 kommt | 15:00 geht",
         {"ist=690 soll=480 ps=30 nacht=0 gleit=210 ue=0 sa=0 so=0 ft=0 03:00:00-15:00:00"},
         "04.03 03:00-14:00 11:00:00 la0 st1 | 04.03 14:00-14:30 00:30:00 la0 st2 | 04.03 14:30-15:00 00:30:00 la0 st1"},
        {"a night shift's break over midnight is deducted on both days",
         kWithDayModels + target(8) + fixedBreak(QTime(1, 0), QTime(1, 30)),
         {dayModel(1, 1, QTime(18, 0), QTime(23, 59, 59), 7.5) + dayFixedBreak(QTime(23, 45), QTime(0, 15))},
         "20:00 kommt | +1 04:00 geht",
         {"ist=225 soll=450 ps=15 nacht=0 gleit=-225 ue=0 sa=0 so=0 ft=0 20:00:00-23:59:59",
          "ist=225 soll=480 ps=15 nacht=0 gleit=-255 ue=0 sa=0 so=0 ft=0 00:00:00-04:00:00"},
         "04.03 20:00-23:45 03:45:00 la0 st1 | 04.03 23:45-05.03 00:00 00:15:00 la0 st2"
         " | 05.03 00:00-00:15 00:15:00 la0 st2 | 05.03 00:15-04:00 03:45:00 la0 st1"},
        {"a day model's break with begin and end swapped is not deducted, nor the week model's",
         kWithDayModels + target(8) + fixedBreak(QTime(12, 0), QTime(12, 45)),
         {allDay(1, 8) + dayCaps(2.0, 2) + dayFixedBreak(QTime(12, 45), QTime(12, 0))}, "08:00 kommt | 16:30 geht",
         {"ist=510 soll=480 ps=0 nacht=0 gleit=30 ue=0 sa=0 so=0 ft=0 08:00:00-16:30:00"},
         "04.03 08:00-16:30 08:30:00 la0 st1"},
    });
}

// The day model's lump sum takes the place of the week model's steps instead of being added to
// them. Ten hours make the difference visible: 600 - 20 = 580, where the week model would have
// taken 30 + 15 and left 555.
TEST_F(AbrechenlaufModelle, LumpSumBreaksOfTheDayModelReplaceTheWeekModels)
{
    // The week model takes 30 minutes from 6 hours on and 15 more from 9 hours on.
    const QVariantList week = kWithDayModels + target(8) + lumpSums();
    // The flexitime cap of 2 hours lies above the largest surplus in this table, 580 - 480 = 100
    // minutes, so gleit shows the plain difference between work and target.
    const QVariantList monday = allDay(1, 8) + dayCaps(2.0, 2);
    // Below the week model's first threshold of 6 hours, so 5 hours of work already tell the two
    // models apart: 300 - 20 = 280 minutes here, no deduction at all under the week model.
    const QList<QVariantList> fromFourHours{monday + dayLumpSum(QTime(4, 0), 20)};
    // The duration is filled in and only the threshold is empty. That still counts as a lump sum
    // of the day model, so the week model's lump sums are replaced here as well.
    const QList<QVariantList> withoutThreshold{monday + dayLumpSum(QVariant(), 20)};
    // The threshold is compared with the work of the whole day: two shifts of 3 hours make 360
    // minutes, past the 4 hours, although neither shift reaches them alone. The 20 minutes are cut
    // once from the end of the last shift, 14:40 to 15:00, as a component with st3. A booked break
    // of 10 minutes counts instead of the lump sum, hence ps=10 and 240 - 10 = 230.
    runAll({
        {"5 hours reach the day model's threshold of 4 hours", week, fromFourHours, "08:00 kommt | 13:00 geht",
         {"ist=280 soll=480 ps=20 nacht=0 gleit=-200 ue=0 sa=0 so=0 ft=0 08:00:00-13:00:00"},
         "04.03 08:00-12:40 04:40:00 la0 st1 | 04.03 12:40-13:00 00:20:00 la0 st3"},
        {"10 hours lose only the day model's 20 minutes", week, fromFourHours, "08:00 kommt | 18:00 geht",
         {"ist=580 soll=480 ps=20 nacht=0 gleit=100 ue=0 sa=0 so=0 ft=0 08:00:00-18:00:00"}},
        {"3 hours stay below the threshold", week, fromFourHours, "08:00 kommt | 11:00 geht",
         {"ist=180 soll=480 ps=0 nacht=0 gleit=-300 ue=0 sa=0 so=0 ft=0 08:00:00-11:00:00"}},
        {"two shifts of 3 hours: the day's total reaches the threshold", week, fromFourHours,
         "07:00 kommt | 10:00 geht | 12:00 kommt | 15:00 geht",
         {"ist=340 soll=480 ps=20 nacht=0 gleit=-140 ue=0 sa=0 so=0 ft=0 07:00:00-15:00:00"},
         "04.03 07:00-10:00 03:00:00 la0 st1 | 04.03 12:00-14:40 02:40:00 la0 st1 | 04.03 14:40-15:00 00:20:00 la0 st3"},
        {"no threshold: one hour of work loses the lump sum, a day without work nothing", week, withoutThreshold,
         "08:00 kommt | 09:00 geht",
         {"ist=40 soll=480 ps=20 nacht=0 gleit=-440 ue=0 sa=0 so=0 ft=0 08:00:00-09:00:00",
          "ist=0 soll=480 ps=0 nacht=0 gleit=-480 ue=0 sa=0 so=0 ft=0 null-null"},
         "04.03 08:00-08:40 00:40:00 la0 st1 | 04.03 08:40-09:00 00:20:00 la0 st3"},
        {"no threshold: two shifts lose it once", week, withoutThreshold,
         "08:00 kommt | 10:00 geht | 13:00 kommt | 15:00 geht",
         {"ist=220 soll=480 ps=20 nacht=0 gleit=-260 ue=0 sa=0 so=0 ft=0 08:00:00-15:00:00"}},
        {"no threshold: a booked break keeps the lump sum away", week, withoutThreshold,
         "08:00 kommt | 10:00 inPause | 10:10 ausPause | 12:00 geht",
         {"ist=230 soll=480 ps=10 nacht=0 gleit=-250 ue=0 sa=0 so=0 ft=0 08:00:00-12:00:00"}},
    });
}

// The same rule on the week model alone, with day models not switched on, and its lower edge: the
// deduction never exceeds the work. From 20 minutes of work the lump sum of 30 takes 20, giving
// ist=0 and ps=20 and not a negative time; a come and go at the same moment gives ps=0.
TEST_F(AbrechenlaufModelle, AWeekModelsLumpSumWithoutThresholdAppliesFromTheFirstMinute)
{
    // The threshold is written explicitly as null, so the row holds an empty field whatever the
    // fixture would otherwise put there.
    const QVariantList week = target(8) + QVariantList{u"WMOD_PAUPAUS1SCHWELL"_s, QVariant(), u"WMOD_PAUPAUS1DAUER"_s, 30};
    runAll({
        {"one hour of work", week, {}, "08:00 kommt | 09:00 geht",
         {"ist=30 soll=480 ps=30 nacht=0 gleit=-450 ue=0 sa=0 so=0 ft=0 08:00:00-09:00:00"},
         "04.03 08:00-08:30 00:30:00 la0 st1 | 04.03 08:30-09:00 00:30:00 la0 st3"},
        {"a full day, and a day without work keeps its zero", week, {}, "08:00 kommt | 16:30 geht",
         {"ist=480 soll=480 ps=30 nacht=0 gleit=0 ue=0 sa=0 so=0 ft=0 08:00:00-16:30:00",
          "ist=0 soll=480 ps=0 nacht=0 gleit=-480 ue=0 sa=0 so=0 ft=0 null-null"}},
        {"a booked break instead", week, {}, "08:00 kommt | 12:00 inPause | 12:15 ausPause | 16:30 geht",
         {"ist=495 soll=480 ps=15 nacht=0 gleit=15 ue=0 sa=0 so=0 ft=0 08:00:00-16:30:00"}},
        {"less work than the lump sum: the work, not more", week, {}, "08:00 kommt | 08:20 geht",
         {"ist=0 soll=480 ps=20 nacht=0 gleit=-480 ue=0 sa=0 so=0 ft=0 08:00:00-08:20:00"}},
        {"come and go at once", week, {}, "08:00 kommt | 08:00 geht",
         {"ist=0 soll=480 ps=0 nacht=0 gleit=-480 ue=0 sa=0 so=0 ft=0 08:00:00-08:00:00"}},
    });
}

// Guards against values of one employee's day model staying behind for the next. The absent
// employee is evaluated alone first, and the batch over both must give him the same row.
TEST_F(AbrechenlaufModelle, AnEmployeesTargetDoesNotDependOnTheEmployeeEvaluatedBefore)
{
    // Monday's day model sets 6 hours; the week model 8. The second employee has no booking:
    // his Monday takes the first day model of the weekday all the same.
    const QString model = addModelWithDays(
        target(8) + QVariantList{u"WMOD_ISTAG"_s, 1},
        {{u"TM_WTAG"_s, 1, u"TM_SCHICHT"_s, 1, u"TM_SCHICHTVON"_s, QTime(0, 0), u"TM_SCHICHTBIS"_s, QTime(23, 59, 59),
          u"TM_SOLLZEIT"_s, 6.0, u"TM_GLEIT1MAX"_s, 0.5}});
    // Both employees share one model, so a difference between their targets could only come from
    // the evaluation, not from the data.
    const int worker = addEmployee(model);
    const int absent = addEmployee(model);
    bookAll(worker, "08:00 kommt | 16:00 geht", kMonday);
    evaluate(absent, kMonday, kMonday);
    // Kept as text before the batch runs, because the batch writes the same day again. The target
    // is 360, the day model's 6 hours, even though no begin was there to recognise it by.
    const std::string alone = day(absent, kMonday).toStdString();
    EXPECT_EQ(alone, "ist=0 soll=360 ps=0 nacht=0 gleit=-360 ue=0 sa=0 so=0 ft=0 null-null");

    // One time model object serves the whole batch and thus both employees; whatever it kept from
    // the worker's day would show up in the absent employee's row.
    TZeitmodell zm(t.data->Sql);
    TAbrechenlauf run(*t.data, zm);
    t.msgs.clear();
    EXPECT_TRUE(run.RunBatch(0, kMonday, kMonday));
    // Eight hours against a target of six are 120 minutes too many, but the day model's cap of 0.5
    // hours leaves gleit=30. The cap limits gleit only; ist stays at the full 480.
    EXPECT_EQ(day(worker, kMonday).toStdString(), "ist=480 soll=360 ps=0 nacht=0 gleit=30 ue=0 sa=0 so=0 ft=0 08:00:00-16:00:00");
    EXPECT_EQ(day(absent, kMonday).toStdString(), alone);
}

// ---------------------------------------------------------------------------------------------
// Flexitime and overtime caps: each day its own

TEST_F(AbrechenlaufModelle, EachDayIsCappedByItsOwnDayModelAnEmptyCapByTheWeekModels)
{
    // The week model's own caps: 1 hour of flexitime, 3 of overtime.
    const QVariantList week = kWithDayModels + target(8) + QVariantList{u"WMOD_MAX_GLZ"_s, 1.0, u"WMOD_MAX_UE"_s, 3.0};
    // 9:30 hours without a break are 570 minutes, 90 above the target. The amount is chosen
    // between the caps: 2 hours let all 90 through, the week model's 1 hour would leave 60, half
    // an hour leaves 30.
    const char* const plus90TwoDays = "08:00 kommt | 17:30 geht | +1 08:00 kommt | +1 17:30 geht";
    // The first two cases swap the caps between the days, so neither the first nor the last day's
    // cap can pass for both. The third books Tuesday but evaluates only Monday. A cap of 0 must
    // give gleit=0 where an empty one would give 60. With approved overtime the surplus goes to
    // ue, and what its cap cuts off does not return as gleit: on Tuesday 90 becomes ue=60 with
    // gleit=0.
    runAll({
        {"flexitime: Monday's two hours, Tuesday's half hour", week,
         {allDay(1, 8) + dayCaps(2.0, 2), allDay(2, 8) + dayCaps(0.5, 2)}, plus90TwoDays,
         {"ist=570 soll=480 ps=0 nacht=0 gleit=90 ue=0 sa=0 so=0 ft=0 08:00:00-17:30:00",
          "ist=570 soll=480 ps=0 nacht=0 gleit=30 ue=0 sa=0 so=0 ft=0 08:00:00-17:30:00"}},
        {"flexitime: Monday's half hour, Tuesday's two hours", week,
         {allDay(1, 8) + dayCaps(0.5, 2), allDay(2, 8) + dayCaps(2.0, 2)}, plus90TwoDays,
         {"ist=570 soll=480 ps=0 nacht=0 gleit=30 ue=0 sa=0 so=0 ft=0 08:00:00-17:30:00",
          "ist=570 soll=480 ps=0 nacht=0 gleit=90 ue=0 sa=0 so=0 ft=0 08:00:00-17:30:00"}},
        {"a shift on the day after the period does not choose the caps", week,
         {allDay(1, 8) + dayCaps(2.0, 2), allDay(2, 8) + dayCaps(0.5, 2)}, plus90TwoDays,
         {"ist=570 soll=480 ps=0 nacht=0 gleit=90 ue=0 sa=0 so=0 ft=0 08:00:00-17:30:00"}},
        {"an empty flexitime cap is the week model's, and never touches a minus", week,
         {allDay(1, 8) + dayCaps(QVariant(), 2), allDay(2, 8) + dayCaps(QVariant(), 2), allDay(3, 8)},
         "08:00 kommt | 16:30 geht | +1 08:00 kommt | +1 17:30 geht | +2 08:00 kommt | +2 15:00 geht",
         {"ist=510 soll=480 ps=0 nacht=0 gleit=30 ue=0 sa=0 so=0 ft=0 08:00:00-16:30:00",
          "ist=570 soll=480 ps=0 nacht=0 gleit=60 ue=0 sa=0 so=0 ft=0 08:00:00-17:30:00",
          "ist=420 soll=480 ps=0 nacht=0 gleit=-60 ue=0 sa=0 so=0 ft=0 08:00:00-15:00:00"}},
        {"a cap of 0 entered is a cap of its own", week, {allDay(1, 8) + dayCaps(0.0, 2)}, "08:00 kommt | 17:30 geht",
         {"ist=570 soll=480 ps=0 nacht=0 gleit=0 ue=0 sa=0 so=0 ft=0 08:00:00-17:30:00"}},
        {"approved overtime: Monday's two hours, Tuesday's one", week,
         {allDay(1, 8) + dayCaps(3.0, 2), allDay(2, 8) + dayCaps(3.0, 1)}, plus90TwoDays,
         {"ist=570 soll=480 ps=0 nacht=0 gleit=0 ue=90 sa=0 so=0 ft=0 08:00:00-17:30:00",
          "ist=570 soll=480 ps=0 nacht=0 gleit=0 ue=60 sa=0 so=0 ft=0 08:00:00-17:30:00"},
         nullptr, true},
        {"approved overtime: an empty overtime cap is the week model's", week,
         {allDay(1, 8) + dayCaps(3.0, QVariant())}, "08:00 kommt | 19:30 geht",
         {"ist=690 soll=480 ps=0 nacht=0 gleit=0 ue=180 sa=0 so=0 ft=0 08:00:00-19:30:00"}, nullptr, true},
    });
}

// ---------------------------------------------------------------------------------------------
// Each day its own model, whatever the period

TEST_F(AbrechenlaufModelle, GleitzeitInDecemberGivesTheSameDaysAsAMonthAndDayByDay)
{
    // Monday to Thursday 8 hours, Friday 6, every day model recognised from 00:00 to 23:59 and
    // leaving caps and breaks empty: the week model's lump sums (30 minutes from 6 hours, 15
    // more from 9) and its flexitime cap of 1 hour count.
    const QDate first(2024, 12, 1);
    // The month runs from Sunday the 1st to Tuesday the 31st, so it begins and ends inside a week
    // and contains weekends, which have no day model here.
    const QDate last(2024, 12, 31);
    // Both holidays fall on working days, a Wednesday and a Thursday. Their target drops to 0,
    // unlike Christmas Eve, which is left without bookings but keeps its 480 and so gives
    // gleit=-480.
    holiday(QDate(2024, 12, 25), u"1. Weihnachtstag"_s);
    holiday(QDate(2024, 12, 26), u"2. Weihnachtstag"_s);
    QList<QVariantList> gleitzeit;
    // Saturday and Sunday get no day model. The week model's target of 7 hours below matches none
    // of the day models, so a weekday that wrongly fell back to it would show soll=420 instead of
    // 480 or 360.
    for (int weekday = 1; weekday <= 5; ++weekday)
        gleitzeit << dayModel(weekday, 1, QTime(0, 0), QTime(23, 59), weekday == 5 ? 6.0 : 8.0);
    const int employee =
        addEmployee(addModelWithDays(kWithDayModels + target(7) + lumpSums() + QVariantList{u"WMOD_MAX_GLZ"_s, 1.0},
                                     gleitzeit));
    // Monday to Thursday 8:50 present (8:20 worked), Friday 7 hours (6:30), Thursday the 12th
    // 10 hours (9:15 worked, capped), nothing on Christmas Eve.
    for (QDate d = first; d <= last; d = d.addDays(1)) {
        // Qt counts weekdays from Monday = 1 to Sunday = 7, the same numbering the day models are
        // created with, so 6 and 7 are the weekend.
        const int weekday = d.dayOfWeek();
        if (weekday >= 6 || d == QDate(2024, 12, 24) || d == QDate(2024, 12, 25) || d == QDate(2024, 12, 26))
            continue;
        // Friday is asked first, but the 12th is a Thursday, so the two conditions never compete.
        // Worked through: 530 - 30 = 500 minutes on a normal day, 420 - 30 = 390 on a Friday, 600
        // - 30 - 15 = 555 on the 12th.
        const char* const shift = weekday == 5 ? "08:00 kommt | 15:00 geht"
                                  : d.day() == 12 ? "07:00 kommt | 17:00 geht"
                                                  : "08:00 kommt | 16:50 geht";
        // The shift texts carry no day offset; the date passed as base puts each on its own day.
        bookAll(employee, shift, d);
    }

    evaluate(employee, first, last);
    // The rows of the month run are copied here because the evaluations day by day further down
    // overwrite them. The entry at index n belongs to the date n days after the first.
    QStringList month;
    for (QDate d = first; d <= last; d = d.addDays(1))
        month << d.toString(u"dd.MM. "_s) + day(employee, d);
    // Samples worked out by hand, at least one for each kind of day: normal, Friday, weekend,
    // capped, unbooked and holiday. They pin the month run to known figures; the loop after them
    // only compares the two ways of evaluating with each other.
    const std::pair<QDate, const char*> expected[] = {
        {QDate(2024, 12, 2), "ist=500 soll=480 ps=30 nacht=0 gleit=20 ue=0 sa=0 so=0 ft=0 08:00:00-16:50:00"},
        {QDate(2024, 12, 5), "ist=500 soll=480 ps=30 nacht=0 gleit=20 ue=0 sa=0 so=0 ft=0 08:00:00-16:50:00"},
        {QDate(2024, 12, 6), "ist=390 soll=360 ps=30 nacht=0 gleit=30 ue=0 sa=0 so=0 ft=0 08:00:00-15:00:00"},
        {QDate(2024, 12, 7), "ist=0 soll=0 ps=0 nacht=0 gleit=0 ue=0 sa=0 so=0 ft=0 null-null"},
        {QDate(2024, 12, 12), "ist=555 soll=480 ps=45 nacht=0 gleit=60 ue=0 sa=0 so=0 ft=0 07:00:00-17:00:00"},
        {QDate(2024, 12, 24), "ist=0 soll=480 ps=0 nacht=0 gleit=-480 ue=0 sa=0 so=0 ft=0 null-null"},
        {QDate(2024, 12, 25), "ist=0 soll=0 ps=0 nacht=0 gleit=0 ue=0 sa=0 so=0 ft=0 null-null"},
        {QDate(2024, 12, 27), "ist=390 soll=360 ps=30 nacht=0 gleit=30 ue=0 sa=0 so=0 ft=0 08:00:00-15:00:00"},
        {QDate(2024, 12, 30), "ist=500 soll=480 ps=30 nacht=0 gleit=20 ue=0 sa=0 so=0 ft=0 08:00:00-16:50:00"},
    };
    // The date stands in front of both texts, so a failure names the day, and an index off by one
    // fails even where two days have equal figures.
    for (const auto& [date, text] : expected)
        EXPECT_EQ(month[first.daysTo(date)].toStdString(), date.toString(u"dd.MM. "_s).toStdString() + text);

    // Neighbouring days must not influence a result, so a period of one day has to reproduce the
    // row from the month run exactly, weekends and holidays included.
    for (QDate d = first; d <= last; d = d.addDays(1)) {
        evaluate(employee, d, d);
        EXPECT_EQ((d.toString(u"dd.MM. "_s) + day(employee, d)).toStdString(), month[first.daysTo(d)].toStdString())
            << "evaluated alone";
    }
}

// Without a window there is nothing to compare the begin with, so the day model holds for any
// begin on its weekday. Its target of 6 hours shows this: soll=360 in all four cases, where the
// week model would give 480.
TEST_F(AbrechenlaufModelle, ADayModelWithoutRecognitionWindowAppliesToItsWholeWeekday)
{
    // The week model's working window 06:00-20:00 stays in force for a day model without one.
    const QVariantList week = kWithDayModels + target(8) + window(QTime(6, 0), QTime(20, 0));
    // The two window columns are left out completely, which is why dayModel() is not used here: it
    // always writes them.
    const QVariantList mondayWithoutWindow{u"TM_WTAG"_s, 1, u"TM_SCHICHT"_s, 1, u"TM_SOLLZEIT"_s, 6.0};
    // Recognition window and working window are different things. A come at 05:00 still finds
    // Monday's model, yet its time counts only from 06:00, the week model's window, so 05:00 to
    // 13:00 gives 420 minutes and not 480. Without any booking the target remains and gleit is
    // -360.
    runAll({
        {"a day shift", week, {mondayWithoutWindow}, "08:00 kommt | 16:00 geht",
         {"ist=480 soll=360 ps=0 nacht=0 gleit=120 ue=0 sa=0 so=0 ft=0 08:00:00-16:00:00"},
         "04.03 08:00-16:00 08:00:00 la0 st1"},
        {"an early come, cut by the week's window", week, {mondayWithoutWindow}, "05:00 kommt | 13:00 geht",
         {"ist=420 soll=360 ps=0 nacht=0 gleit=60 ue=0 sa=0 so=0 ft=0 06:00:00-13:00:00"},
         "04.03 06:00-13:00 07:00:00 la0 st1"},
        {"a late come in the evening", week, {mondayWithoutWindow}, "18:00 kommt | 19:30 geht",
         {"ist=90 soll=360 ps=0 nacht=0 gleit=-270 ue=0 sa=0 so=0 ft=0 18:00:00-19:30:00"},
         "04.03 18:00-19:30 01:30:00 la0 st1"},
        {"no booking", week, {mondayWithoutWindow}, "",
         {"ist=0 soll=360 ps=0 nacht=0 gleit=-360 ue=0 sa=0 so=0 ft=0 null-null"}, ""},
    });
}

TEST_F(AbrechenlaufModelle, EmptyBreakFieldsOfADayModelKeepTheWeekModelsBreaks)
{
    // The flexitime cap is raised to 2 hours so that the 10-hour day shows its full surplus: 600 -
    // 30 - 15 = 555, which is 75 above the target.
    const QVariantList week = kWithDayModels + target(8) + lumpSums() + QVariantList{u"WMOD_MAX_GLZ"_s, 2.0};
    // Empty is tested in two ways: columns not written at all, and lump sum fields written as
    // null. In both the week model's breaks stay, lump sums in one case and a fixed break in the
    // other. This is the counterpart to an empty threshold with a duration filled in, which does
    // replace them.
    runAll({
        {"8:30 present: 8:00 worked and the week model's 30 minutes; 10 hours: both lump sums", week, {allDay(1, 8), allDay(2, 8)},
         "08:00 kommt | 16:30 geht | +1 08:00 kommt | +1 18:00 geht",
         {"ist=480 soll=480 ps=30 nacht=0 gleit=0 ue=0 sa=0 so=0 ft=0 08:00:00-16:30:00",
          "ist=555 soll=480 ps=45 nacht=0 gleit=75 ue=0 sa=0 so=0 ft=0 08:00:00-18:00:00"}},
        {"the week model's fixed break", kWithDayModels + target(8) + fixedBreak(QTime(12, 0), QTime(12, 30)),
         {allDay(1, 8) + dayLumpSum(QVariant(), QVariant())}, "08:00 kommt | 16:30 geht",
         {"ist=480 soll=480 ps=30 nacht=0 gleit=0 ue=0 sa=0 so=0 ft=0 08:00:00-16:30:00"},
         "04.03 08:00-12:00 04:00:00 la0 st1 | 04.03 12:00-12:30 00:30:00 la0 st2 | 04.03 12:30-16:30 04:00:00 la0 st1"},
    });
}

// ---------------------------------------------------------------------------------------------
// Models that cannot work as meant: the batch warns with the employee's name and evaluates

struct ProblemCase
{
    // Shown as the trace of the case; the name of the model itself is made by the fixture or given
    // in modelName.
    const char* name;
    QVariantList week;                    // the employee's week model ...
    QList<QVariantList> dayModels;
    // nullptr and "" mean different things: nullptr builds a model from week and dayModels, while
    // "" assigns no model at all. With a name given, week and dayModels are not used.
    const char* modelName = nullptr;      // ... or this name in MA_WMOD instead
    // Compared in the order the batch reports them, and by contains, so each part may leave out
    // the rest of the sentence. Their number must match exactly.
    QStringList warnings = {};            // distinctive parts, %1 the name of the week model
    const char* monday = "";
    const char* components = "";
};

// Runs the batch over all employees instead of a single evaluation and sorts its messages by
// employee, since employees of earlier cases are still in the database and get their warnings
// again in each run.
class AbrechenlaufModelProblems : public AbrechenlaufModelle
{
protected:
    // The warnings of the batch about one employee, without the leading name.
    QStringList warningsAbout(int employee) const
    {
        // The colon belongs to the prefix: without it, employee 1 would also match the messages
        // about employee 12.
        const QString prefix = u"Krause %1: "_s.arg(employee);
        QStringList found;
        for (const ScriptedMessages::Entry& e : t.msgs.entries())
            if (e.kind == MsgKind::Warning && e.text.startsWith(prefix))
                found << e.text.mid(prefix.size());
        return found;
    }
    std::string joined(const QStringList& texts) const { return texts.join(u'\n').toStdString(); }

    bool runBatch(const QDate& date)
    {
        // Messages pile up over several runs; without clearing, the previous run's would be
        // counted again.
        t.msgs.clear();
        TZeitmodell model(t.data->Sql);
        TAbrechenlauf run(*t.data, model);
        const bool ok = run.RunBatch(0, date, date);
        // Checked apart from the return value, so that a false from RunBatch can be put down to
        // the evaluation and not to a failing database.
        EXPECT_FALSE(run.DatabaseFailed());
        return ok;
    }
};

// Warnings do not stop the run: it returns true, reports no errors, and writes the affected
// employee's day as well as that of a colleague with a sound model.
TEST_F(AbrechenlaufModelProblems, TheBatchWarnsAboutEveryModelThatCannotWorkAndEvaluatesAllTheSame)
{
    const int colleague = addEmployee(addModel(target(8)));
    // 510 minutes against 480 give gleit=30. The same row is expected after each case, so a broken
    // model of somebody else that leaks into this employee would be noticed.
    bookAll(colleague, "07:00 kommt | 15:30 geht", kMonday);
    const char* const colleagueDay = "ist=510 soll=480 ps=0 nacht=0 gleit=30 ue=0 sa=0 so=0 ft=0 07:00:00-15:30:00";

    // The booking from 05:00 to 13:00 is the same in all cases. In the first one 05:00 would lie
    // inside 22:00 to 06:00 if the window were read across midnight; the day model's target of 4
    // hours would then give soll=240, but 480 is expected. Without a valid week model the target
    // is 0 and no cap applies, so all 480 minutes appear as gleit.
    const ProblemCase cases[] = {
        {"a day model recognised across midnight is never recognised: the week model counts",
         kWithDayModels + target(8), {dayModel(1, 1, QTime(22, 0), QTime(6, 0), 4)}, nullptr,
         {u"Wochenmodell \"%1\", Tagesmodell Montag Schicht 1: Das Erkennungsfenster 22:00 - 06:00 endet vor seinem "
          "Beginn, das Tagesmodell wird nie erkannt."_s},
         "ist=480 soll=480 ps=0 nacht=0 gleit=0 ue=0 sa=0 so=0 ft=0 05:00:00-13:00:00",
         "04.03 05:00-13:00 08:00:00 la0 st1"},
        {"day models switched on but none there: the week model's own values", kWithDayModels + target(8)
             + fixedBreak(QTime(12, 0), QTime(12, 30)),
         {}, nullptr, {u"Wochenmodell \"%1\" rechnet mit Tagesmodellen, hat aber keine"_s},
         "ist=450 soll=480 ps=30 nacht=0 gleit=-30 ue=0 sa=0 so=0 ft=0 05:00:00-13:00:00",
         "04.03 05:00-12:00 07:00:00 la0 st1 | 04.03 12:00-12:30 00:30:00 la0 st2 | 04.03 12:30-13:00 00:30:00 la0 st1"},
        {"MA_WMOD names no model", {}, {}, "Gibt es nicht",
         {u"Das Wochenmodell \"Gibt es nicht\" gilt nicht für den ganzen Zeitraum 04.03.2024 - 04.03.2024"_s},
         "ist=480 soll=0 ps=0 nacht=0 gleit=480 ue=0 sa=0 so=0 ft=0 05:00:00-13:00:00",
         "04.03 05:00-13:00 08:00:00 la0 st1"},
        {"the model ended before the period", target(8) + QVariantList{u"WMOD_END"_s, QDate(2024, 3, 3)}, {}, nullptr,
         {u"Das Wochenmodell \"%1\" gilt nicht für den ganzen Zeitraum 04.03.2024 - 04.03.2024"_s},
         "ist=480 soll=0 ps=0 nacht=0 gleit=480 ue=0 sa=0 so=0 ft=0 05:00:00-13:00:00",
         "04.03 05:00-13:00 08:00:00 la0 st1"},
        {"no model at all", {}, {}, "", {u"Kein Wochenmodell zugeordnet"_s},
         "ist=480 soll=0 ps=0 nacht=0 gleit=480 ue=0 sa=0 so=0 ft=0 05:00:00-13:00:00",
         "04.03 05:00-13:00 08:00:00 la0 st1"},
        {"a week model's fixed break with begin and end swapped is not deducted",
         target(8) + fixedBreak(QTime(12, 45), QTime(12, 0)), {}, nullptr,
         {u"Wochenmodell \"%1\": Die feste Pause 12:45 - 12:00 endet vor ihrem Beginn und wird nicht abgezogen."_s},
         "ist=480 soll=480 ps=0 nacht=0 gleit=0 ue=0 sa=0 so=0 ft=0 05:00:00-13:00:00",
         "04.03 05:00-13:00 08:00:00 la0 st1"},
        {"a day model's swapped fixed break and a week model's one: both reported",
         kWithDayModels + target(8) + fixedBreak(QTime(12, 45), QTime(12, 0)),
         {allDay(1, 7) + dayCaps(2.0, 2) + dayFixedBreak(QTime(9, 15), QTime(9, 0))}, nullptr,
         {u"Wochenmodell \"%1\": Die feste Pause 12:45 - 12:00 endet vor ihrem Beginn"_s,
          u"Wochenmodell \"%1\", Tagesmodell Montag Schicht 1: Die feste Pause 09:15 - 09:00 endet vor ihrem Beginn"_s},
         "ist=480 soll=420 ps=0 nacht=0 gleit=60 ue=0 sa=0 so=0 ft=0 05:00:00-13:00:00",
         "04.03 05:00-13:00 08:00:00 la0 st1"},
    };
    for (const ProblemCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A null check and not a check for empty text, so that "" reaches addEmployee as the
        // missing assignment.
        const QString modelName =
            c.modelName ? QString::fromUtf8(c.modelName) : addModelWithDays(c.week, c.dayModels);
        const int employee = addEmployee(modelName);
        bookAll(employee, "05:00 kommt | 13:00 geht", kMonday);
        // A mark on the days written before shows that the batch wrote them again.
        exec(u"UPDATE MIKAL SET MIKAL_IST = 999 WHERE MIKAL_DATE = ?"_s, {kMonday});

        EXPECT_TRUE(runBatch(kMonday));
        EXPECT_TRUE(t.msgs.errors().isEmpty()) << joined(t.msgs.errors());
        const QStringList warnings = warningsAbout(employee);
        // ASSERT instead of EXPECT, because the loop indexes c.warnings by the position in
        // warnings and would run past its end if there were more. A mismatch ends the whole test,
        // not just this case.
        ASSERT_EQ(warnings.size(), c.warnings.size()) << joined(warnings);
        for (qsizetype i = 0; i < warnings.size(); ++i) {
            // Texts without %1 are left alone, since QString::arg prints a warning of its own when
            // it finds no place marker.
            const QString part = c.warnings[i].contains(u"%1"_s) ? c.warnings[i].arg(modelName) : c.warnings[i];
            EXPECT_TRUE(warnings[i].contains(part)) << warnings[i].toStdString() << "\nlacks\n" << part.toStdString();
        }
        EXPECT_EQ(day(employee, kMonday).toStdString(), std::string(c.monday));
        EXPECT_EQ(components(employee), std::string(c.components));
        EXPECT_TRUE(warningsAbout(colleague).isEmpty()) << joined(warningsAbout(colleague));
        EXPECT_EQ(day(colleague, kMonday).toStdString(), colleagueDay);
    }
}

// Bookings whose employee is gone make the batch return false with one error per such employee,
// but the others are still evaluated. Outside the evaluated period they are no problem: the second
// case books only the Sunday before and expects true and no message.
TEST_F(AbrechenlaufModelProblems, BookingsOfAnEmployeeThatNoLongerExistsFailTheBatchButNobodyElse)
{
    // ok is the expected return value of the batch; %1 in errors stands for the number of the
    // employee that does not exist.
    struct Case { const char* name; const char* orphanBookings; bool ok; QStringList errors; };
    const Case cases[] = {
        {"bookings in the period", "08:00 kommt | 12:00 inPause | 12:30 ausPause | 16:00 geht", false,
         {u"4 Buchungen des nicht mehr vorhandenen Mitarbeiters %1 wurden nicht ausgewertet."_s}},
        {"bookings only on the day before", "-1 08:00 kommt | -1 16:00 geht", true, {}},
    };
    const QString model = addModel(target(8) + fixedBreak(QTime(12, 0), QTime(12, 30)));
    const int first = addEmployee(model);
    bookAll(first, "07:00 kommt | 15:30 geht", kMonday);
    // Raised before each use, so the cases work with 900001 and 900002, numbers that addEmployee
    // was not asked to create and that should stay clear of the ones it gives out.
    int orphan = 900000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new employee per case, whose day has not been evaluated before, next to the first one,
        // whose row from the previous run gets the mark below.
        const int second = addEmployee(model);
        bookAll(second, "06:00 kommt | 14:00 geht", kMonday);
        ++orphan;
        bookAll(orphan, c.orphanBookings, kMonday);
        exec(u"UPDATE MIKAL SET MIKAL_IST = 999 WHERE MIKAL_DATE = ?"_s, {kMonday});

        EXPECT_EQ(runBatch(kMonday), c.ok);
        QStringList expected;
        for (const QString& e : c.errors)
            expected << e.arg(orphan);
        EXPECT_EQ(t.msgs.errors(), expected);
        // texts() holds the messages of every kind, so comparing it with the same list also rules
        // out warnings and notes about the orphan or anyone else.
        EXPECT_EQ(t.msgs.texts(), expected) << "a message besides the errors";
        EXPECT_EQ(day(first, kMonday).toStdString(),
                  "ist=480 soll=480 ps=30 nacht=0 gleit=0 ue=0 sa=0 so=0 ft=0 07:00:00-15:30:00");
        EXPECT_EQ(day(second, kMonday).toStdString(),
                  "ist=450 soll=480 ps=30 nacht=0 gleit=-30 ue=0 sa=0 so=0 ft=0 06:00:00-14:00:00");
        EXPECT_EQ(components(second), "04.03 06:00-12:00 06:00:00 la0 st1 | 04.03 12:00-12:30 00:30:00 la0 st2"
                                      " | 04.03 12:30-14:00 01:30:00 la0 st1");
        // No day row and no components may be written for the missing employee, even though his
        // four bookings would form a complete working day.
        EXPECT_EQ(day(orphan, kMonday).toStdString(), "0 rows");
        EXPECT_EQ(components(orphan), "");
        // The next case reports only its own orphan.
        exec(u"DELETE FROM ZEITBU WHERE ZS_MAID = ?"_s, {orphan});
    }
}

} // namespace

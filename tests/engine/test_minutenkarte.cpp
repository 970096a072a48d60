// The minute map of one shift on its own: which slots a marking reaches (across midnight,
// seconds ignored, never up to the map's last slot), what it does to wage types and texts,
// the night window, fixed breaks, breaks at the edges of the presence, counting and
// clearing.
//
// Slot ranges are written as "hh:mm-hh:mm" of day 1, with "+1 " in front of a time on day 2;
// several ranges are separated by ", " and the end is the first minute after the range.

#include "database/timevalue.h"
#include "engine/minutenkarte.h"

#include <QDate>
#include <QStringList>
#include <QTime>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Day 1 of every map here; times written with "+1" fall on 6 March.
const QDate kDay(2024, 3, 5);
// These are bits, so one slot can carry several of them, for example P | B for a break within the
// presence.
constexpr std::uint8_t P = TMinutenKarte::kPresent, B = TMinutenKarte::kBreak, N = TMinutenKarte::kNight;

// A moment: day offset from kDay (0 = day 1) and a time of day.
TimeMs on(int day, int h, int m, int s = 0) { return tv::fromDateAndTime(kDay.addDays(day), QTime(h, m, s)); }
TimeMs at(int h, int m, int s = 0) { return on(0, h, m, s); }
// A time of day without a date, for night windows and fixed breaks, which the map itself applies
// to both of its days. Markings of a shift take at() or on() instead, which carry the date.
TimeMs clockTime(int h, int m) { return tv::fromHM(h, m); }

// Slot 1680 becomes "+1 04:00": 1680 / 1440 = 1 day, and the remaining 240 minutes are 4 hours.
QString slotText(int slot)
{
    const QString time = u"%1:%2"_s.arg((slot % 1440) / 60, 2, 10, QLatin1Char('0')).arg(slot % 60, 2, 10, QLatin1Char('0'));
    return slot >= 1440 ? u"+%1 "_s.arg(slot / 1440) + time : time;
}

// The ranges of slots that have all bits of `bits`.
QString ranges(const TMinutenKarte& map, std::uint8_t bits)
{
    QStringList out;
    int start = -1;
    // The loop runs one step past the last slot, where nothing counts as set, so that a range
    // still open at the end of the map is closed and written. The index is checked before Flags()
    // is called, so that extra step never reads the map. With slots 480 to 509 set, start is 480
    // and the step at 510 writes "08:00-08:30".
    for (int i = 0; i <= TMinutenKarte::kSlots; ++i) {
        // Every requested bit has to be set: P | N finds only slots that are both present and
        // night.
        const bool on = i < TMinutenKarte::kSlots && (map.Flags(i) & bits) == bits;
        if (on && start < 0)
            start = i;
        if (!on && start >= 0) {
            out << slotText(start) + u'-' + slotText(i);
            start = -1;
        }
    }
    return out.join(u", "_s);
}

void present(TMinutenKarte& map, TimeMs a, TimeMs z, int wageType = 0)
{
    // With false the wage type is written to the slots, even when it is 0. The empty texts leave
    // the slots' texts alone.
    map.MarkMinutes(P, false, wageType, a, z, QString(), QString(), QString());
}
void pause(TMinutenKarte& map, TimeMs a, TimeMs z)
{
    // With true the wage type already on the slots stays, so a break does not wipe what the
    // presence under it has set.
    map.MarkMinutes(B, true, 0, a, z, QString(), QString(), QString());
}

TMinutenKarte freshMap()
{
    TMinutenKarte map;
    map.SetBase(at(20, 0));   // a shift base late on day 1: the map still starts at its midnight
    return map;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Slots and marking

TEST(MinutenKarte, SlotsCountFromMidnightOfTheShiftsFirstDay)
{
    const TMinutenKarte map = freshMap();
    EXPECT_EQ(map.SlotOf(at(0, 0)), 0);
    // 20 * 60 = 1200; the 45 seconds are dropped, not rounded.
    EXPECT_EQ(map.SlotOf(at(20, 0, 45)), 1200);
    EXPECT_EQ(map.SlotOf(at(23, 59, 59)), 1439);
    EXPECT_EQ(map.SlotOf(on(1, 0, 0)), 1440);
    // Day 2 continues the count: 1440 + 4 * 60 = 1680.
    EXPECT_EQ(map.SlotOf(on(1, 4, 0)), 1680);
    // The last minute of day 2, 2 * 1440 - 1.
    EXPECT_EQ(map.SlotOf(on(1, 23, 59, 30)), 2879);
}

// The end minute is not marked itself. From 08:00:59 to 08:02:01 the slots are 480 and 482, so 480
// and 481 are marked, although little more than one minute has passed. An end one hour before the
// start gives 60 minutes counted forward from the start. A marking that reaches too far is dropped
// as a whole, not shortened: 23:00 to 24:00 on day 2 marks nothing, while an end at 23:59:59 still
// marks everything up to 23:58.
TEST(MinutenKarte, MarkMinutesCoversWholeMinutesFromStartToEnd)
{
    struct Case { const char* name; TimeMs a, z; const char* expected; };
    const Case cases[] = {
        {"a day shift", at(8, 0), at(16, 30), "08:00-16:30"},
        {"across midnight", at(20, 0), on(1, 4, 0), "20:00-+1 04:00"},
        {"seconds ignored at both ends", at(8, 0, 59), at(8, 2, 1), "08:00-08:02"},
        {"start and end in the same minute: nothing", at(8, 0, 10), at(8, 0, 50), ""},
        {"end before start: the count is taken as positive", at(10, 0), at(9, 0), "10:00-11:00"},
        {"all of day 2", on(1, 0, 0), on(1, 23, 59), "+1 00:00-+1 23:59"},
        {"up to the slot before the last one", at(0, 0), on(1, 23, 59, 59), "00:00-+1 23:59"},
        {"reaching the last slot: nothing at all", at(0, 0), on(2, 0, 0), ""},
        {"the last hour of day 2 completely: nothing", on(1, 23, 0), on(2, 0, 0), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own map, since markings add up and would otherwise leak into the next
        // case.
        TMinutenKarte map = freshMap();
        present(map, c.a, c.z, 3);
        EXPECT_EQ(ranges(map, P).toStdString(), std::string(c.expected));
        EXPECT_EQ(ranges(map, B).toStdString(), "");
    }
}

TEST(MinutenKarte, MarkMinutesAddsFlagsToWhatIsThere)
{
    TMinutenKarte map = freshMap();
    present(map, at(8, 0), at(12, 0));
    pause(map, at(11, 0), at(13, 0));
    EXPECT_EQ(ranges(map, P).toStdString(), "08:00-12:00");
    EXPECT_EQ(ranges(map, B).toStdString(), "11:00-13:00");
    // Slots 11:00 to 12:00 carry both bits: the later marking adds its bit and does not replace
    // the one already there.
    EXPECT_EQ(ranges(map, P | B).toStdString(), "11:00-12:00");
}

// The markings build on each other, so their order matters: the first fills 08:00 to 12:00 and
// each later one changes a single hour of it. At 10:00 the wage type becomes 9 and the cost centre
// K2, while A-1 and T1 stay because those arguments were empty. The break passes wage type 99,
// which must not turn up in any slot.
TEST(MinutenKarte, WageTypeIsSetOrKeptAndTextsAreSetOnlyWhereGiven)
{
    TMinutenKarte map = freshMap();
    map.MarkMinutes(P, false, 7, at(8, 0), at(12, 0), u"A-1"_s, u"K1"_s, u"T1"_s);
    // A break over part of it keeps wage type and texts.
    map.MarkMinutes(B, true, 99, at(9, 0), at(10, 0), QString(), QString(), QString());
    // Another wage type and only a cost centre.
    map.MarkMinutes(P, false, 9, at(10, 0), at(11, 0), QString(), u"K2"_s, QString());
    // Wage type 0 is set like any other.
    map.MarkMinutes(P, false, 0, at(11, 0), at(12, 0), QString(), QString(), u"T3"_s);

    // The table holds the first and the last slot of each hour, so a marking that is one minute
    // too long or too short shows up. Slot 720 is the first one after everything marked.
    struct Expect { int slot; int wage; const char* order; const char* kst; const char* ktr; std::uint8_t flags; };
    const Expect expected[] = {
        {480, 7, "A-1", "K1", "T1", P},       // 08:00
        {539, 7, "A-1", "K1", "T1", P},       // 08:59
        {540, 7, "A-1", "K1", "T1", P | B},   // 09:00 in the break
        {599, 7, "A-1", "K1", "T1", P | B},   // 09:59 in the break
        {600, 9, "A-1", "K2", "T1", P},       // 10:00
        {659, 9, "A-1", "K2", "T1", P},       // 10:59
        {660, 0, "A-1", "K1", "T3", P},       // 11:00
        {719, 0, "A-1", "K1", "T3", P},       // 11:59
        {720, 0, "", "", "", 0},              // 12:00: untouched
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(slotText(e.slot).toStdString());
        EXPECT_EQ(map.Flags(e.slot), e.flags);
        EXPECT_EQ(map.WageType(e.slot), e.wage);
        EXPECT_EQ(map.TextsOf(e.slot).order.toStdString(), std::string(e.order));
        EXPECT_EQ(map.TextsOf(e.slot).costCentre.toStdString(), std::string(e.kst));
        EXPECT_EQ(map.TextsOf(e.slot).costUnit.toStdString(), std::string(e.ktr));
    }
}

// ---------------------------------------------------------------------------------------------
// Night window

TEST(MinutenKarte, NightIsMarkedOnTheWindowOfEveryDayOfTheMap)
{
    // nb and ne are the window as times of day, from and to the presence of the shift. A window
    // over midnight covers two pieces of each day: 22:00 to 06:00 makes 05:00 to 06:00 on day 1
    // night as well as 22:00 to 24:00 on day 2. Equal begin and end mean no night, not a full day.
    struct Case { const char* name; TimeMs nb, ne; TimeMs from, to; const char* night; };
    const Case cases[] = {
        {"22-06, shift over midnight", clockTime(22, 0), clockTime(6, 0), at(20, 0), on(1, 4, 0), "22:00-+1 04:00"},
        {"22-06, shift ending after 06:00 on day 2", clockTime(22, 0), clockTime(6, 0), at(21, 0), on(1, 7, 0),
         "22:00-+1 06:00"},
        {"22-06, early shift on day 1", clockTime(22, 0), clockTime(6, 0), at(5, 0), at(7, 0), "05:00-06:00"},
        {"22-06, day 2 after 22:00 is night too", clockTime(22, 0), clockTime(6, 0), on(1, 21, 0), on(1, 23, 0),
         "+1 22:00-+1 23:00"},
        {"22-06, day shift", clockTime(22, 0), clockTime(6, 0), at(8, 0), at(16, 0), ""},
        {"window within the day", clockTime(13, 0), clockTime(14, 0), at(12, 0), at(15, 0), "13:00-14:00"},
        {"a window not over midnight is night on day 2 as well", clockTime(0, 0), clockTime(6, 0), at(20, 0),
         on(1, 5, 0), "+1 00:00-+1 05:00"},
        {"a window not over midnight on both days", clockTime(0, 0), clockTime(6, 0), at(3, 0), on(1, 2, 0),
         "03:00-06:00, +1 00:00-+1 02:00"},
        {"begin equals end: no night", clockTime(22, 0), clockTime(22, 0), at(20, 0), on(1, 4, 0), ""},
        {"unset window (00:00-00:00): no night", 0, 0, at(0, 0), on(1, 4, 0), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMinutenKarte map = freshMap();
        // The night is read only where the shift is present, so the presence has to be there. What
        // the night bit does outside the shift is not part of the check.
        present(map, c.from, c.to);
        const QString presenceBefore = ranges(map, P);
        map.MarkNight(c.nb, c.ne);
        // Within the shift's slots the night bit is exactly the window.
        EXPECT_EQ(ranges(map, P | N).toStdString(), std::string(c.night));
        // Marking the night may add its own bit only; presence and breaks have to come out as they
        // were.
        EXPECT_EQ(ranges(map, P), presenceBefore);
        EXPECT_EQ(ranges(map, B).toStdString(), "");
    }
}

TEST(MinutenKarte, NightWindowSecondsDoNotMatter)
{
    TMinutenKarte map = freshMap();
    present(map, at(20, 0), on(1, 4, 0));
    // The values are milliseconds, so the window runs from 22:00:59 to 03:00:30. Both ends fall
    // back to their full minute.
    map.MarkNight(clockTime(22, 0) + 59'000, clockTime(3, 0) + 30'000);
    EXPECT_EQ(ranges(map, P | N).toStdString(), "22:00-+1 03:00");
}

// ---------------------------------------------------------------------------------------------
// Fixed breaks

TEST(MinutenKarte, FixedBreakMarksOnlyPresentSlotsOnEveryDayOfTheMap)
{
    // v and b are times of day. When b is earlier than v, the break is taken to run over midnight:
    // 23:30 to 00:30 lasts 60 minutes and is marked. 12:45 to 12:00 would last 1395 minutes, more
    // than half a day, and gives no break. For a shift starting at 00:10 on day 1, the break that
    // began the evening before still covers 00:10 to 00:30.
    struct Case { const char* name; TimeMs from, to; TimeMs v, b; const char* breaks; };
    const Case cases[] = {
        {"inside the presence", at(8, 0), at(16, 30), clockTime(12, 0), clockTime(12, 45), "12:00-12:45"},
        {"reaching before the come", at(8, 0), at(16, 30), clockTime(7, 0), clockTime(8, 30), "08:00-08:30"},
        {"after the go", at(8, 0), at(12, 0), clockTime(12, 0), clockTime(12, 45), ""},
        {"same begin and end", at(8, 0), at(16, 30), clockTime(12, 0), clockTime(12, 0), ""},
        {"begin and end swapped (longer than half a day): no break", at(8, 0), at(16, 30), clockTime(12, 45),
         clockTime(12, 0), ""},
        {"night shift: the break on day 2", at(20, 0), on(1, 4, 0), clockTime(2, 0), clockTime(2, 30),
         "+1 02:00-+1 02:30"},
        {"a break over midnight: its own length, on both days", at(20, 0), on(1, 4, 0), clockTime(23, 30),
         clockTime(0, 30), "23:30-+1 00:30"},
        {"a break over midnight reaching a day shift's early start", at(0, 10), at(8, 0), clockTime(23, 30),
         clockTime(0, 30), "00:10-00:30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMinutenKarte map = freshMap();
        // The presence has to be marked before the fixed break, because the break goes only onto
        // slots that are already present.
        present(map, c.from, c.to);
        const QString presenceBefore = ranges(map, P);
        map.MarkFixedBreak(c.v, c.b);
        // Reads the break bit alone, not together with presence, so a break minute outside the
        // shift would fail the case too.
        EXPECT_EQ(ranges(map, B).toStdString(), std::string(c.breaks));
        EXPECT_EQ(ranges(map, P), presenceBefore);
    }
}

// ---------------------------------------------------------------------------------------------
// Breaks at the edges of the presence

TEST(MinutenKarte, ExtendPresenceCountsBreaksAtTheEdgesAsPresence)
{
    // The marks of a case are applied in the order given, breaks and presence mixed.
    struct Mark { std::uint8_t flags; TimeMs a, z; };
    struct Case { const char* name; QList<Mark> marks; const char* presentAfter; };
    const QList<Case> cases = {
        {"break reaching into the first presence", {{B, at(7, 50), at(8, 10)}, {P, at(8, 0), at(16, 0)}},
         "07:50-16:00"},
        {"break reaching out of the last presence", {{P, at(8, 0), at(16, 0)}, {B, at(15, 50), at(16, 20)}},
         "08:00-16:20"},
        {"both edges", {{B, at(7, 30), at(8, 10)}, {P, at(8, 0), at(16, 0)}, {B, at(15, 50), at(16, 20)}},
         "07:30-16:20"},
        {"a break that does not touch the presence stays a break",
         {{B, at(7, 0), at(7, 30)}, {P, at(8, 0), at(16, 0)}, {B, at(16, 30), at(17, 0)}}, "08:00-16:00"},
        {"the walk stops at the first minute without break",
         {{B, at(7, 30), at(7, 40)}, {B, at(7, 50), at(8, 10)}, {P, at(8, 0), at(16, 0)}}, "07:50-16:00"},
        {"a break inside changes nothing", {{P, at(8, 0), at(16, 0)}, {B, at(12, 0), at(12, 30)}}, "08:00-16:00"},
        {"on day 2", {{P, at(20, 0), on(1, 4, 0)}, {B, on(1, 3, 50), on(1, 4, 30)}}, "20:00-+1 04:30"},
        {"nothing present: nothing happens", {{B, at(8, 0), at(9, 0)}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMinutenKarte map = freshMap();
        for (const Mark& m : c.marks)
            map.MarkMinutes(m.flags, m.flags == B, 0, m.a, m.z, QString(), QString(), QString());
        const QString breaksBefore = ranges(map, B);
        map.ExtendPresence();
        EXPECT_EQ(ranges(map, P).toStdString(), std::string(c.presentAfter));
        // The break bit stays on the added minutes, so they then carry presence and break
        // together.
        EXPECT_EQ(ranges(map, B), breaksBefore);
    }
}

// ---------------------------------------------------------------------------------------------
// Counting and clearing

TEST(MinutenKarte, CountSplitsPresentMinutesIntoWorkBreaksAndNight)
{
    TMinutenKarte map = freshMap();
    // Present from 20:00 to 04:00: 240 minutes on each of the two days.
    present(map, at(20, 0), on(1, 4, 0));
    pause(map, at(23, 0), at(23, 30));        // inside: break
    pause(map, on(1, 5, 0), on(1, 6, 0));     // outside the presence: counts nothing
    map.MarkNight(clockTime(22, 0), clockTime(6, 0));

    // The end slot is not counted, so 0 to 1440 and 1440 to 2880 split the map at midnight without
    // counting a minute twice.
    const auto one = map.Count(0, 1440);
    // 240 present minutes on day 1 less the 30 of the break.
    EXPECT_EQ(one.work, 210);
    EXPECT_EQ(one.breaks, 30);
    // 22:00 to 24:00 is 120 minutes, less the 30 in the break.
    EXPECT_EQ(one.night, 90);   // a night minute in a break is a break minute
    const auto two = map.Count(1440, 2880);
    // All 240 minutes from midnight to 04:00 count as work and as night at once: night is a part
    // of work, not taken from it. The break from 05:00 to 06:00 lies in the counted slots but adds
    // nothing without presence.
    EXPECT_EQ(two.work, 240);
    EXPECT_EQ(two.breaks, 0);
    EXPECT_EQ(two.night, 240);
    // 180 slots, all of them in the night window; without the 30 break minutes, work and night
    // both come to 150.
    const auto part = map.Count(1320, 1500);   // 22:00 .. +1 01:00
    EXPECT_EQ(part.work, 150);
    EXPECT_EQ(part.breaks, 30);
    EXPECT_EQ(part.night, 150);
}

TEST(MinutenKarte, ClearEmptiesFlagsWageTypesAndTexts)
{
    TMinutenKarte map = freshMap();
    // The marking runs over midnight and sets wage type and all three texts, so that there is
    // something to clear on both days.
    map.MarkMinutes(P, false, 12, at(6, 0), on(1, 2, 0), u"A"_s, u"K"_s, u"T"_s);
    pause(map, on(1, 1, 0), on(1, 3, 0));
    map.MarkNight(clockTime(22, 0), clockTime(6, 0));
    map.Clear();
    for (int i = 0; i < TMinutenKarte::kSlots; ++i) {
        // ASSERT stops at the first bad slot; EXPECT would repeat the same failure for up to every
        // slot of the map.
        ASSERT_EQ(map.Flags(i), 0) << slotText(i).toStdString();
        ASSERT_EQ(map.WageType(i), 0) << slotText(i).toStdString();
        ASSERT_TRUE(map.TextsOf(i).order.isEmpty() && map.TextsOf(i).costCentre.isEmpty()
                    && map.TextsOf(i).costUnit.isEmpty())
            << slotText(i).toStdString();
    }
    const auto m = map.Count(0, TMinutenKarte::kSlots);
    EXPECT_EQ(m.work + m.breaks + m.night, 0);

    // The map serves the next shift as if new.
    map.MarkMinutes(P, true, 0, at(8, 0), at(9, 0), QString(), QString(), QString());
    // The marking before asked to keep the wage type, and this slot held 12 before the clearing. A
    // 0 here therefore shows that nothing of the old shift is left to be kept.
    EXPECT_EQ(map.WageType(480), 0);
    EXPECT_EQ(ranges(map, P).toStdString(), "08:00-09:00");
}

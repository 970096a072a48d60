/*
 * Evaluates an employee's time bookings shift by shift. PrepareRun loads the bookings and sets up
 * the day records with targets, holidays and absences; EvaluateRun then walks the bookings with
 * the cursor m_position. For each shift, CollectShift gathers the bookings, EvaluateShift paints
 * them into the minute map and adds its counts to the day records, and WriteComponents turns the
 * same map into components before the next shift clears it. Balance then sets the finished days
 * against their targets, and WriteCalendar hands days and components to the writer. RunBatch
 * repeats this per employee and reports failures.
 */
#include "engine/abrechenlauf.h"

#include "database/data.h"
#include "database/formatting.h"
#include "database/messages.h"
#include "engine/zeitmodell.h"

#include <algorithm>
#include <cmath>

namespace {

// Zero is not a booking kind, so ShiftState can use it for "no segment open".
constexpr int kCome = 1, kGo = 2, kBreakStart = 3, kBreakEnd = 4;
constexpr int kWageBegin = 5, kWageEnd = 6, kOrderBegin = 7, kOrderEnd = 8;

bool isBegin(int kind) { return kind == kCome || kind == kWageBegin || kind == kOrderBegin; }

QString dateText(const QDate& d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }

// Whole minutes of decimal hours, the fraction cut off.
int wholeMinutes(double hours) { return static_cast<int>(hours * 60.0); }

// The daily target in minutes, an exact half rounded to the even number.
int targetMinutes(const TModellRegeln& rules) { return static_cast<int>(std::nearbyint(rules.TGSOLL * 60.0)); }

// A shift runs from a begin (come, wage-type or order begin) to the next go or the end of
// the list. The first booking of the shift starting at or after `from`; list.size() if none.
size_t shiftStart(const TZeitscheibeList& list, size_t from)
{
    // Bookings in front of the begin, such as a stray go or break, are passed over and belong to
    // no shift.
    while (from < list.size() && !isBegin(list[from].kind))
        ++from;
    return from;
}

// The position after the last booking of the shift starting at `start`.
size_t shiftEnd(const TZeitscheibeList& list, size_t start)
{
    // The increment in the condition moves past the go before the loop stops, so start..end is a
    // half-open range: a come at 4 and its go at 7 give 8. A second come does not end the shift.
    size_t end = start;
    while (end < list.size())
        if (list[end++].kind == kGo)
            break;
    return end;
}

// Stands for the end of a day, because midnight itself has the time of day 0 and belongs to the
// next date.
const TimeMs kLastMillisecond = tv::kMsPerDay - 1;

} // namespace

// The state of the shift being painted into the map.
struct TAbrechenlauf::ShiftState
{
    int kind = 0;              // the current kind, 0 = no segment open
    TimeMs segmentStart = 0;
    int wageType = 0;
    QString order, costCentre, costUnit;
    bool breakOpen = false;
    TimeMs breakStart = 0;
    // Stays set for the rest of the shift: one booked break start switches off all three fixed
    // breaks.
    bool bookedBreak = false;
    bool firstBeginSeen = false;

    // Forgets the wage type and cost assignment but leaves kind and segmentStart to the caller.
    // Call it after markPresent, which still needs these values.
    void closeSegment() { wageType = 0; order.clear(); costCentre.clear(); costUnit.clear(); }
};

TAbrechenlauf::TAbrechenlauf(TData& data, TZeitmodell& model)
    : m_data(data), m_model(model), m_bookings(data, model), m_holidays(data), m_writer(data)
{
}

// The order of the steps matters: the day rules are cut from the loaded bookings, the targets come
// from the day rules, and the absences go into the day records created here.
void TAbrechenlauf::PrepareRun(int employeeId, const QDate& first, const QDate& last)
{
    m_bookingErrors = false;
    m_employee = employeeId;
    m_first = first;
    m_last = last;
    m_today = m_fixedToday.isValid() ? m_fixedToday : QDate::currentDate();
    m_days.clear();
    m_components.clear();
    // The old components are replaced when the results are written, in the same
    // transaction as the new ones and the calendar: a check alone leaves them as they are.
    m_bookings.LoadBookings(employeeId, first, last);
    m_bookingErrors = m_bookings.ErrorCount() > 0;
    // The employee's standard wage type and cost assignment do not change during a run.
    readEmployeeDefaults();

    // Must come before the first rulesFor call. That call stores weekday rules for a day without
    // an entry, and a stored entry is not replaced by those of the day's shift.
    assignDayRules();
    for (QDate d = first; d <= last; d = d.addDays(1)) {
        TAbrechnung day;
        day.date = d;
        day.weekday = d.dayOfWeek();
        // Saturday (6) and Sunday (7) owe nothing. On other days TGSOLL is in hours: 7.7 gives 462
        // minutes.
        day.target = day.weekday >= 6 ? 0 : targetMinutes(rulesFor(d));
        m_holidays.LoadForDate(d);
        if (m_holidays.IsHoliday(d)) {
            day.holidayTarget = day.target;  // paid as the holiday's credit
            day.target = 0;
            day.isHoliday = true;
        }
        m_days.push_back(day);
    }
    // Comes after the loop because DayRecord creates a record for an unknown date; the loop would
    // then append a second one for the same day.
    readAbsences();
    m_position = 0;
}

void TAbrechenlauf::readAbsences()
{
    TSqlAccess& sql = m_data.Sql;
    // The left join keeps days whose absence kind no longer exists; their ANWABW_ID is null, which
    // is how the loop below recognises them.
    const int rows = sql.IBSelect(
        QStringLiteral("SELECT K.MIKAL_DATE, K.MIKAL_UIST, K.MIKAL_ABW, K.MIKAL_ABWDAUER, A.ANWABW_VRMODE, A.ANWABW_ISTFKTR, "
                       "A.ANWABW_ID FROM MIKAL K LEFT JOIN ANWESABW A ON A.ANWABW_ID = K.MIKAL_ABW "
                       "WHERE K.MIKAL_MAID = ? AND K.MIKAL_DATE >= ? AND K.MIKAL_DATE <= ? "
                       "AND (K.MIKAL_UIST = 1 OR K.MIKAL_ABW > 0)"),
        {m_employee, m_first, m_last});
    const TQuery& q = sql.Query();
    for (int row = 0; row < rows; ++row) {
        // The reference points into m_days and holds until DayRecord next appends a record, so it
        // is fetched anew for each row.
        TTagesabwesenheit& absence = DayRecord(q.Value(row, 0).toDate()).absence;
        absence.vacationTaken = q.Value(row, 1).toInt() == 1;
        // A kind deleted meanwhile leaves only the vacation mark.
        absence.kindId = q.Value(row, 6).isNull() ? 0 : q.Value(row, 2).toInt();
        absence.klasse = AbwesenheitsklasseOf(q.Value(row, 4));
        absence.durationMinutes = q.Value(row, 3).toInt();
        if (!ReadCreditFactor(q.Value(row, 5), absence.factor))
            absence.factor = 0;  // refused by the master table; a stored one credits nothing
    }
    sql.IBCloseSelect();
}

void TAbrechenlauf::assignDayRules()
{
    // The rules of a day are those recognised at the first begin of its first shift, cut from
    // the bookings as the evaluation cuts them, so that they never depend on the period.
    m_dayRules.clear();
    const TZeitscheibeList& list = m_bookings.Bookings();
    // Jumps from the end of one shift to the begin of the next, with the same two helpers
    // CollectShift uses.
    for (size_t start = shiftStart(list, 0); start < list.size(); start = shiftStart(list, shiftEnd(list, start))) {
        const TimeMs firstBegin = list[start].effective;
        // try_emplace keeps the existing entry, so a second shift on the same date does not change
        // the day's rules.
        m_dayRules.try_emplace(tv::toDate(firstBegin), m_model.RulesAt(firstBegin));
    }
}

// The weekday rules are stored on first use, so later calls return the same entry. References into
// a std::map survive later insertions, so callers may hold the result while other days are looked
// up.
const TModellRegeln& TAbrechenlauf::rulesFor(const QDate& date)
{
    // A day without a shift has the rules of its weekday.
    return m_dayRules.try_emplace(date, m_model.RulesOfWeekday(date.dayOfWeek())).first->second;
}

// The cost centre is the one chosen for the employee, by its short name ("Kst. Stelle");
// the free text of older versions counts only while none is chosen.
void TAbrechenlauf::readEmployeeDefaults()
{
    // Reset first, so that an employee without a row does not inherit the defaults of the one
    // evaluated before.
    m_defaults = EmployeeDefaults{};
    TSqlAccess& sql = m_data.Sql;
    if (sql.IBSelect(QStringLiteral("SELECT a.MA_STANDARDLOHNARTID, COALESCE(k.KST_BEZ, a.KOSTENSTELLE) AS KOSTENSTELLE, "
                                    "a.KOSTENTRAEGER FROM MITARBEITER a LEFT JOIN KOSTENST k ON k.KST_ID = a.KST_NR "
                                    "WHERE a.MA_ID = %1")
                         .arg(m_employee)) == 0)
        return;
    const TQuery& q = sql.Query();
    const QVariant wageType = q.FieldByName(QStringLiteral("MA_STANDARDLOHNARTID"));
    m_defaults.hasWageType = wageType.isValid();
    m_defaults.wageType = wageType.toInt();
    m_defaults.costCentre = q.FieldByName(QStringLiteral("KOSTENSTELLE")).toString();
    m_defaults.costUnit = q.FieldByName(QStringLiteral("KOSTENTRAEGER")).toString();
    sql.IBCloseSelect();
}

// Makes a repeated evaluation start from zero, since shifts add to the day records. What
// PrepareRun determined is copied over and everything else falls back to its default; a new input
// field of TAbrechnung must be copied here too, or it is lost before the first shift.
void TAbrechenlauf::resetDays()
{
    for (TAbrechnung& day : m_days) {
        TAbrechnung fresh;
        fresh.date = day.date;
        fresh.target = day.target;
        fresh.weekday = day.weekday;
        fresh.isHoliday = day.isHoliday;
        fresh.holidayTarget = day.holidayTarget;
        fresh.absence = day.absence;
        day = fresh;
    }
    m_position = 0;
}

// Balancing waits until all shifts are in, because one day can collect minutes from several
// shifts, including one begun the day before. Balance adds to flexitime and overtime, so it relies
// on the reset in evaluateShifts and must run once per evaluation.
void TAbrechenlauf::EvaluateRun()
{
    evaluateShifts(true);
    Balance();
}

// Neither collects components nor balances the days; the day records hold the bare sums
// afterwards, and the components of an earlier run are gone.
int TAbrechenlauf::EvaluateInMemory()
{
    return evaluateShifts(false);
}

// CollectShift moves m_position behind the shift it takes, so the loop advances even when the
// evaluation of that shift throws afterwards.
int TAbrechenlauf::evaluateShifts(bool collect)
{
    resetDays();
    m_components.clear();
    int shifts = 0;
    while (m_position < m_bookings.Bookings().size()) {
        const size_t start = m_position;
        try {
            // The map holds one shift at a time; minutes left from the previous one would be
            // counted again.
            m_map.Clear();
            if (CollectShift()) {
                EvaluateShift();
                ++shifts;
                if (collect)
                    WriteComponents();
            } else {
                // CollectShift found no further begin and left the position at the end of the
                // list, so this ends the loop.
                ++m_position;
            }
        } catch (const std::exception&) {
            messages().error(QStringLiteral("Error bei %1").arg(m_position));
            // Go on after the shift that failed, or with the next booking when the failure
            // came before the shift was taken from the list: no booking is passed over.
            if (m_position == start)
                ++m_position;
        }
    }
    return shifts;
}

// Fills m_shift with pointers into the bookings list, which stay good only while that list is not
// reloaded or changed. Returns false when no begin is left.
bool TAbrechenlauf::CollectShift()
{
    m_shift.clear();
    m_shiftBase = 0;
    const TZeitscheibeList& list = m_bookings.Bookings();
    m_position = shiftStart(list, m_position);
    if (m_position >= list.size())
        return false;
    // The map's base is the time as booked, not the rounded one: a come booked at 23:58 and
    // rounded to 00:00 still has the earlier date as day 1.
    m_shiftBase = list[m_position].booked;
    for (const size_t end = shiftEnd(list, m_position); m_position < end; ++m_position)
        m_shift.push_back(&list[m_position]);
    return true;
}

// Wage type, cost centre and cost unit go together: a segment without a wage type takes all three
// from the employee's defaults and keeps just its order.
void TAbrechenlauf::applyDefaultWageType(ShiftState& s) const
{
    if (s.wageType == 0 && m_defaults.hasWageType) {
        s.wageType = m_defaults.wageType;
        s.costCentre = m_defaults.costCentre;
        s.costUnit = m_defaults.costUnit;
    }
}

// Paints the time from the segment's start to `until`. Call it before segmentStart is moved or the
// assignment cleared.
void TAbrechenlauf::markPresent(const ShiftState& s, TimeMs until)
{
    m_map.MarkMinutes(TMinutenKarte::kPresent, false, s.wageType, s.segmentStart, until, s.order, s.costCentre, s.costUnit);
}

// Runs through the bookings as a small state machine: a segment is painted when the booking that
// ends it arrives, with the assignment it was opened with. Breaks, the shift window and the lump
// sum are then applied to the finished map.
void TAbrechenlauf::EvaluateShift()
{
    m_map.SetBase(m_shiftBase);
    m_lastGo = tv::kUnset;
    ShiftState s;
    for (const TZeitscheibeDat* bp : m_shift) {
        const TZeitscheibeDat& b = *bp;
        const TimeMs t = b.effective;
        // A break without a break end is closed by the next other booking: a break start at 12:00
        // followed by a go at 16:00 makes 12:00 to 16:00 a break.
        if (s.breakOpen && b.kind != kBreakStart && b.kind != kBreakEnd) {
            m_map.MarkMinutes(TMinutenKarte::kBreak, true, 0, s.breakStart, t, QString(), QString(), QString());
            s.breakOpen = false;
        }
        switch (b.kind) {
        case kCome: case kWageBegin: case kOrderBegin:
            // A begin inside an open segment ends that segment: come at 8:00 and order begin at
            // 10:00 paint 8:00 to 10:00 as plain presence with the default wage type.
            if (s.kind != 0) {
                applyDefaultWageType(s);
                markPresent(s, t);
            }
            s.segmentStart = t;
            s.kind = b.kind;
            s.closeSegment();
            if (b.kind != kCome) {
                s.wageType = b.wageType;
                s.order = b.order;
                s.costCentre = b.costCentre;
                s.costUnit = b.costUnit;
            }
            break;
        case kWageEnd: case kOrderEnd:
            // An end counts only for the matching begin. The time after it goes on as plain
            // presence: order end at 12:00 and go at 16:00 leave 12:00 to 16:00 without the order.
            if ((b.kind == kWageEnd && s.kind == kWageBegin) || (b.kind == kOrderEnd && s.kind == kOrderBegin)) {
                applyDefaultWageType(s);
                markPresent(s, t);
                s.segmentStart = t;
                s.kind = kCome;
                s.closeSegment();
            }
            break;
        case kGo:
            if (s.kind != 0) {
                m_lastGo = t;
                applyDefaultWageType(s);
                markPresent(s, t);
                s.kind = 0;
                s.segmentStart = 0;
                s.closeSegment();
            }
            break;
        case kBreakStart:
            if (s.kind != 0) {
                s.breakOpen = true;
                s.breakStart = t;
                // The kind stays non-zero and segmentStart is not touched, so the presence runs on
                // through the break. With come 8:00, break 12:00 to 12:30 and go 16:00, the go
                // paints 8:00 to 16:00 and the break is marked separately.
                s.kind = kBreakStart;
                s.bookedBreak = true;
            }
            break;
        case kBreakEnd:
            if (s.breakOpen) {
                m_map.MarkMinutes(TMinutenKarte::kBreak, true, 0, s.breakStart, t, QString(), QString(), QString());
                s.breakOpen = false;
            }
            break;
        default:
            break;
        }
        // Selects the time model by the shift's first begin. This happens once per shift, so a
        // later wage-type or order begin cannot switch the rules midway.
        if (isBegin(b.kind) && !s.firstBeginSeen) {
            s.firstBeginSeen = true;
            m_firstBegin = t;
            m_model.SelectForTime(m_firstBegin);
        }
    }
    // Read after the loop, because SelectForTime has by then chosen the rules for this shift.
    const TModellRegeln& rules = m_model.Regeln;
    m_map.MarkNight(rules.NACHTBEG, rules.NACHTEND);
    if (!s.bookedBreak) {
        m_map.MarkFixedBreak(rules.FIXPAUSE1VON, rules.FIXPAUSE1BIS);
        m_map.MarkFixedBreak(rules.FIXPAUSE2VON, rules.FIXPAUSE2BIS);
        m_map.MarkFixedBreak(rules.FIXPAUSE3VON, rules.FIXPAUSE3BIS);
    }
    m_map.ExtendPresence();
    // The window must cut the map before SplitIntoDays counts it, and the lump sum comes last
    // because it depends on the day's counted work and breaks.
    ApplyShiftWindow();
    SplitIntoDays();
    DeductFlatBreak();
}

void TAbrechenlauf::ApplyShiftWindow()
{
    const TimeMs from = m_model.Regeln.SCHICHTVON;
    const TimeMs to = m_model.Regeln.SCHICHTBIS;
    const bool fromSet = from != tv::kUnset;
    const bool toSet = to != tv::kUnset;
    if (!fromSet && !toSet)
        return;
    const int fromMinute = tv::minuteOfDay(from);
    const int toMinute = tv::minuteOfDay(to);
    // A window over midnight allows both ends of the day, so the middle is cleared: 22:00 to 06:00
    // removes 960 slots from minute 360 on. The begin and the go keep their times here.
    if (fromSet && toSet && tv::timeOfDay(from) > tv::timeOfDay(to)) {
        m_map.ClearSlots(toMinute, fromMinute - toMinute);
        return;
    }
    if (fromSet) {
        m_map.ClearSlots(0, fromMinute);
        // Keeps the recorded begin in step with the cleared minutes: with a window from 07:00, a
        // come at 06:40 is recorded as 07:00.
        if (tv::timeOfDay(m_firstBegin) < tv::timeOfDay(from))
            m_firstBegin = tv::datePart(m_firstBegin) + tv::timeOfDay(from);
    }
    if (toSet) {
        // The slots from the end of the window to 23:59:59.999 of day 1.
        m_map.ClearSlots(toMinute, static_cast<int>((kLastMillisecond - tv::timeOfDay(to)) / tv::kMsPerMinute));
        // Likewise for the go: with a window to 18:00, a go at 18:20 is recorded as 18:00.
        if (m_lastGo != tv::kUnset && tv::timeOfDay(m_lastGo) > tv::timeOfDay(to))
            m_lastGo = tv::datePart(m_lastGo) + tv::timeOfDay(to);
    }
}

void TAbrechenlauf::SplitIntoDays()
{
    // Day 1 and day 2 are the days of the map, the shift's base date and the next one: the
    // minutes, the components and the begin and end of a shift always go to the same day,
    // also when rounding moved a come past midnight or a go back before it.
    const QDate day1 = tv::toDate(m_map.BaseDay());
    const QDate day2 = day1.addDays(1);
    const TMinutenKarte::Minutes one = m_map.Count(0, TMinutenKarte::kSlotsPerDay);
    const TMinutenKarte::Minutes two = m_map.Count(TMinutenKarte::kSlotsPerDay, TMinutenKarte::kSlots);
    // Adds to what earlier shifts left in the record. Either call may create a record outside the
    // period, for example for the day after its last one.
    DayRecord(day1).Add(one.work, one.breaks, one.night, 0, 0);
    DayRecord(day2).Add(two.work, two.breaks, two.night, 0, 0);

    // Several shifts can touch one day: the earliest begin and the latest end stand. The record is
    // looked up by date each time because creating another one may move the vector's elements.
    const auto noteBegin = [this](const QDate& date, TimeMs timeOfDay) {
        TAbrechnung& day = DayRecord(date);
        if (day.firstBegin == tv::kUnset || day.firstBegin > timeOfDay)
            day.firstBegin = timeOfDay;
    };
    const auto noteEnd = [this](const QDate& date, TimeMs timeOfDay) {
        TAbrechnung& day = DayRecord(date);
        if (day.lastEnd == tv::kUnset || day.lastEnd < timeOfDay)
            day.lastEnd = timeOfDay;
    };
    const QDate beginDate = tv::toDate(m_firstBegin);
    if (beginDate == day1 || beginDate == day2)
        noteBegin(beginDate, tv::timeOfDay(m_firstBegin));
    // Without a go the day gets no end from this shift, though its minutes are already counted.
    if (m_lastGo == tv::kUnset)
        return;
    QDate endDate = tv::toDate(m_lastGo);
    TimeMs end = tv::timeOfDay(m_lastGo);
    if (end == 0 && endDate == day2) {
        endDate = day1;  // a go at midnight ends day 1; day 2 has no part of the shift
        end = kLastMillisecond;
    }
    if (endDate == day1) {
        noteEnd(day1, end);
    } else if (endDate == day2) {
        // A shift across midnight is recorded as two touching parts: 22:00 to 06:00 gives day 1 an
        // end of 23:59:59.999 and day 2 a begin of 0:00 and an end of 6:00.
        if (beginDate == day1) {
            DayRecord(day1).lastEnd = kLastMillisecond;
            DayRecord(day2).firstBegin = 0;
        }
        noteEnd(day2, end);
    }
}

// Deducts from the day of the shift's first begin and looks at the whole day's work, not just this
// shift's. A day with 3 hours may stay below the threshold after its first shift and reach it with
// the second.
void TAbrechenlauf::DeductFlatBreak()
{
    TAbrechnung& day = DayRecord(tv::toDate(m_firstBegin));
    // Any break already on the day, whether booked, fixed or an earlier lump sum, rules out a
    // further deduction.
    if (day.breaks != 0)
        return;
    const TModellRegeln& r = rulesFor(day.date);
    const int thresholds[] = {r.PAUPAUS1SCHWELL, r.PAUPAUS2SCHWELL, r.PAUPAUS3SCHWELL};
    const int lengths[] = {r.PAUPAUS1DAUER, r.PAUPAUS2DAUER, r.PAUPAUS3DAUER};
    int deduction = 0;
    // The steps add up, each measured against the work before any deduction: with thresholds 360
    // and 540 and lengths 30 and 15, a day of 560 minutes loses 45.
    for (int k = 0; k < 3; ++k)
        if (day.actual >= thresholds[k])
            deduction += lengths[k];
    deduction = std::min(deduction, day.actual);  // a lump sum never makes the work negative
    day.actual -= deduction;
    day.breaks += deduction;
    ShowFlatBreak(day.date, deduction);
}

// The components pay what the day records: the lump sum comes off the end of the day's work
// so far, from this shift's last minutes of that day and, when this shift has fewer, from the
// end of the day's earlier components.
void TAbrechenlauf::ShowFlatBreak(const QDate& date, int minutes)
{
    if (minutes <= 0)
        return;
    // Counts days from the map's base: 0 and 1 are the two halves of the map. Any other date has
    // no slots in it, and the whole sum comes from the collected components.
    const qint64 mapDay = tv::toDate(m_map.BaseDay()).daysTo(date);
    int left = minutes;
    if (mapDay == 0 || mapDay == 1) {
        const int first = static_cast<int>(mapDay) * TMinutenKarte::kSlotsPerDay;
        left -= m_map.MarkLumpSum(first, first + TMinutenKarte::kSlotsPerDay, minutes);
    }
    // Goes backwards from the latest component. m_components holds just the earlier shifts here,
    // because this shift's components are added after EvaluateShift.
    for (auto it = m_components.end(); left > 0 && it != m_components.begin();) {
        --it;
        if (it->date != date || it->status != kKomponenteArbeit)
            continue;
        // With 30 minutes left, a last component of 20 minutes becomes a lump sum entirely, and
        // the remaining 10 are cut from the end of the one before.
        const int taken = std::min(left, it->minutes);
        TKomponente lumpSum;
        lumpSum.date = date;
        lumpSum.end = it->end;
        lumpSum.begin = it->end - taken * tv::kMsPerMinute;
        lumpSum.minutes = taken;
        lumpSum.status = kKomponentePauschalpause;
        it->minutes -= taken;
        it->end = lumpSum.begin;
        left -= taken;
        // A used-up component is replaced by the lump sum; otherwise the lump sum is inserted
        // behind the shortened one. insert may invalidate iterators, so `it` is set again from its
        // result and points at the shortened component.
        if (it->minutes == 0)
            *it = lumpSum;
        else
            it = m_components.insert(it + 1, lumpSum) - 1;
    }
}

// A record created here has no target, holiday or absence and is appended, so m_days need not be
// in date order. The returned reference is good until the next record is created.
TAbrechnung& TAbrechenlauf::DayRecord(const QDate& date)
{
    for (TAbrechnung& day : m_days)
        if (day.date == date)
            return day;
    TAbrechnung day;
    day.date = date;
    day.weekday = date.dayOfWeek();
    m_days.push_back(day);
    return m_days.back();
}

void TAbrechenlauf::Balance()
{
    const auto approvals = m_bookings.OvertimeApprovals();
    for (TAbrechnung& day : m_days) {
        // Both ends of an approved range count as approved.
        const bool approved = std::any_of(approvals.begin(), approvals.end(), [&](const auto& p) {
            return p.first <= day.date && day.date <= p.second;
        });
        balanceDay(day, approved);
    }
}

void TAbrechenlauf::balanceDay(TAbrechnung& day, bool approved)
{
    // The three sums are independent: a holiday on a Sunday puts the same minutes into both.
    if (day.weekday == 7)
        day.sunday = day.actual;
    if (day.weekday == 6)
        day.saturday = day.actual;
    if (day.isHoliday)
        day.holiday = day.actual;
    // The difference is work plus credit minus target: 450 minutes worked against 480 without a
    // credit give -30.
    day.credit = DayCredit(day.target, day.absence, day.holidayTarget);
    int diff = day.actual + day.credit.total() - day.target;
    // A day still to come owes nothing yet: its target stands, its deficit waits until it has passed.
    if (diff < 0 && day.date > m_today)
        diff = 0;
    if (diff == 0)
        return;
    const TModellRegeln& r = rulesFor(day.date);
    const double threshold = approved ? r.MIN_UE : r.MIN_GLZ;
    const double cap = approved ? r.MAX_UE : r.MAX_GLZ;
    // A surplus below the minimum is dropped altogether: with a minimum of 0.25 hours, 14 minutes
    // become 0 and 15 stay 15. Deficits are not filtered.
    if (diff > 0 && diff < wholeMinutes(threshold))
        diff = 0;
    // A cap of -1 means no limit and must be excepted: taken as minutes it would be -60 and would
    // replace any larger difference. A cap of 2 hours turns 150 minutes into 120.
    if (diff > wholeMinutes(cap) && std::lround(cap) != -1)
        diff = wholeMinutes(cap);
    // A deficit goes to flexitime even on a day with approved overtime.
    if (approved && diff > 0)
        day.overtime += diff;
    else
        day.flexitime += diff;
}

// The writer receives pointers to this object's vectors, not copies. m_days can hold neighbouring
// days as well, so the period's bounds go along.
bool TAbrechenlauf::WriteCalendar(const TLetzteAbrechnung* lastResult)
{
    TErgebnisSchreiber::Ergebnis result;
    result.employeeId = m_employee;
    result.first = m_first;
    result.last = m_last;
    result.days = &m_days;
    result.components = &m_components;
    result.modelId = m_model.ModelId();
    result.lastResult = lastResult;
    return m_writer.Write(result);
}

// Joins neighbouring slots of the map into runs of equal state, wage type and texts.
std::vector<TKomponente> TAbrechenlauf::Components() const
{
    std::vector<TKomponente> runs;
    const QDate baseDate = tv::toDate(m_map.BaseDay());
    // The night flag is left out, so work running into the night stays one component.
    constexpr std::uint8_t kRunBits = TMinutenKarte::kPresent | TMinutenKarte::kBreak | TMinutenKarte::kLumpSum;
    int runStart = -1;
    int runSlots = 0;
    // The last condition splits a run at midnight, because a component carries a single date.
    auto sameRun = [this](int a, int b) {
        return (m_map.Flags(a) & kRunBits) == (m_map.Flags(b) & kRunBits) && m_map.WageType(a) == m_map.WageType(b)
            && m_map.TextIndex(a) == m_map.TextIndex(b)
            && (a < TMinutenKarte::kSlotsPerDay) == (b < TMinutenKarte::kSlotsPerDay);
    };
    // endSlot is exclusive: a run from slot 480 closed at 720 lasts from 8:00 to 12:00. The
    // minutes are the marked slots, so they can be fewer than the span when unmarked slots lie
    // between.
    auto closeRun = [&](int endSlot) {
        TKomponente c;
        const std::uint8_t flags = m_map.Flags(runStart);
        c.date = baseDate.addDays(runStart >= TMinutenKarte::kSlotsPerDay ? 1 : 0);
        c.begin = m_map.BaseDay() + runStart * tv::kMsPerMinute;
        c.end = m_map.BaseDay() + endSlot * tv::kMsPerMinute;
        c.minutes = runSlots;
        // A slot marked both as break and as lump sum counts as break.
        c.status = (flags & TMinutenKarte::kBreak)     ? kKomponentePause
                   : (flags & TMinutenKarte::kLumpSum) ? kKomponentePauschalpause
                                                       : kKomponenteArbeit;
        if (c.status == kKomponenteArbeit) {
            const TMinutenKarte::Texts& texts = m_map.TextsOf(runStart);
            c.wageType = m_map.WageType(runStart);
            c.order = texts.order;
            c.costCentre = texts.costCentre;
            c.costUnit = texts.costUnit;
        }
        runs.push_back(std::move(c));
    };
    int lastMarked = -1;
    for (int i = m_map.UsedBegin(); i < m_map.UsedEnd(); ++i) {
        if ((m_map.Flags(i) & kRunBits) == 0)
            continue;  // unmarked minutes do not end a run
        // A time of day holds at most 23:59, so a whole day of work ends its run one minute early.
        if (runStart >= 0 && (!sameRun(runStart, i) || runSlots == TMinutenKarte::kSlotsPerDay - 1)) {
            closeRun(i);
            runStart = -1;
        }
        if (runStart < 0) {
            runStart = i;
            runSlots = 0;
        }
        ++runSlots;
        lastMarked = i;
    }
    // The last run has no following slot to close it; it ends right behind its last marked slot.
    if (runStart >= 0)
        closeRun(lastMarked + 1);
    return runs;
}

// Reads the map, so it must run before the next shift clears it. Of a shift across the edge of the
// period, just the part on the period's side is kept.
void TAbrechenlauf::WriteComponents()
{
    for (TKomponente& c : Components())
        if (inPeriod(c.date))
            m_components.push_back(std::move(c));
}

QString TAbrechenlauf::ActualTotalText() const
{
    int total = 0;
    for (const TAbrechnung& day : m_days)
        if (inPeriod(day.date))
            total += day.actual;
    return FormatMinutes(1, total);
}

QStringList TAbrechenlauf::ModelProblems() const
{
    return m_model.Problems();
}

// Falls back to "Mitarbeiter <id>" when no row is found, so messages always have a name to show.
// The first name and the number are appended when present.
QString TAbrechenlauf::employeeName(int employeeId)
{
    TSqlAccess& sql = m_data.Sql;
    QString name = QStringLiteral("Mitarbeiter %1").arg(employeeId);
    if (sql.IBSelect(QStringLiteral("SELECT MA_NAME, MA_VNAME, MA_NR FROM MITARBEITER WHERE MA_ID = ?"), {employeeId}) > 0) {
        const TQuery& q = sql.Query();
        name = q.Value(0, 0).toString();
        if (!q.Value(0, 1).toString().isEmpty())
            name += QStringLiteral(", ") + q.Value(0, 1).toString();
        if (!q.Value(0, 2).isNull())
            name += QStringLiteral(" (Nr. %1)").arg(q.Value(0, 2).toString());
    }
    sql.IBCloseSelect();
    return name;
}

// Reports bookings whose employee no longer exists, one message per missing employee. `failure` is
// set but never reset, so an earlier failure is kept.
void TAbrechenlauf::reportOrphanBookings(const QDate& first, const QDate& last, bool& failure)
{
    TSqlAccess& sql = m_data.Sql;
    const int count = sql.IBSelect(
        QStringLiteral("SELECT ZS_MAID, COUNT(*) FROM ZEITBU WHERE ZS_BUDATE >= ? AND ZS_BUDATE <= ? "
                       "AND NOT EXISTS (SELECT 1 FROM MITARBEITER WHERE MA_ID = ZS_MAID) GROUP BY ZS_MAID"),
        {first, last});
    for (int row = 0; row < count; ++row) {
        messages().error(QStringLiteral("%1 Buchungen des nicht mehr vorhandenen Mitarbeiters %2 wurden nicht ausgewertet.")
                             .arg(sql.Query().Value(row, 1).toInt())
                             .arg(sql.Query().Value(row, 0).toInt()));
        failure = true;
    }
    sql.IBCloseSelect();
}

bool TAbrechenlauf::RunBatch(int employeeId, const QDate& first, const QDate& last)
{
    TSqlAccess& sql = m_data.Sql;
    m_databaseFailed = false;
    // Database errors are recognised by comparing the error counter before and after, here for the
    // whole batch and below for each employee.
    const int errorsBefore = sql.ErrorCount();
    QList<int> ids;
    bool failure = false;
    if (employeeId != 0) {
        ids << employeeId;
    } else {
        if (sql.IBSelect(QStringLiteral("SELECT MA_ID FROM MITARBEITER ORDER BY MA_ID")) > 0) {
            const TQuery& q = sql.Query();
            // The ids are copied out first, because the evaluation below runs its own statements
            // on the same access object.
            for (int row = 0; row < q.RecordCount(); ++row)
                ids << q.Value(row, 0).toInt();
            sql.IBCloseSelect();
        }
        reportOrphanBookings(first, last, failure);
    }
    bool anyRun = false;
    for (int id : ids) {
        const int errorsBeforeEmployee = sql.ErrorCount();
        if (!sql.IBExists(QStringLiteral("MITARBEITER"), {QStringLiteral("MA_ID="), id})) {
            // IBExists also gives false when its statement failed. The message that the employee
            // does not exist appears only when no new error was counted.
            if (sql.ErrorCount() == errorsBeforeEmployee)
                messages().error(QStringLiteral("Den Mitarbeiter %1 gibt es nicht.").arg(id));
            failure = true;
            continue;
        }
        PrepareRun(id, first, last);
        EvaluateRun();
        const QString name = employeeName(id);
        for (const QString& problem : ModelProblems())
            messages().warning(QStringLiteral("%1: %2").arg(name, problem));
        if (!WriteCalendar()) {
            messages().error(QStringLiteral("Die Abrechnung von %1 ist fehlgeschlagen, nichts wurde gespeichert:\n%2")
                                 .arg(name, WriteError()));
        } else if (sql.ErrorCount() != errorsBeforeEmployee) {
            // A statement of the bookings check failed (reported where it happened).
            messages().error(QStringLiteral("Die Buchungsprüfung von %1 ist fehlgeschlagen.").arg(name));
        }
        m_databaseFailed = m_databaseFailed || !m_writer.Error().isEmpty() || sql.ErrorCount() != errorsBeforeEmployee;
        anyRun = true;
        // Booking errors make the batch fail, but the employee's results have already been written
        // by then.
        failure = failure || m_bookingErrors;
    }
    // A year evaluated without its holidays gives wrong targets: the batch must not pass.
    const QList<int> withoutHolidays = m_holidays.YearsWithoutHolidays();
    // Years outside the requested period are ignored, since the holiday object is kept across runs
    // and may know of others.
    failure = failure || std::any_of(withoutHolidays.begin(), withoutHolidays.end(), [&](int year) {
                  return year >= first.year() && year <= last.year();
              });
    // Also catches failures outside the employee loop, such as in reading the ids or searching for
    // orphaned bookings.
    m_databaseFailed = m_databaseFailed || sql.ErrorCount() != errorsBefore;
    // A batch that found no employee to run is not a success.
    return anyRun && !failure && !m_databaseFailed;
}

bool EvaluateEmployee(TData& data, TAbrechenlauf& run, int employeeId, const QDate& first, const QDate& last)
{
    data.Sql.IBUpdate(QStringLiteral("MITARBEITER"),
                      {QStringLiteral("MA_FEHLER"), 0, QStringLiteral("MA_FEHLERVON"), QVariant(),
                       QStringLiteral("MA_FEHLERBIS"), QVariant()},
                      {QStringLiteral("MA_ID="), employeeId});
    run.PrepareRun(employeeId, first, last);
    run.EvaluateRun();
    const QString period = dateText(first) + QStringLiteral(" - ") + dateText(last);
    // The total is ready only after EvaluateRun, and it must be built before WriteCalendar, which
    // stores it together with the results.
    const TLetzteAbrechnung lastResult{run.ActualTotalText(), period};
    const bool written = run.WriteCalendar(&lastResult);
    // Runs after a failed write as well, so the caller finds a started transaction either way.
    data.BeginWork();
    return written;
}

/*
 * Loads one employee's bookings for a period, repairs them into plausible shifts, checks their
 * sequence and rounds their effective times. Both public loaders run load, and m_writes decides
 * whether findings also go to the database. The bookings are split into m_previous, m_period and
 * m_next; the steps then rework m_period in a fixed order and look at the outer lists for shifts
 * that cross the edge. They switch the shared time model with SelectForTime as they go, so the
 * rules in force depend on the booking handled last. FlagBooking counts errors in m_errors, and
 * one error is enough to end the load before rounding.
 */
#include "engine/zeitscheibe.h"

#include "database/data.h"
#include "database/lockretry.h"
#include "engine/zeitmodell.h"

#include <algorithm>

namespace {

// The booking kinds as stored in ZS_ART. Their numbers also matter for sorting: at the same time a
// come (1) is placed before a go (2).
constexpr int kCome = 1, kGo = 2, kBreakStart = 3, kBreakEnd = 4;
constexpr int kWageBegin = 5, kWageEnd = 6, kOrderBegin = 7, kOrderEnd = 8;

bool isBegin(int kind) { return kind == kCome || kind == kWageBegin || kind == kOrderBegin; }
// Breaks and kind 0 neither open nor end a shift, so the search for the edges of a shift skips
// them.
bool isRelevant(int kind) { return kind != 0 && kind != kBreakStart && kind != kBreakEnd; }

// Complete 24-hour spans from a to b.
qint64 wholeDays(TimeMs a, TimeMs b) { return (b - a) / tv::kMsPerDay; }

// Makes an entry that exists in memory alone; its id is not taken from a database row.
TZeitscheibeDat addedBooking(int kind, TimeMs t)
{
    TZeitscheibeDat b;
    b.kind = kind;
    b.booked = t;
    b.effective = t;
    return b;
}

TZeitscheibeDat automaticGo(TimeMs t)
{
    TZeitscheibeDat go = addedBooking(kGo, t);
    go.automaticGo = true;
    return go;
}

// Works on const and non-const lists alike. The pointer leads into the list and becomes invalid
// when the list grows or is rearranged.
template <typename List>
auto* firstRelevant(List& list)
{
    const auto it = std::find_if(list.begin(), list.end(), [](const auto& b) { return isRelevant(b.kind); });
    return it == list.end() ? nullptr : &*it;
}

const TZeitscheibeDat* lastRelevant(const TZeitscheibeList& list)
{
    const auto it = std::find_if(list.rbegin(), list.rend(), [](const auto& b) { return isRelevant(b.kind); });
    return it == list.rend() ? nullptr : &*it;
}

} // namespace

// The window is placed on the day of t. For 22:00 to 06:00 it starts at 22:00 of that day and ends
// at 06:00 of the next, and both ends count as inside.
bool InTimeWindow(TimeMs t, TimeMs from, TimeMs to)
{
    const TimeMs day = tv::datePart(t);
    const TimeMs start = day + tv::timeOfDay(from);
    TimeMs end = day + tv::timeOfDay(to);
    if (tv::timeOfDay(from) > tv::timeOfDay(to))
        end += tv::kMsPerDay;
    return start <= t && t <= end;
}

// Rounds within the hour. With step 15, 07:53 has 3 full steps and a rest of 8; twice 8 exceeds
// 15, so it becomes 4 steps, 60 minutes, and thus 08:00. With step 10 the exact halves go to the
// even multiple: 07:25 gives 07:20 and 07:35 gives 07:40. The step must be at least 1, which both
// rounding methods of the class have ensured before they call.
TimeMs RoundToMinutes(TimeMs t, int step)
{
    const int minuteOfDay = tv::minuteOfDay(t);
    int hour = minuteOfDay / 60;
    const int minute = minuteOfDay % 60;
    int quotient = minute / step;
    const int twiceRest = 2 * (minute % step);
    if (twiceRest > step || (twiceRest == step && quotient % 2 == 1))
        ++quotient;  // to the nearest multiple, an exact half to the even one
    int rounded = step * quotient;
    if (rounded >= 60) {
        rounded = 0;
        ++hour;  // may be 24: the next day's midnight
    }
    return tv::datePart(t) + hour * tv::kMsPerHour + rounded * tv::kMsPerMinute;
}

TZeitscheibe::TZeitscheibe(TData& data, TZeitmodell& model) : m_data(data), m_model(model) {}

bool TZeitscheibe::LoadBookings(int employeeId, const QDate& first, const QDate& last)
{
    m_writes = true;
    return load(employeeId, first, last);
}

// Runs the same steps with writing switched off: no calendar is created, no stored finding is
// reset and no booking is marked. Errors are still counted and still make the result false.
bool TZeitscheibe::ReadBookings(int employeeId, const QDate& first, const QDate& last)
{
    m_writes = false;
    const bool loaded = load(employeeId, first, last);
    m_writes = true;
    return loaded;
}

bool TZeitscheibe::load(int employeeId, const QDate& first, const QDate& last)
{
    m_previous.clear();
    m_period.clear();
    m_next.clear();
    m_errors = 0;
    m_employee = employeeId;
    m_first = first;
    m_last = last;
    // One day on either side joins the period so that shifts over midnight are seen whole, and
    // readBookings fetches one more day beyond that. For 5 to 7 March, m_period holds 4 to 8
    // March, m_previous the 3rd and m_next the 9th.
    m_windowFirst = first.addDays(-1);
    m_windowLast = last.addDays(1);
    if (m_writes)
        for (int year = first.year(); year <= last.year(); ++year)
            m_data.CreateYearCalendar(employeeId, year);

    m_modelName = m_data.Sql.Reads(QStringLiteral("MITARBEITER"), QStringLiteral("MA_WMOD"), {QStringLiteral("MA_ID="), employeeId});
    m_model.LoadWeekModel(m_modelName, first, last);
    // A model kept from the employee before may still have that employee's day model in
    // force; each employee starts from the week values.
    m_model.Regeln = m_model.WeekDefaults;
    // The reset has to come before readBookings, otherwise the bookings would be read with the
    // findings of the last check.
    if (m_writes)
        resetFindings();

    readBookings();
    // Bookings of the neighbouring days keep their stored status, because the reset is limited to
    // the period as well.
    if (!m_writes)  // as the reset would have left them
        for (TZeitscheibeDat& b : m_period)
            if (InPeriod(b))
                b.status = 0;
    if (m_period.empty())
        return false;

    // The order matters. A begin carried in from the day before can still receive an automatic go.
    // A break start merged with its go can still become an automatic break. Duplicates must be
    // gone before CheckSequence, which would otherwise report a repeated come as a shift without
    // an end.
    ContinueFromPreviousDay();
    InsertAutomaticGo();
    ContinueIntoNextDay();
    MergeBreakIntoGo();
    ConvertAutomaticBreaks();
    RemoveDuplicates();
    CheckSequence();
    // The rounding below reads Regeln, so the rules have to be settled first.
    selectRulesOfLastBegin();
    // With errors the list stays available, but the effective times are still the booked ones.
    if (m_errors > 0)
        return false;
    // Come and go are rounded here for models without day models; with day models this method
    // leaves their effective times as booked.
    if (!m_model.UsesDayModels() && m_model.Regeln.RDWERT >= 1)
        RoundComeAndGo();
    RoundBreaks();
    // A shift of the day before may reach into the period also when the period has no
    // booking of its own (an automatic go after midnight): the list is completed all the same.
    return std::any_of(m_period.begin(), m_period.end(), [this](const auto& b) { return InPeriod(b); });
}

// The findings of the last check of the period are cleared before it is checked again.
void TZeitscheibe::resetFindings()
{
    TSqlAccess& sql = m_data.Sql;
    const int employeeId = m_employee;
    m_data.CommitWork(true);
    // Only rows that change are written: every check of a period would otherwise leave a
    // new version of each of its bookings behind.
    // The plan names the employee's index: Firebird's stored index statistics would
    // otherwise let it walk every employee's bookings of the period by their date.
    // A booking stored at this moment by another workstation changes the employee row too:
    // the reset is then run again (RetryOnLockConflict).
    RetryOnLockConflict(sql, [&] {
        // IS DISTINCT FROM 0 also catches rows whose status is NULL, which a plain comparison with
        // 0 would pass over.
        sql.IBExec(QStringLiteral("UPDATE ZEITBU SET ZS_STAT = 0 WHERE ZS_MAID = %1 AND ZS_BUDATE >= %2 AND ZS_BUDATE <= %3 "
                                  "AND ZS_STAT IS DISTINCT FROM 0 PLAN (ZEITBU INDEX (I_ZEITBU_MAIDDATE))")
                       .arg(employeeId).arg(SqlDateCast(m_first), SqlDateCast(m_last)));
        if (sql.LastOk())
            sql.IBUpdate(QStringLiteral("MITARBEITER"), {QStringLiteral("MA_FEHLER"), 0},
                         {QStringLiteral("MA_ID="), employeeId, QStringLiteral("MA_FEHLER IS DISTINCT FROM 0")});
        m_data.CommitWork(true);
        return 0;
    });
}

// Lists shifts ended by an inserted go, under the day on which they began. A come on 5 March at
// 22:00 with an automatic go on 6 March at 06:00 is listed for the 5th. Further begins before the
// go do not move that day, and shifts begun outside the period are left out.
QList<TAutomatischGeschlossen> TZeitscheibe::AutomaticallyClosed() const
{
    QList<TAutomatischGeschlossen> closed;
    const TZeitscheibeDat* shiftBegin = nullptr;
    for (const TZeitscheibeDat& b : m_period) {
        if (isBegin(b.kind) && !shiftBegin)
            shiftBegin = &b;
        if (b.kind != kGo)
            continue;
        if (b.automaticGo && shiftBegin && InPeriod(*shiftBegin))
            closed.append({tv::toDate(shiftBegin->booked), b.booked});
        shiftBegin = nullptr;
    }
    return closed;
}

// Goes by the booked time and not the effective one, so rounding 23:58 up to midnight does not
// move a booking out of its day.
bool TZeitscheibe::InPeriod(const TZeitscheibeDat& booking) const
{
    const QDate day = tv::toDate(booking.booked);
    return day >= m_first && day <= m_last;
}

void TZeitscheibe::selectRulesOfLastBegin()
{
    // The steps above may have selected a day model for a booking of the day after the
    // period; what stays in force is the model of the period's last begin.
    const auto it = std::find_if(m_period.rbegin(), m_period.rend(),
                                 [this](const auto& b) { return isBegin(b.kind) && InPeriod(b); });
    // Without a begin in the period, the rules stay as the steps before have left them.
    if (it != m_period.rend())
        m_model.SelectForTime(it->booked);
}

void TZeitscheibe::readBookings()
{
    TSqlAccess& sql = m_data.Sql;
    const QString statement = QStringLiteral("SELECT * FROM ZEITBU WHERE ZS_MAID = %1 AND ZS_BUDATE >= %2 AND ZS_BUDATE <= %3 "
                                             "PLAN SORT (ZEITBU INDEX (I_ZEITBU_MAIDDATE)) ORDER BY ZS_BUTIME, ZS_ART")
                                  .arg(m_employee).arg(SqlDateCast(m_windowFirst.addDays(-1)), SqlDateCast(m_windowLast.addDays(1)));
    // The steps that follow rely on the order by time, then kind. The day used for the split comes
    // from ZS_BUTIME, and the effective time starts out equal to the booked one.
    if (sql.IBSelect(statement) == 0)
        return;
    TQuery& q = sql.Query();
    for (q.First(); !q.Eof(); q.Next()) {
        TZeitscheibeDat b;
        b.id = q.FieldByName(QStringLiteral("ZS_ID")).toInt();
        b.kind = q.FieldByName(QStringLiteral("ZS_ART")).toInt();
        b.status = q.FieldByName(QStringLiteral("ZS_STAT")).toInt();
        b.order = q.FieldByName(QStringLiteral("ZS_AUFTRAG")).toString();
        b.costCentre = q.FieldByName(QStringLiteral("ZS_KST")).toString();
        b.costUnit = q.FieldByName(QStringLiteral("ZS_KTR")).toString();
        b.wageType = q.FieldByName(QStringLiteral("ZS_LAID")).toInt();
        b.booked = tv::fromVariant(q.FieldByName(QStringLiteral("ZS_BUTIME")), 0);
        b.effective = b.booked;
        const QDate day = tv::toDate(b.booked);
        if (day < m_windowFirst)
            m_previous.push_back(b);
        else if (day > m_windowLast)
            m_next.push_back(b);
        else
            m_period.push_back(b);
    }
    sql.IBCloseSelect();
}

// Looks at the first relevant booking of m_period and the last one before it. If a go finds an
// open begin at most 24 hours earlier, that begin is carried in. For a come on 3 March at 22:00
// and a go on the 4th at 06:00, with the window starting on the 4th, a come is added on the 4th at
// 00:01.
void TZeitscheibe::ContinueFromPreviousDay()
{
    TZeitscheibeDat* first = firstRelevant(m_period);
    if (!first)
        return;
    TZeitscheibeDat& p = *first;
    const TZeitscheibeDat* q = lastRelevant(m_previous);
    // A begin normally starts a new shift and needs nothing. The exception is the same kind of
    // begin repeated within 24 hours under rules with Plausib: it is treated as part of the
    // earlier shift.
    if (isBegin(p.kind)) {
        if (!q || q->kind != p.kind || p.booked - q->booked >= tv::kMsPerDay)
            return;
        m_model.SelectForTime(q->booked);
        if (!m_model.Regeln.Plausib)
            return;
    }
    if (q && isBegin(q->kind) && p.booked - q->booked <= tv::kMsPerDay) {
        TZeitscheibeDat carried = addedBooking(q->kind, tv::fromDate(m_windowFirst) + tv::fromHM(0, 1));
        carried.wageType = q->wageType;
        carried.order = q->order;
        // The insert makes p invalid, so nothing may use it afterwards.
        m_period.insert(m_period.begin(), carried);
        return;
    }
    // Reached when the first booking is not a begin and has no open begin to belong to.
    FlagBooking(p, 4);
}

void TZeitscheibe::InsertAutomaticGo()
{
    // A reference, so each SelectForTime below also changes what rules shows.
    const TModellRegeln& rules = m_model.Regeln;
    bool pending = false;
    TimeMs autoGo = 0;    // A: when the pending begin gets its go
    TimeMs latest = 0;    // L: the end of the automatic-go window
    for (size_t i = 0; i < m_period.size(); ++i) {
        // A copy, because the insert below may move the list's memory.
        const TZeitscheibeDat b = m_period[i];
        // The window passed without a go. With AutoGehen 18:00 and AutoGehenBis 23:00, a come at
        // 08:00 followed by nothing until the next morning gets a go at 18:00. A real go at 20:00
        // lies within the window and is kept in its place.
        if (pending && b.booked > latest) {
            if (rules.AutoGehen != tv::kUnset) {
                m_period.insert(m_period.begin() + static_cast<std::ptrdiff_t>(i), automaticGo(autoGo));
                ++i;  // go on with b
            }
            pending = false;
        }
        if (b.kind == kGo) {
            pending = false;
        } else if (isBegin(b.kind)) {
            // With Plausib a second begin counts as a repetition, and the go planned for the first
            // one stands.
            if (pending && rules.Plausib)
                continue;
            pending = false;
            m_model.SelectForTime(b.booked);
            if (rules.AutoGehen == tv::kUnset)
                continue;
            autoGo = tv::datePart(b.booked) + tv::timeOfDay(rules.AutoGehen);
            // The go time has already passed on the day of the begin, so it belongs to the next
            // day, whose rules may name another time. A come at 22:00 with AutoGehen 06:00 gets
            // its go at 06:00 the next morning.
            if (autoGo <= b.booked) {
                m_model.SelectForTime(b.booked + tv::kMsPerDay);
                if (rules.AutoGehen == tv::kUnset)
                    continue;
                autoGo = tv::datePart(b.booked) + tv::kMsPerDay + tv::timeOfDay(rules.AutoGehen);
            }
            pending = true;
            latest = tv::datePart(autoGo) + tv::timeOfDay(rules.AutoGehenBis);
            // An end earlier in the day than the go itself lies on the following day: 22:00 with
            // AutoGehenBis 02:00 waits until 02:00 after midnight.
            if (autoGo > latest)
                latest += tv::kMsPerDay;
        }
    }
    const TimeMs endOfPeriod = tv::fromDate(m_windowLast) + tv::kMsPerDay - 1;  // 23:59:59.999 of the last day
    if (!pending || rules.AutoGehen == tv::kUnset || autoGo >= endOfPeriod)
        return;
    // The window may reach beyond m_period. A go booked there in time ends the shift, and without
    // Plausib so does a new begin; in both cases nothing is inserted.
    for (const TZeitscheibeDat& n : m_next) {
        if (n.booked > latest)
            break;
        if (n.kind == kGo || (isBegin(n.kind) && !rules.Plausib))
            return;
    }
    m_period.push_back(automaticGo(autoGo));
}

// Handles a shift whose last go in m_period is followed by another go in m_next. With come at
// 20:00, go at 22:00 and a further go at 04:00, less than 24 hours after the come, a go is added
// at the end of the first day. RemoveDuplicates then drops the 22:00 go in favour of the added
// one.
void TZeitscheibe::ContinueIntoNextDay()
{
    const auto pIt = std::find_if(m_period.rbegin(), m_period.rend(), [](const auto& b) { return isRelevant(b.kind); });
    const TZeitscheibeDat* q = firstRelevant(m_next);
    if (pIt == m_period.rend() || pIt->kind != kGo || !q || q->kind != kGo)
        return;
    TZeitscheibeDat& p = *pIt;
    const TZeitscheibeDat* r = nullptr;
    for (auto it = std::next(pIt); it != m_period.rend(); ++it) {
        if (wholeDays(it->booked, p.booked) >= 1)
            break;
        if (isBegin(it->kind))
            r = &*it;  // walking backwards: the last one found is the earliest
    }
    if (!r || wholeDays(r->booked, q->booked) >= 1)
        return;
    m_model.SelectForTime(r->booked);
    if (!m_model.Regeln.Plausib)
        return;
    if (wholeDays(p.booked, q->booked) <= 1)
        m_period.push_back(addedBooking(kGo, tv::datePart(p.booked) + tv::kMsPerDay - 1));
    else
        FlagBooking(p, 1);
}

// A break that is followed directly by a go was not ended. Its start becomes the go and the later
// go is dropped: break start 12:00 and go 12:05 leave a go at 12:00, so the minutes between do not
// count as work.
void TZeitscheibe::MergeBreakIntoGo()
{
    for (size_t i = 0; i + 1 < m_period.size(); ++i) {
        TZeitscheibeDat& b = m_period[i];
        const TZeitscheibeDat& next = m_period[i + 1];
        if (b.kind == kBreakStart && next.kind == kGo && wholeDays(b.booked, next.booked) < 1) {
            b.kind = kGo;
            m_period.erase(m_period.begin() + static_cast<std::ptrdiff_t>(i + 1));
        }
    }
}

// Turns a go and the begin right after it into a break when both lie inside the automatic break
// window. With 12:00 to 13:00, a go at 12:05 and a come at 12:35 become break start and break end;
// a come at 13:10 leaves both as they are. The borders themselves are outside, so an empty window
// of 00:00 to 00:00 converts nothing.
void TZeitscheibe::ConvertAutomaticBreaks()
{
    const TModellRegeln& rules = m_model.Regeln;
    TZeitscheibeDat* lastGo = nullptr;
    TimeMs start = 0;
    TimeMs end = 0;
    for (TZeitscheibeDat& b : m_period) {
        if (b.kind == kGo) {
            m_model.SelectForTime(b.booked);
            const TimeMs day = tv::datePart(b.booked);
            start = day + tv::timeOfDay(rules.AutoPauseVon);
            end = day + tv::timeOfDay(rules.AutoPauseBis);
            if (tv::timeOfDay(rules.AutoPauseVon) > tv::timeOfDay(rules.AutoPauseBis))
                end += tv::kMsPerDay;
            lastGo = (start < b.booked && b.booked < end) ? &b : nullptr;
        } else if (isBegin(b.kind)) {
            if (lastGo && start < b.booked && b.booked < end) {
                lastGo->kind = kBreakStart;
                b.kind = kBreakEnd;
            }
            lastGo = nullptr;
        } else {
            // Another kind of booking in between means that the go and the next begin no longer
            // form a pair.
            lastGo = nullptr;
        }
    }
}

void TZeitscheibe::RemoveDuplicates()
{
    if (m_period.empty())
        return;
    // Entries are marked first and removed at the end, so the indices in lastCome and lastGo stay
    // valid during the walk.
    std::vector<char> removed(m_period.size(), 0);
    bool comeOpen = false;
    bool goFollowed = false;
    std::ptrdiff_t lastCome = -1;
    std::ptrdiff_t lastGo = -1;
    m_model.SelectForTime(m_period.front().booked);
    for (size_t i = 0; i < m_period.size(); ++i) {
        const TZeitscheibeDat& b = m_period[i];
        // A come that lies 24 hours or more back no longer belongs to the same shift, so the
        // search starts afresh.
        if (lastCome >= 0 && wholeDays(m_period[static_cast<size_t>(lastCome)].booked, b.booked) >= 1) {
            comeOpen = goFollowed = false;
            lastCome = lastGo = -1;
        }
        if (b.kind == kCome) {
            // The first come stays and the repeated one goes. Without Plausib both stay, and
            // CheckSequence marks the first with status 1.
            if (comeOpen && m_model.Regeln.Plausib) {
                removed[i] = 1;
                continue;
            }
            comeOpen = true;
            goFollowed = false;
            lastCome = static_cast<std::ptrdiff_t>(i);
            lastGo = -1;
            m_model.SelectForTime(b.booked);
        } else if (b.kind == kGo) {
            if (comeOpen) {
                comeOpen = false;
                goFollowed = true;
                lastGo = static_cast<std::ptrdiff_t>(i);
            } else if (goFollowed && lastGo >= 0 && !removed[static_cast<size_t>(lastGo)]) {
                // For come 08:00, go 16:00 and go 16:30, the shift ends at 16:30.
                removed[static_cast<size_t>(lastGo)] = 1;  // the later go replaces the earlier one
                lastGo = -1;
            }
        }
    }
    TZeitscheibeList kept;
    kept.reserve(m_period.size());
    for (size_t i = 0; i < m_period.size(); ++i)
        if (!removed[i])
            kept.push_back(std::move(m_period[i]));
    m_period = std::move(kept);
}

// Walks the list with a few flags for what is open. Status 1 marks a begin without its go, 2 a
// break end without a start, 4 a booking outside a shift, 5 a break start within a break, and 6
// and 7 an end of wage or order without its begin. A begin still open at the end of the list is
// not marked here.
void TZeitscheibe::CheckSequence()
{
    bool open = false, inBreak = false, wageOpen = false, orderOpen = false;
    TZeitscheibeDat* lastBegin = nullptr;
    for (TZeitscheibeDat& b : m_period) {
        switch (b.kind) {
        case kCome:
            if (lastBegin)
                FlagBooking(*lastBegin, 1);
            open = true;
            inBreak = false;
            lastBegin = &b;
            break;
        case kGo:
            if (!open)
                FlagBooking(b, 4);
            // A go 24 hours or more after the last begin cannot close that shift, so both ends are
            // marked.
            if (open && lastBegin && wholeDays(lastBegin->booked, b.booked) >= 1) {
                FlagBooking(b, 4);
                FlagBooking(*lastBegin, 1);
            }
            open = inBreak = wageOpen = orderOpen = false;
            lastBegin = nullptr;
            break;
        case kBreakStart:
            if (!open)
                FlagBooking(b, 4);
            if (inBreak)
                FlagBooking(b, 5);
            inBreak = true;
            break;
        case kBreakEnd:
            if (!open)
                FlagBooking(b, 4);
            if (!inBreak)
                FlagBooking(b, 2);
            inBreak = false;
            break;
        // Wage and order exclude each other. Starting one closes the other without a finding, but
        // a later end booking for the closed one is then marked.
        case kWageBegin:
            open = true;
            inBreak = false;
            wageOpen = true;
            orderOpen = false;
            lastBegin = &b;
            break;
        case kWageEnd:
            if (!wageOpen)
                FlagBooking(b, 6);
            // The end of a wage or order section leaves the shift open; it still needs a go.
            open = true;
            inBreak = false;
            wageOpen = false;
            lastBegin = &b;
            break;
        case kOrderBegin:
            open = true;
            inBreak = false;
            orderOpen = true;
            wageOpen = false;
            lastBegin = &b;
            break;
        case kOrderEnd:
            if (!orderOpen)
                FlagBooking(b, 7);
            open = true;
            inBreak = false;
            orderOpen = false;
            lastBegin = &b;
            break;
        default:
            break;
        }
    }
}

void TZeitscheibe::FlagBooking(TZeitscheibeDat& booking, int code)
{
    // A second finding replaces the code but adds to m_errors again: a break end outside both
    // shift and break is marked 4, then 2, and keeps 2.
    booking.status = code;
    // The days around the period are read only to see its shifts whole; their bookings
    // are checked, counted and marked when their own days are.
    if (!InPeriod(booking))
        return;
    ++m_errors;
    if (!m_writes)
        return;
    TSqlAccess& sql = m_data.Sql;
    m_data.CommitWork(true);
    // Both updates write fixed values, so running the block again after a lock conflict gives the
    // same result. The employee row stores the checked period along with the error mark.
    RetryOnLockConflict(sql, [&] {
        sql.IBUpdate(QStringLiteral("ZEITBU"), {QStringLiteral("ZS_STAT"), code}, {QStringLiteral("ZS_ID="), booking.id});
        if (sql.LastOk())
            sql.IBUpdate(QStringLiteral("MITARBEITER"),
                         {QStringLiteral("MA_FEHLER"), 1, QStringLiteral("MA_FEHLERVON"),
                          m_first.toString(QStringLiteral("dd.MM.yyyy")), QStringLiteral("MA_FEHLERBIS"),
                          m_last.toString(QStringLiteral("dd.MM.yyyy"))},
                         {QStringLiteral("MA_ID="), m_employee});
        m_data.CommitWork(true);
        return 0;
    });
}

// Reads booked and writes effective, so the original time is kept. With step 15 and a window of
// 06:00 to 09:00, a come at 07:53 counts from 08:00. Order bookings are not rounded.
void TZeitscheibe::RoundComeAndGo()
{
    const TModellRegeln& rules = m_model.Regeln;
    for (TZeitscheibeDat& b : m_period) {
        const bool comeOrGo = b.kind == kCome || b.kind == kGo || b.kind == kWageBegin || b.kind == kWageEnd;
        if (comeOrGo && InTimeWindow(b.booked, rules.RDBEG, rules.RDEND))
            b.effective = RoundToMinutes(b.booked, rules.RDWERT);
    }
}

void TZeitscheibe::RoundBreaks()
{
    const TModellRegeln& rules = m_model.Regeln;
    // The check also keeps a step of 0 away from the division in RoundToMinutes. Day models carry
    // no break rounding, so the week's values apply with them too.
    if (rules.PAUSEWERT < 1)
        return;
    for (TZeitscheibeDat& b : m_period) {
        if ((b.kind == kBreakStart || b.kind == kBreakEnd) && InTimeWindow(b.booked, rules.PAUSEBEG, rules.PAUSEEND))
            b.effective = RoundToMinutes(b.booked, rules.PAUSEWERT);
    }
}

// Uses the employee of the last load. Both ends of an approval count, and a row with an empty
// begin or end does not match, because a comparison with NULL is not true.
bool TZeitscheibe::IsOvertimeApproved(const QDate& date)
{
    return m_data.Sql.Ibcount(QStringLiteral("UEBERST"),
                              QStringLiteral("WHERE UST_MAID = %1 AND  UST_BEG <= %2 AND UST_END >= %2")
                                  .arg(m_employee).arg(SqlDateCast(date))) > 0;
}

// Fetches the employee's approvals with one query, so that a caller can test many days without a
// count for each.
QList<QPair<QDate, QDate>> TZeitscheibe::OvertimeApprovals()
{
    QList<QPair<QDate, QDate>> periods;
    TSqlAccess& sql = m_data.Sql;
    if (sql.IBSelect(QStringLiteral("SELECT UST_BEG, UST_END FROM UEBERST WHERE UST_MAID = %1").arg(m_employee)) == 0)
        return periods;
    const TQuery& q = sql.Query();
    for (int row = 0; row < q.RecordCount(); ++row) {
        const QVariant begin = q.Value(row, 0);
        const QVariant end = q.Value(row, 1);
        if (begin.isValid() && end.isValid())  // an open end covers nothing, as in the count
            periods.append({begin.toDate(), end.toDate()});
    }
    sql.IBCloseSelect();
    return periods;
}

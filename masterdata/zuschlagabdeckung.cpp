/*
 * Computes how many minutes of an employee's month each surcharge rule covers and how many of them
 * count. ZuschlagAbdeckung loads the evaluated days and holiday names and hands them to
 * BerechneAbdeckung, which does not touch the database. Rules on weekly or monthly overtime are
 * summed there as amounts over the days, while the others mark single clock minutes of each day,
 * so that rules competing for the same minute can be compared. The running sums need the days in
 * date order, beginning with the Monday of the first week.
 */
#include "masterdata/zuschlagabdeckung.h"

#include "database/data.h"
#include "database/timevalue.h"

#include <algorithm>
#include <bitset>
#include <climits>
#include <cmath>
#include <vector>

namespace {

constexpr int kDayMinutes = 24 * 60;
using MinuteSet = std::bitset<kDayMinutes>;

// An unset time reads as midnight, so a clock window with neither time set covers the whole day.
int minuteOf(const QTime& time)
{
    return time.isValid() ? time.hour() * 60 + time.minute() : 0;
}

// The day's worked minutes of the clock, in time order.
std::vector<int> workedMinutes(const TAusgewerteterTag& tag)
{
    // Marking minutes in a set counts overlapping components once and makes the result ascending
    // whatever the order of the components.
    MinuteSet worked;
    for (const auto& [from, to] : tag.arbeit)
        for (int m = std::max(from, 0); m < std::min(to, kDayMinutes); ++m)
            worked.set(m);
    std::vector<int> minutes;
    for (int m = 0; m < kDayMinutes; ++m)
        if (worked.test(m))
            minutes.push_back(m);
    return minutes;
}

bool inClockWindow(const TZuschlagRegel& r, int minute)
{
    const int from = minuteOf(r.zeitVon);
    const int to = minuteOf(r.zeitBis);
    if (from == to)
        return true;
    // 22:00 to 06:00 is 1320 to 360: minutes 1350 and 100 lie inside, 360 does not.
    return from < to ? minute >= from && minute < to : minute >= from || minute < to;
}

bool holidayMatches(const TZuschlagRegel& r, const TAusgewerteterTag& tag, const QHash<int, QString>& names)
{
    if (!r.feiertag || tag.feiertag.isEmpty())
        return false;
    if (r.feiertagId <= 0)
        return true;
    // An id missing from `names` matches no day.
    const auto name = names.constFind(r.feiertagId);
    return name != names.constEnd() && name->trimmed().compare(tag.feiertag.trimmed(), Qt::CaseInsensitive) == 0;
}

bool fixedDateMatches(const TZuschlagRegel& r, const QDate& date)
{
    if (!r.festerTag || !r.festesDatum.isValid())
        return false;
    // A yearly 29 February matches only in leap years.
    if (r.jaehrlich)
        return r.festesDatum.month() == date.month() && r.festesDatum.day() == date.day();
    return r.festesDatum == date;
}

bool dayIsSelected(const TZuschlagRegel& r, const TAusgewerteterTag& tag, const QHash<int, QString>& names)
{
    const bool anyWeekday = std::any_of(r.wochentage.begin(), r.wochentage.end(), [](bool d) { return d; });
    // A ticked holiday or fixed date already narrows the rule, so every day counts only when none
    // of the three choices is made.
    if (!anyWeekday && !r.feiertag && !r.festerTag)
        return true;
    return r.aufWochentag(static_cast<Qt::DayOfWeek>(tag.date.dayOfWeek())) || holidayMatches(r, tag, names)
           || fixedDateMatches(r, tag.date);
}

bool kindOfDayMatches(const TZuschlagRegel& r, const TAusgewerteterTag& tag)
{
    switch (r.tagesart) {
    case TZuschlagRegel::Tagesart::Arbeitstag: return tag.soll > 0;
    case TZuschlagRegel::Tagesart::ArbeitsfreierTag: return tag.soll <= 0;
    case TZuschlagRegel::Tagesart::Jeder: break;
    }
    return true;
}

// A day without work fails as soon as one of the two checks is active. The limit itself belongs to
// one side: a begin at exactly 06:00 is "nach" but not "vor", an end at exactly 20:00 is "vor" but
// not "nach".
bool beginAndEndMatch(const TZuschlagRegel& r, const std::vector<int>& worked)
{
    if (!r.beginnAktiv && !r.endeAktiv)
        return true;
    if (worked.empty())
        return false;
    const int begin = worked.front();
    // One past the last worked minute: work up to 17:00 has 1019 as its last minute and gives
    // 1020.
    const int end = worked.back() + 1;
    if (r.beginnAktiv) {
        const int at = minuteOf(r.beginnZeit);
        if (r.beginnNach ? begin < at : begin >= at)
            return false;
    }
    if (r.endeAktiv) {
        const int at = minuteOf(r.endeZeit);
        if (r.endeNach ? end <= at : end > at)
            return false;
    }
    return true;
}

// The window of the duration band on an amount that starts at `start`: [from, to).
std::pair<long, long> durationBand(const TZuschlagRegel& r, long start)
{
    if (!r.dauerAktiv)
        return {start, LONG_MAX};
    // Unset hours count as 0. With start 420, a band from 1 to 2 hours is 480 to 540.
    return {start + r.dauerVon.value_or(0) * 60L, start + r.dauerBis.value_or(0) * 60L};
}

// The minutes of the day a working-time or daily overtime rule covers.
MinuteSet coveredMinutes(const TZuschlagRegel& r, const TAusgewerteterTag& tag, const std::vector<int>& worked,
                         const QHash<int, QString>& names)
{
    MinuteSet covered;
    if (!dayIsSelected(r, tag, names) || !kindOfDayMatches(r, tag) || !beginAndEndMatch(r, worked))
        return covered;
    const long count = static_cast<long>(worked.size());
    // Positions count worked minutes, not clock time, so breaks do not shift them. With 480
    // minutes worked and 60 of overtime, the overtime is positions 420 to 479. Overtime greater
    // than the work starts at 0.
    const long start = r.basis == TZuschlagRegel::Basis::Arbeitszeit ? 0 : std::max(0L, count - std::max(tag.ueberstunden, 0));
    const auto [bandFrom, bandTo] = durationBand(r, start);
    for (long p = std::max(start, bandFrom); p < std::min(count, bandTo); ++p) {
        const int minute = worked[static_cast<size_t>(p)];
        // The clock window filters after the duration band: it drops minutes but does not move the
        // band.
        if (!r.zeitfensterAktiv || inClockWindow(r, minute))
            covered.set(minute);
    }
    return covered;
}

QDate periodStart(const TZuschlagRegel& r, const QDate& date)
{
    // A Wednesday, day 3, goes back two days to its Monday.
    if (r.zeitraum == TZuschlagRegel::Zeitraum::Woche)
        return date.addDays(1 - date.dayOfWeek());
    return QDate(date.year(), date.month(), 1);
}

// Weekly and monthly overtime: the days' overtime added up from the period's start, what
// lies in the duration band counted on the day it arose.
int coveredAmount(const TZuschlagRegel& r, const QList<TAusgewerteterTag>& tage, const QDate& first, const QDate& last)
{
    const auto [bandFrom, bandTo] = durationBand(r, 0);
    QDate period;
    long sum = 0;
    long covered = 0;
    for (const TAusgewerteterTag& tag : tage) {
        if (const QDate start = periodStart(r, tag.date); start != period) {
            period = start;
            sum = 0;
        }
        const long amount = std::max(tag.ueberstunden, 0);
        // The day's overtime occupies sum to sum + amount. With a band from 2 to 5 hours (120 to
        // 300), 90 minutes on Monday cover nothing, and 90 more on Tuesday cover 120 to 180, so 60
        // minutes.
        const long from = std::max(sum, bandFrom);
        const long to = std::min(sum + amount, bandTo);
        // Days before `first` still raise the sum, so a week begun in the previous month enters
        // the band at the right point without those days being counted.
        if (tag.date >= first && tag.date <= last && to > from)
            covered += to - from;
        sum += amount;
    }
    return static_cast<int>(covered);
}

} // namespace

int TZuschlagAbdeckung::gutschrift() const
{
    // 90 counted minutes at 25 percent are 22.5 and round to 23.
    return static_cast<int>(std::lround(angerechnet * prozent / 100.0));
}

QList<TZuschlagAbdeckung> BerechneAbdeckung(const QList<TZuschlagRegel>& regeln, const QList<TAusgewerteterTag>& tage,
                                            const QDate& first, const QDate& last,
                                            const QHash<int, QString>& feiertagNamen)
{
    QList<TZuschlagAbdeckung> result;
    // One entry per rule at the same index; the loops below rely on this pairing.
    for (const TZuschlagRegel& r : regeln)
        result.append({r.id, 0, 0, r.prozent});
    for (qsizetype i = 0; i < regeln.size(); ++i)
        if (!regeln[i].proTag())
            result[i].minuten = result[i].angerechnet = coveredAmount(regeln[i], tage, first, last);

    for (const TAusgewerteterTag& tag : tage) {
        if (tag.date < first || tag.date > last)
            continue;
        const std::vector<int> worked = workedMinutes(tag);
        std::vector<MinuteSet> covered(static_cast<size_t>(regeln.size()));
        for (qsizetype i = 0; i < regeln.size(); ++i) {
            if (!regeln[i].proTag())
                continue;
            covered[i] = coveredMinutes(regeln[i], tag, worked, feiertagNamen);
            result[i].minuten += static_cast<int>(covered[i].count());
        }
        // Each minute counts once for every "immer" rule and once for the highest of the
        // "nur der Maximale" rules that cover it.
        for (const int minute : worked) {
            // Of equal percentages the first rule in the list wins, since only a higher one
            // replaces it. When rules of 25 and 50 percent cover the same minute, it is in
            // `minuten` of both but in `angerechnet` of the second alone.
            qsizetype highest = -1;
            for (qsizetype i = 0; i < regeln.size(); ++i) {
                if (!regeln[i].proTag() || !covered[i].test(minute))
                    continue;
                if (regeln[i].immer)
                    ++result[i].angerechnet;
                else if (highest < 0 || regeln[i].prozent > regeln[highest].prozent)
                    highest = i;
            }
            if (highest >= 0)
                ++result[highest].angerechnet;
        }
    }
    return result;
}

// Reading

namespace {

// The minute of a moment on a date, clamped to the day; an end on the following midnight
// becomes 1440.
int minuteOnDate(const QVariant& moment, const QDate& date)
{
    const TimeMs t = tv::fromVariant(moment);
    if (t == tv::kUnset)
        return -1;
    const TimeMs sinceMidnight = t - tv::fromDate(date);
    return static_cast<int>(std::clamp<TimeMs>(sinceMidnight / tv::kMsPerMinute, 0, kDayMinutes));
}

} // namespace

QList<TAusgewerteterTag> LoadAusgewerteteTage(TData& data, int employeeId, const QDate& from, const QDate& to, bool* ok)
{
    bool read = true;
    QList<TAusgewerteterTag> tage;
    // Every day gets an entry first, so that dayOf can find a date by its distance from `from`.
    // The list must not grow afterwards, because dayOf hands out pointers into it.
    for (QDate d = from; d <= to; d = d.addDays(1))
        tage.append({d, {}, 0, 0, {}});
    auto dayOf = [&](const QDate& date) -> TAusgewerteterTag* {
        const qint64 i = from.daysTo(date);
        return date.isValid() && i >= 0 && i < tage.size() ? &tage[i] : nullptr;
    };
    TSqlAccess& sql = data.Sql;

    sql.IBSelect(QStringLiteral("SELECT MIKAL_DATE, MIKAL_SOLL, MIKAL_UEBERST FROM MIKAL "
                                "WHERE MIKAL_MAID = ? AND MIKAL_DATE >= ? AND MIKAL_DATE <= ?"),
                 {employeeId, from, to});
    // A failure sticks: later successful reads do not reset `read`.
    read = read && sql.LastOk();
    for (const QVariantList& row : sql.Query().Rows())
        if (TAusgewerteterTag* tag = dayOf(row.value(0).toDate())) {
            tag->soll += row.value(1).toInt();
            tag->ueberstunden += row.value(2).toInt();
        }

    sql.IBSelect(QStringLiteral("SELECT DATUM, BEGIN_ZEIT, ENDE_ZEIT, ZEIT FROM ZBKOMP "
                                "WHERE MAID = ? AND DATUM >= ? AND DATUM <= ? AND STATUS = 1"),
                 {employeeId, from, to});
    read = read && sql.LastOk();
    for (const QVariantList& row : sql.Query().Rows()) {
        const QDate date = row.value(0).toDate();
        TAusgewerteterTag* tag = dayOf(date);
        const int begin = minuteOnDate(row.value(1), date);
        const int end = minuteOnDate(row.value(2), date);
        // Drops unset moments, which arrive as -1, and components left empty by the clamping.
        if (!tag || begin < 0 || end <= begin)
            continue;
        const QTime counted = row.value(3).toTime();
        // ZEIT shortens the component from its end: begin 480, end 1020 and ZEIT 8:00 give 480 to
        // 960. Without ZEIT, or with 0:00, the whole span counts.
        const int minutes = counted.isValid() ? counted.hour() * 60 + counted.minute() : 0;
        tag->arbeit.append({begin, minutes > 0 ? std::min(end, begin + minutes) : end});
    }

    sql.IBSelect(QStringLiteral("SELECT SORTDATE, BEZ FROM FEIERTAG WHERE AKTIV = 1 AND SORTDATE >= ? AND SORTDATE <= ?"),
                 {from, to});
    read = read && sql.LastOk();
    for (const QVariantList& row : sql.Query().Rows())
        if (TAusgewerteterTag* tag = dayOf(row.value(0).toDate()))
            tag->feiertag = row.value(1).toString();
    sql.IBCloseSelect();
    if (ok)
        *ok = read;
    return tage;
}

QList<TZuschlagAbdeckung> ZuschlagAbdeckung(TData& data, int employeeId, int year, int month,
                                            const QList<TZuschlagRegel>& regeln, bool* ok)
{
    const QDate first(year, month, 1);
    const QDate last = first.addMonths(1).addDays(-1);
    bool read = true;
    // 1 May 2024 is a Wednesday, so reading for that month starts on Monday 29 April to fill the
    // first week's sum.
    const QList<TAusgewerteterTag> tage =
        LoadAusgewerteteTage(data, employeeId, first.addDays(1 - first.dayOfWeek()), last, &read);
    QHash<int, QString> names;
    TSqlAccess& sql = data.Sql;
    // Not limited by year or AKTIV, so a rule's id resolves to a name even when that entry belongs
    // to another year.
    sql.IBSelect(QStringLiteral("SELECT FID, BEZ FROM FEIERTAG"));
    read = read && sql.LastOk();
    for (const QVariantList& row : sql.Query().Rows())
        names.insert(row.value(0).toInt(), row.value(1).toString());
    sql.IBCloseSelect();
    if (ok)
        *ok = read;
    return BerechneAbdeckung(regeln, tage, first, last, names);
}

/*
 * Turns stored evaluation components into the bars of a day timeline, measured in minutes of each
 * date. LoadTimeline reads the components and passes them to TimelineDays, which lays out one row
 * per date and lets addComponent cut each component into work, night, break and uncounted bars.
 * The actual minutes are added last, because they are written into rows that must already exist.
 * Rows are found by their distance in days from the first date, so the list must stay free of gaps
 * and in date order.
 */
#include "engine/daytimeline.h"

#include "database/sqlaccess.h"
#include "database/timevalue.h"

#include <QTime>
#include <algorithm>

namespace {

struct NightWindow
{
    int begin;
    int end;

    // Equal values do not count as crossing, so contains() then tests minute >= begin && minute <
    // begin, which no minute meets.
    bool crossesMidnight() const { return end < begin; }
    bool contains(int minute) const
    {
        return crossesMidnight() ? (minute >= begin || minute < end) : (minute >= begin && minute < end);
    }
};

// Minutes of the component's date; an end on the following midnight becomes 1440.
int minuteOnDate(TimeMs moment, const QDate& date)
{
    // A moment before the date gives a negative value and is clamped to 0, so a component reaching
    // over midnight is drawn just for the part on its own date.
    const TimeMs sinceMidnight = moment - tv::fromDate(date);
    return static_cast<int>(std::clamp<TimeMs>(sinceMidnight / tv::kMsPerMinute, 0, kTimelineDayMinutes));
}

void addComponent(TimelineDay& day, const TKomponente& c, int nightBegin, int nightEnd)
{
    const int start = minuteOnDate(c.begin, c.date);
    const int end = minuteOnDate(c.end, c.date);
    if (end <= start || (c.status != kKomponentePause && c.status != kKomponenteArbeit
                         && c.status != kKomponentePauschalpause))
        return;
    // With begin 480, end 1020 and 480 evaluated minutes, counted is 960: 480 to 960 is drawn as
    // work and 960 to 1020 as uncounted. The minimum keeps the bar inside the component when more
    // minutes were evaluated than it spans.
    const int counted = c.minutes > 0 ? std::min(end, start + c.minutes) : end;
    if (c.status != kKomponenteArbeit)
        day.bars.append({start, counted, TimelineBar::Break});
    else
        day.bars.append(SplitAtNight(start, counted, nightBegin, nightEnd));
    if (counted < end)
        day.bars.append({counted, end, TimelineBar::Uncounted});
}

// The duration is stored as a time of day, so 07:30 gives 450. An invalid time gives 0, which
// addComponent takes as counting the whole stretch.
int minutesOfTime(const QVariant& value)
{
    const QTime time = value.toTime();
    return time.isValid() ? time.hour() * 60 + time.minute() : 0;
}

// Needs days to hold one row for each date from first to last, since the row is indexed directly
// by date.
void addActualMinutes(TSqlAccess& sql, QList<TimelineDay>& days, int employeeId, const QDate& first, const QDate& last)
{
    const int count = sql.IBSelect(QStringLiteral("SELECT MIKAL_DATE, MIKAL_IST FROM MIKAL "
                                                  "WHERE MIKAL_MAID = ? AND MIKAL_DATE >= ? AND MIKAL_DATE <= ?"),
                                   {employeeId, first, last});
    if (count <= 0)
        return;
    const TQuery& q = sql.Query();
    for (int row = 0; row < count; ++row) {
        const QDate date = q.Value(row, 0).toDate();
        // A null actual time leaves the row at -1, which keeps a day that was not evaluated apart
        // from one with 0 minutes.
        if (date.isValid() && date >= first && date <= last && !q.Value(row, 1).isNull())
            days[first.daysTo(date)].actualMinutes = q.Value(row, 1).toInt();
    }
    sql.IBCloseSelect();
}

} // namespace

QList<TimelineBar> SplitAtNight(int startMinute, int endMinute, int nightBeginMinute, int nightEndMinute)
{
    const NightWindow night{nightBeginMinute, nightEndMinute};
    // The kind can only change where the window begins or ends.
    QList<int> cuts{startMinute};
    // Edges on the start or end of the stretch are left out, as they would produce pieces without
    // length.
    for (int edge : {night.begin, night.end})
        if (edge > startMinute && edge < endMinute)
            cuts.append(edge);
    // A window crossing midnight has its end before its begin: 300 to 1380 with a night of 1320 to
    // 360 collects 300, 1320, 360. Sorted, this gives night 300 to 360, work 360 to 1320 and night
    // 1320 to 1380.
    std::sort(cuts.begin(), cuts.end());
    cuts.append(endMinute);

    QList<TimelineBar> pieces;
    for (qsizetype i = 0; i + 1 < cuts.size(); ++i) {
        const TimelineBar::Kind kind = night.contains(cuts[i]) ? TimelineBar::Night : TimelineBar::Work;
        // Both edges at one minute (no window) cut nothing.
        if (!pieces.isEmpty() && pieces.last().kind == kind)
            pieces.last().endMinute = cuts[i + 1];
        else
            pieces.append({cuts[i], cuts[i + 1], kind});
    }
    return pieces;
}

QList<TimelineDay> TimelineDays(const std::vector<TKomponente>& components, const QDate& first, const QDate& last,
                                int nightBeginMinute, int nightEndMinute)
{
    QList<TimelineDay> days;
    if (!first.isValid() || !last.isValid() || last < first)
        return days;
    for (QDate d = first; d <= last; d = d.addDays(1))
        days.append({d, {}});
    for (const TKomponente& c : components) {
        if (!c.date.isValid() || c.date < first || c.date > last)
            continue;
        addComponent(days[first.daysTo(c.date)], c, nightBeginMinute, nightEndMinute);
    }
    // The sort is stable, so bars with the same start keep the order in which their components
    // came.
    for (TimelineDay& day : days)
        std::stable_sort(day.bars.begin(), day.bars.end(),
                         [](const TimelineBar& a, const TimelineBar& b) { return a.startMinute < b.startMinute; });
    return days;
}

QList<TimelineDay> LoadTimeline(TSqlAccess& sql, int employeeId, const QDate& first, const QDate& last,
                                int nightBeginMinute, int nightEndMinute)
{
    std::vector<TKomponente> components;
    const int count = sql.IBSelect(QStringLiteral("SELECT DATUM, STATUS, BEGIN_ZEIT, ENDE_ZEIT, ZEIT FROM ZBKOMP "
                                                  "WHERE MAID = ? AND DATUM >= ? AND DATUM <= ? "
                                                  "ORDER BY DATUM, BEGIN_ZEIT"),
                                   {employeeId, first, last});
    if (count > 0) {
        const TQuery& q = sql.Query();
        for (int row = 0; row < count; ++row) {
            TKomponente c;
            c.date = q.Value(row, 0).toDate();
            c.status = q.Value(row, 1).toInt();
            c.begin = tv::fromVariant(q.Value(row, 2));
            c.end = tv::fromVariant(q.Value(row, 3));
            c.minutes = minutesOfTime(q.Value(row, 4));
            if (c.begin != tv::kUnset && c.end != tv::kUnset)
                components.push_back(std::move(c));
        }
        // The rows have been copied by now; addActualMinutes runs its own select through the same
        // object.
        sql.IBCloseSelect();
    }
    QList<TimelineDay> days = TimelineDays(components, first, last, nightBeginMinute, nightEndMinute);
    if (!days.isEmpty())
        addActualMinutes(sql, days, employeeId, first, last);
    return days;
}

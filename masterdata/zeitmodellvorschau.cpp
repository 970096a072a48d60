/*
 * Turns the clock times of a week or day model record into the bars of one drawn day, without
 * touching the database. WeekModelWindows and DayModelWindows gather the times into a
 * TModelWindows, where the week model fills what a day model leaves open. PreviewDay then splits
 * each window into minute pieces, cuts the breaks out of the work and sorts the resulting bars.
 */
#include "masterdata/zeitmodellvorschau.h"

#include <algorithm>

namespace {

constexpr int kDay = kTimelineDayMinutes;

// A half-open stretch of minutes [from, to) within one day. piecesOf and without keep from < to,
// so a piece is never empty.
struct Span
{
    int from;
    int to;
};

int minuteOf(const QTime& t) { return t.hour() * 60 + t.minute(); }

// A window as pieces within the day: one, or two when it runs over midnight.
QList<Span> piecesOf(const QTime& from, const QTime& to)
{
    if (!from.isValid() || !to.isValid() || from == to)
        return {};
    const int begin = minuteOf(from);
    const int end = minuteOf(to);
    if (begin < end)
        return {{begin, end}};
    QList<Span> pieces;
    pieces << Span{begin, kDay};
    // 22:00 to 06:00 gives 1320 to kDay and 0 to 360. An end at 00:00 adds no second piece, which
    // would be empty.
    if (end > 0)
        pieces << Span{0, end};
    return pieces;
}

// Cuts one break out of the spans. 480 to 1020 cut by 720 to 750 leaves 480 to 720 and 750 to
// 1020; a cut that covers a whole span removes it.
QList<Span> without(const QList<Span>& spans, const Span& cut)
{
    QList<Span> rest;
    for (const Span& s : spans) {
        if (cut.to <= s.from || cut.from >= s.to) {
            rest << s;
            continue;
        }
        if (s.from < cut.from)
            rest << Span{s.from, cut.from};
        if (cut.to < s.to)
            rest << Span{cut.to, s.to};
    }
    return rest;
}

QTime timeOf(const TRecord& row, const char* field) { return row.value(QString::fromLatin1(field)).toTime(); }

// A date of the first week of 2024 (a Monday) with the given weekday, for the weekend shade.
QDate dateOfWeekday(int weekday)
{
    // 1 gives Monday 1 January and 6 gives Saturday 6 January 2024; other numbers, such as the 0
    // of an empty field, give a null date.
    return weekday >= 1 && weekday <= 7 ? QDate(2024, 1, 1).addDays(weekday - 1) : QDate();
}

} // namespace

TModelWindows WeekModelWindows(const TRecord& week)
{
    TModelWindows w;
    w.label = QStringLiteral("Woche");
    w.workFrom = timeOf(week, "WMOD_SCHICHTVON");
    w.workTo = timeOf(week, "WMOD_SCHICHTBIS");
    w.breaks = {{timeOf(week, "WMOD_FIXPAUSE1VON"), timeOf(week, "WMOD_FIXPAUSE1BIS")},
                {timeOf(week, "WMOD_FIXPAUSE2VON"), timeOf(week, "WMOD_FIXPAUSE2BIS")},
                {timeOf(week, "WMOD_FIXPAUSE3VON"), timeOf(week, "WMOD_FIXPAUSE3BIS")}};
    w.nightFrom = timeOf(week, "WMOD_NACHTBEG");
    w.nightTo = timeOf(week, "WMOD_NACHTEND");
    return w;
}

TModelWindows DayModelWindows(const TRecord& day, const TRecord& week, const QString& weekdayName)
{
    TModelWindows w;
    w.label = weekdayName;
    w.date = dateOfWeekday(day.value(QStringLiteral("TM_WTAG")).toInt());
    w.workFrom = timeOf(day, "TM_SCHICHTVON");
    w.workTo = timeOf(day, "TM_SCHICHTBIS");
    // Without a recognition window the day model applies all day within the week's window.
    if (!w.workFrom.isValid() && !w.workTo.isValid()) {
        w.workFrom = timeOf(week, "WMOD_SCHICHTVON");
        w.workTo = timeOf(week, "WMOD_SCHICHTBIS");
    }
    // Also empty when just one time is set or both are equal; the core time then takes over.
    if (piecesOf(w.workFrom, w.workTo).isEmpty()) {
        w.workFrom = timeOf(day, "TM_KERN1VON");
        w.workTo = timeOf(day, "TM_KERN1BIS");
    }
    w.breaks = {{timeOf(day, "TM_FIXPAUSE1VON"), timeOf(day, "TM_FIXPAUSE1BIS")},
                {timeOf(day, "TM_FIXPAUSE2VON"), timeOf(day, "TM_FIXPAUSE2BIS")},
                {timeOf(day, "TM_FIXPAUSE3VON"), timeOf(day, "TM_FIXPAUSE3BIS")}};
    // A day model without any fixed break keeps the week model's.
    const bool ownBreaks = std::ranges::any_of(w.breaks, [](const auto& b) { return b.first.isValid() || b.second.isValid(); });
    // One set time in any of the three breaks is enough to drop all of the week model's breaks.
    if (!ownBreaks)
        w.breaks = WeekModelWindows(week).breaks;
    w.nightFrom = timeOf(week, "WMOD_NACHTBEG");
    w.nightTo = timeOf(week, "WMOD_NACHTEND");
    return w;
}

TimelineDay PreviewDay(const TModelWindows& windows)
{
    TimelineDay day;
    day.date = windows.date;
    day.label = windows.label;
    QList<Span> work = piecesOf(windows.workFrom, windows.workTo);
    QList<Span> breaks;
    for (const auto& [from, to] : windows.breaks)
        breaks << piecesOf(from, to);
    for (const Span& cut : std::as_const(breaks))
        work = without(work, cut);
    const bool night = windows.nightFrom.isValid() && windows.nightTo.isValid();
    for (const Span& piece : std::as_const(work)) {
        if (night)
            day.bars << SplitAtNight(piece.from, piece.to, minuteOf(windows.nightFrom), minuteOf(windows.nightTo));
        else
            day.bars << TimelineBar{piece.from, piece.to, TimelineBar::Work};
    }
    // Drawn from the break windows themselves, so a break outside the working time appears too.
    for (const Span& piece : std::as_const(breaks))
        day.bars << TimelineBar{piece.from, piece.to, TimelineBar::Break};
    // For a night shift the piece before midnight is added first although it starts later in the
    // day.
    std::sort(day.bars.begin(), day.bars.end(),
              [](const TimelineBar& a, const TimelineBar& b) { return a.startMinute < b.startMinute; });
    return day;
}

#pragma once

#include "engine/abrechenlauf.h"

#include <QDate>
#include <QList>
#include <vector>

class TSqlAccess;

// One bar of a day's timeline in minutes of that day (0..1440, end exclusive).
struct TimelineBar
{
    int startMinute = 0;
    int endMinute = 0;
    // Uncounted: the stretch of a component beyond its evaluated minutes (present, but
    // outside the working-time window or after a missing go).
    enum Kind { Work, Break, Night, Uncounted } kind = Work;

    bool operator==(const TimelineBar&) const = default;
};

// The bars of one date, ordered by their start.
struct TimelineDay
{
    QDate date;
    QList<TimelineBar> bars;
    int actualMinutes = -1;  // the calendar's actual time of the day; -1 when not evaluated
    // Shown instead of the weekday and date when given (a day model of a weekday).
    QString label;
};

constexpr int kTimelineDayMinutes = 24 * 60;

// Cuts a stretch of work into work and night pieces. The night window is given by two
// minutes of the day; an end before the begin crosses midnight (22:00-06:00 covers both
// ends of the day), equal values mean no night window.
QList<TimelineBar> SplitAtNight(int startMinute, int endMinute, int nightBeginMinute, int nightEndMinute);

// One day per date from first to last, days without components included as empty rows.
// A component is drawn for the minutes it was evaluated with, from its begin; the rest of its
// stretch is drawn as uncounted (a component without minutes counts whole). Work is split
// against the night window, breaks are kept whole; components outside the period, with
// another status or without a length are left out.
QList<TimelineDay> TimelineDays(const std::vector<TKomponente>& components, const QDate& first, const QDate& last,
                                int nightBeginMinute, int nightEndMinute);

// The booking components and the calendar's actual times of an employee stored for
// first..last, made into timeline days.
QList<TimelineDay> LoadTimeline(TSqlAccess& sql, int employeeId, const QDate& first, const QDate& last,
                                int nightBeginMinute, int nightEndMinute);

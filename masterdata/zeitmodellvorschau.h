#pragma once

#include "database/tquery.h"
#include "engine/daytimeline.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QTime>

// The windows of a time model drawn as one day of the timeline: what the clerk has typed
// becomes visible before it is saved.
struct TModelWindows
{
    QString label;
    QDate date;              // shades a weekend; may stay empty
    QTime workFrom, workTo;  // the counted or recognised working window; empty: none
    QList<QPair<QTime, QTime>> breaks;
    QTime nightFrom, nightTo;
};

// The week model's working window ("Arbeitszeit"), fixed breaks and night window.
TModelWindows WeekModelWindows(const TRecord& week);
// A day model's recognition window (the week model's working window when it has none, as
// the evaluation takes it; its core time when that is empty too), its fixed breaks (the
// week model's when it has none) and the night window of its week model. The label is the
// weekday's name.
TModelWindows DayModelWindows(const TRecord& day, const TRecord& week, const QString& weekdayName);

// The working window less the breaks as work (split at the night window into night work),
// the breaks as breaks; a window whose end is before its begin runs over midnight.
TimelineDay PreviewDay(const TModelWindows& windows);

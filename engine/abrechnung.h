#pragma once

#include "database/timevalue.h"

#include <QDate>

// The evaluated values of one day. Durations in minutes; first begin and last end are times
// of day, -1 when the day has none.
struct TAbrechnung
{
    QDate date;
    int target = 0;
    int actual = 0;
    int breaks = 0;
    int night = 0;
    int overtime = 0;
    int flexitime = 0;
    int saturday = 0;
    int sunday = 0;
    int holiday = 0;
    int weekday = 0;          // 1 = Monday .. 7 = Sunday
    bool isHoliday = false;
    TimeMs firstBegin = tv::kUnset;
    TimeMs lastEnd = tv::kUnset;

    void Add(int addActual, int addBreaks, int addNight, int addOvertime, int addFlexitime)
    {
        actual += addActual;
        breaks += addBreaks;
        night += addNight;
        overtime += addOvertime;
        flexitime += addFlexitime;
    }
};

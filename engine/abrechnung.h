#pragma once

#include "database/gutschrift.h"
#include "database/timevalue.h"

#include <QDate>
#include <QString>

// The evaluated values of one day. Durations in minutes; first begin and last end are times
// of day, -1 when the day has none. `actual` is the time worked; the day's flexitime and
// overtime balance the worked time plus the credit against the target.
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
    int holidayTarget = 0;    // the target a holiday would have as a working day
    TimeMs firstBegin = tv::kUnset;
    TimeMs lastEnd = tv::kUnset;
    TTagesabwesenheit absence;   // vacation and absence as booked in the calendar
    TTagesgutschrift credit;     // what they credit; flexitime counts it as worked

    void Add(int addActual, int addBreaks, int addNight, int addOvertime, int addFlexitime)
    {
        actual += addActual;
        breaks += addBreaks;
        night += addNight;
        overtime += addOvertime;
        flexitime += addFlexitime;
    }
};

// STATUS of a booking component: work, a booked or fixed break, and the lump-sum break that
// the evaluation takes off the end of a day's work (so that the work components of a day add
// up to its actual time).
inline constexpr int kKomponenteArbeit = 1;
inline constexpr int kKomponentePause = 2;
inline constexpr int kKomponentePauschalpause = 3;

// One stretch of the minute map that becomes a booking component: equal presence and break
// flags, wage type and texts, never across midnight.
struct TKomponente
{
    QDate date;
    TimeMs begin = 0;
    TimeMs end = 0;
    int minutes = 0;
    int wageType = 0;
    QString order, costCentre, costUnit;
    int status = kKomponenteArbeit;
};

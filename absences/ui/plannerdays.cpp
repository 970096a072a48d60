/*
 * Turns the year's active days off into planner marks: a day flagged Schliesstag becomes
 * ClosingDay, any other becomes Holiday.
 */
#include "absences/ui/plannerdays.h"

#include "engine/feiertag.h"
#include "widgets/yearplanner.h"

void ShowDaysOff(TYearPlanner& planner, TSqlAccess& sql)
{
    planner.clearDaysOff();
    for (const TFreierTag& day : ActiveDaysOff(sql, planner.year()))
        planner.setDayOff(day.Datum, day.Schliesstag ? TYearPlanner::DayOff::ClosingDay : TYearPlanner::DayOff::Holiday,
                          day.Bez);
}

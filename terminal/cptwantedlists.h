#pragma once

#include "terminal/cptwantedlist.h"

class TCptSyncRun;

// The records the database wants on a terminal, one list per list step, read for the run's
// terminal slot and day. A value that cannot be written into its digits is left out with a
// red log line, never sent as a wrong number.
class TCptWantedLists
{
public:
    // Chain 1, kind 0x10: "<badge>_..._<MA_NR as six digits>" for the current badges of
    // the current employees that go to this terminal, by MA_NR and badge number.
    // logSkipped: write the red line for an employee number beyond six digits.
    static TCptWantedList EmployeeBadges(TCptSyncRun& run, bool logSkipped = true);
    // Chain 1, kind 0x20: "<badge>_..._<LA_NR as four digits>" for every wage type sent to
    // terminals, with its current badges for this terminal (ten "_" when it has none); a
    // badge without begin counts from always, as an employee's badge does.
    static TCptWantedList WageTypeBadges(TCptSyncRun& run);
    // Chain 7, kinds 0x10/0x20: the display names of the employees of EmployeeBadges.
    static TCptWantedList EmployeeNames(TCptSyncRun& run);
    // Chain 7, kinds 0x30/0x40: the names of the wage types sent to terminals.
    static TCptWantedList WageTypeNames(TCptSyncRun& run);

    // A badge number "_"-padded to ten characters followed by the number in `digits` digits.
    static QByteArray BadgeText(const QString& badge, int number, int digits);
};

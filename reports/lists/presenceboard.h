#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class TData;

namespace reports {

// Where an employee is at a moment of the day, as the board shows it.
enum class TPresenceState {
    Present,     // came (or ended a break) and has not gone
    OnBreak,     // started a break and has not ended it
    Gone,        // went
    Absent,      // no booking today, an absence booked for the day
    Holiday,     // no booking today, the day is a holiday
    NotYetIn,    // no booking today and nothing that explains it
};

// What the day's calendar and bookings say about one employee up to the moment.
struct TPresenceFacts {
    int lastKind = 0;        // ZS_ART of the last "Kommt", "Geht", "In Pause", "Aus Pause"; 0 = none
    QString absenceName;     // the day's absence kind ("Urlaub" for a vacation mark); empty = none
    QString holidayName;     // the day's holiday; empty = none
};

// The state of the facts. A booking of the day decides: whoever booked is at work, on a
// break or gone, absence or holiday notwithstanding. Without one, a booked absence comes
// before the holiday, since it names what the employee does.
TPresenceState PresenceStateOf(const TPresenceFacts& facts);

// "anwesend", "in Pause", "gegangen", the absence kind, the holiday's name, "noch nicht da".
QString PresenceStateText(TPresenceState state, const TPresenceFacts& facts);

// One line of the board.
struct TPresenceRow {
    int employeeId = 0;
    QString number;
    QString name;            // "Name, Vorname"
    QString group;           // GRP_BEZ; empty without group
    QString costCentre;      // KST_BEZ; empty without cost centre
    TPresenceFacts facts;
    QDateTime lastBooking;   // the last booking of any kind of the day up to the moment; invalid = none
    TPresenceState state = TPresenceState::NotYetIn;
    QString stateText;
};

// The one statement of the board. Parameters: day, moment, day, moment, day, day, day (the
// day as a date). Every active employee (not marked as left, entered by the day) with group, cost
// centre, the kind of the day's last come/go/break booking up to the moment, the time of the
// day's last booking up to the moment, the day's absence kind and the day's holiday.
QStringList PresenceBoardStatement();

// Reads the board for `moment` (its day's bookings up to it), ordered by name. Reads only, on
// a query of its own in the shared transaction, so that a refresh by timer never disturbs the
// shared query of a window that is open meanwhile. A statement error is shown with its reason
// and gives an empty list; `ok`, when given, tells which.
QList<TPresenceRow> ReadPresenceBoard(TData& data, const QDateTime& moment, bool* ok = nullptr);

// What the board groups its lines by.
enum class TPresenceGrouping { Group, CostCentre };

// The lines of one group or cost centre, with how many of them are at work.
struct TPresenceGroup {
    QString name;            // the group's or cost centre's name, or "ohne Gruppe" / "ohne Kostenstelle"
    QList<TPresenceRow> rows;
    int atWork = 0;          // present or on a break
};

// The rows grouped: groups by name, the one without name last; rows keep their order.
QList<TPresenceGroup> GroupPresenceRows(const QList<TPresenceRow>& rows, TPresenceGrouping by);

// "Gruppe" or "Kostenstelle".
QString PresenceGroupingName(TPresenceGrouping by);

} // namespace reports

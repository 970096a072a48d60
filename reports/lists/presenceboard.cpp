/*
 * Reads where each active employee is at a given moment and groups the result for display.
 * ReadPresenceBoard runs the one statement, rowAt turns each record into facts, and
 * PresenceStateOf and PresenceStateText derive state and text from these facts alone, without the
 * database. GroupPresenceRows then works on the finished rows, so changing the grouping needs no
 * new read.
 */
#include "reports/lists/presenceboard.h"

#include "database/bookingtexts.h"
#include "database/data.h"
#include "database/dberror.h"
#include "database/tquery.h"

#include <QMap>
#include <algorithm>

namespace reports {

namespace {

// Positions in the select list of PresenceBoardStatement. The values are read by index, so both
// must be changed together and in the same order.
enum Column { Id, Number, Name, FirstName, Group, CostCentre, LastKind, LastBooking, Absence, Holiday };

QString fullName(const TQuery& q, int row)
{
    const QString name = q.Value(row, Name).toString().trimmed();
    const QString first = q.Value(row, FirstName).toString().trimmed();
    return first.isEmpty() ? name : name + QStringLiteral(", ") + first;
}

TPresenceRow rowAt(const TQuery& q, int row)
{
    TPresenceRow r;
    r.employeeId = q.Value(row, Id).toInt();
    r.number = q.Value(row, Number).toString().trimmed();
    r.name = fullName(q, row);
    r.group = q.Value(row, Group).toString().trimmed();
    r.costCentre = q.Value(row, CostCentre).toString().trimmed();
    // NULL, when there is no come, go or break booking, becomes 0 and so leaves the decision to
    // absence and holiday.
    r.facts.lastKind = q.Value(row, LastKind).toInt();
    r.facts.absenceName = q.Value(row, Absence).toString().trimmed();
    r.facts.holidayName = q.Value(row, Holiday).toString().trimmed();
    // The time comes from bookings of any kind, the kind above only from kinds 1 to 4. A row can
    // therefore show a booking time and still be "noch nicht da", when only a wage type was
    // booked.
    const QVariant last = q.Value(row, LastBooking);
    if (!last.isNull())
        r.lastBooking = last.toDateTime();
    // Needs the facts complete, and the text needs the state, so these two lines come last.
    r.state = PresenceStateOf(r.facts);
    r.stateText = PresenceStateText(r.state, r.facts);
    return r;
}

} // namespace

TPresenceState PresenceStateOf(const TPresenceFacts& facts)
{
    // Any other kind, 0 included, falls through to the calendar checks below.
    switch (facts.lastKind) {
    case kKommt:
    case kAusPause:
        return TPresenceState::Present;
    case kInPause:
        return TPresenceState::OnBreak;
    case kGeht:
        return TPresenceState::Gone;
    default:
        break;
    }
    if (!facts.absenceName.isEmpty())
        return TPresenceState::Absent;
    if (!facts.holidayName.isEmpty())
        return TPresenceState::Holiday;
    return TPresenceState::NotYetIn;
}

QString PresenceStateText(TPresenceState state, const TPresenceFacts& facts)
{
    // The state must come from the same facts: Absent or Holiday with an empty name would give an
    // empty text.
    switch (state) {
    case TPresenceState::Present:
        return QStringLiteral("anwesend");
    case TPresenceState::OnBreak:
        return QStringLiteral("in Pause");
    case TPresenceState::Gone:
        return QStringLiteral("gegangen");
    case TPresenceState::Absent:
        return facts.absenceName;
    case TPresenceState::Holiday:
        return facts.holidayName;
    case TPresenceState::NotYetIn:
        break;
    }
    return QStringLiteral("noch nicht da");
}

// Each value is a subquery on an index (bookings by employee and day, calendar by employee
// and day), so the board costs one pass over the employees. The holiday is the same for all:
// read once as a one-row stream that the employees are joined to, not once per employee. A
// vacation mark without an existing kind is shown as "Urlaub", as the absence list does; a
// kind deleted meanwhile without vacation mark is no absence, as for the evaluation.
QStringList PresenceBoardStatement()
{
    // Of two bookings with the same time the one with the higher ZS_ID counts as the last. The
    // test MIKAL_ABW > 0 stands in the join and not in the WHERE, so that a day with only a
    // vacation mark survives with a NULL kind and becomes "Urlaub". RDB$DATABASE has exactly one
    // row, so H yields one row even without a holiday, and the cross join loses no employee.
    return {QStringLiteral("SELECT M.MA_ID, M.MA_NR, M.MA_NAME, M.MA_VNAME, G.GRP_BEZ, K.KST_BEZ,"),
            QStringLiteral("(SELECT FIRST 1 Z.ZS_ART FROM ZEITBU Z WHERE Z.ZS_MAID = M.MA_ID AND Z.ZS_BUDATE = ?"),
            QStringLiteral(" AND Z.ZS_BUTIME <= ? AND Z.ZS_ART IN (1, 2, 3, 4) ORDER BY Z.ZS_BUTIME DESC, Z.ZS_ID DESC) AS LETZTE_ART,"),
            QStringLiteral("(SELECT MAX(Z.ZS_BUTIME) FROM ZEITBU Z WHERE Z.ZS_MAID = M.MA_ID AND Z.ZS_BUDATE = ?"),
            QStringLiteral(" AND Z.ZS_BUTIME <= ?) AS LETZTE_BUCHUNG,"),
            QStringLiteral("(SELECT FIRST 1 COALESCE(A.ANWABW_BEZ, 'Urlaub') FROM MIKAL C"),
            QStringLiteral(" LEFT JOIN ANWESABW A ON A.ANWABW_ID = C.MIKAL_ABW AND C.MIKAL_ABW > 0"),
            QStringLiteral(" WHERE C.MIKAL_MAID = M.MA_ID AND C.MIKAL_DATE = ? AND (A.ANWABW_ID IS NOT NULL OR C.MIKAL_UIST = 1)"),
            QStringLiteral(" ORDER BY C.MIKAL_RECNO) AS ABWESENHEIT,"),
            QStringLiteral("H.BEZ AS FEIERTAG"),
            QStringLiteral("FROM (SELECT (SELECT FIRST 1 F.BEZ FROM FEIERTAG F WHERE F.AKTIV = 1"),
            QStringLiteral(" AND CAST(F.SORTDATE AS DATE) = ? ORDER BY F.FID) AS BEZ FROM RDB$DATABASE) H"),
            QStringLiteral("CROSS JOIN MITARBEITER M LEFT JOIN GRUPPEN G ON G.GRP_ID = M.MA_GRPNR"),
            QStringLiteral("LEFT JOIN KOSTENST K ON K.KST_ID = M.KST_NR"),
            QStringLiteral("WHERE M.MA_AUSGESCHIE = 0 AND M.MA_EINTDAT <= ?"),
            QStringLiteral("ORDER BY M.MA_NAME, M.MA_VNAME, M.MA_ID")};
}

QList<TPresenceRow> ReadPresenceBoard(TData& data, const QDateTime& moment, bool* ok)
{
    const QDate day = moment.date();
    QList<TPresenceRow> rows;
    TQuery q;
    q.SQL = PresenceBoardStatement();
    try {
        data.BeginWork();
        // One value for each question mark, in the order of the text: kind (day, moment), time
        // (day, moment), absence, holiday, entry date. A new placeholder in the statement shifts
        // this list.
        q.Open(data.TrDef, {day, moment, day, moment, day, day, day});
    } catch (const std::exception& e) {
        db::ShowError(e, QStringLiteral("Die Anwesenheit kann nicht gelesen werden."));
        if (ok)
            *ok = false;
        return rows;
    }
    rows.reserve(q.RecordCount());
    for (int row = 0; row < q.RecordCount(); ++row)
        rows.append(rowAt(q, row));
    if (ok)
        *ok = true;
    return rows;
}

QString PresenceGroupingName(TPresenceGrouping by)
{
    return by == TPresenceGrouping::Group ? QStringLiteral("Gruppe") : QStringLiteral("Kostenstelle");
}

QList<TPresenceGroup> GroupPresenceRows(const QList<TPresenceRow>& rows, TPresenceGrouping by)
{
    QMap<QString, TPresenceGroup> named;
    TPresenceGroup unnamed;
    unnamed.name = by == TPresenceGrouping::Group ? QStringLiteral("ohne Gruppe") : QStringLiteral("ohne Kostenstelle");
    for (const TPresenceRow& row : rows) {
        const QString& key = by == TPresenceGrouping::Group ? row.group : row.costCentre;
        // Rows without a name are collected outside the map, so a group really called "ohne
        // Gruppe" stays separate from them.
        TPresenceGroup& group = key.isEmpty() ? unnamed : named[key];
        group.name = key.isEmpty() ? unnamed.name : key;
        group.rows.append(row);
        // Someone on a break counts as at work: two present, one on a break and one gone give four
        // rows and atWork 3.
        if (row.state == TPresenceState::Present || row.state == TPresenceState::OnBreak)
            ++group.atWork;
    }
    // The map delivers its keys by character code, which puts "Ä" after "Z"; the sort below uses
    // the order of the user's locale instead.
    QList<TPresenceGroup> groups = named.values();
    std::sort(groups.begin(), groups.end(), [](const TPresenceGroup& a, const TPresenceGroup& b) {
        return QString::localeAwareCompare(a.name, b.name) < 0;
    });
    // Appended after the sort to stay last, and only if it has rows, so no empty group appears.
    if (!unnamed.rows.isEmpty())
        groups.append(unnamed);
    return groups;
}

} // namespace reports

#pragma once

#include <QByteArray>
#include <QString>

class TCptSyncRun;
class TCptWantedList;

// Takes the badges registered at the terminal (chain 3, kind 0x10: badge number and
// personnel number as in the badge list) into the database as badges of this terminal. A
// badge the database already knows for that employee is passed over; one that belongs to
// another employee is taken only when the clerk confirms. The records read are removed from
// chain 3 only once what came of them is committed.
class TCptBadgeImport
{
public:
    explicit TCptBadgeImport(TCptSyncRun& run) : m_run(run) {}

    void Run();

    // The badge number of a badge record: the text up to its first "_", or its first ten
    // characters when it has none.
    static QString BadgeNumberOf(const QByteArray& text);

private:
    // True when the badge was stored; false when the record was passed over.
    bool take(const QByteArray& text, TCptWantedList& wanted);
    bool confirmedDespiteOwners(const QString& employee, const QString& badge, const TCptWantedList& wanted);
    void insertBadge(int employeeId, const QString& badge);

    TCptSyncRun& m_run;
};

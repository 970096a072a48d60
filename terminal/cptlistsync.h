#pragma once

#include <QList>

class TCptSyncRun;
class TCptWantedList;

// Brings one chain of the terminal into line with a wanted list: a record of the step's
// kinds that the list holds stays and is taken off the list, any other record of those
// kinds is marked and removed, and what remains on the list is sent. Only differences
// travel; records of other kinds are left alone.
class TCptListSync
{
public:
    // logEach: a red line per removed and a green line per sent record (the badge lists).
    TCptListSync(TCptSyncRun& run, int chain, QList<int> kinds, bool logEach);

    // Runs the step with its wanted list; ends with the counts in blue and an empty line.
    void Synchronise(TCptWantedList wanted);

private:
    int removeUnwanted(TCptWantedList& wanted);
    int sendRemaining(const TCptWantedList& wanted);

    TCptSyncRun& m_run;
    int m_chain;
    QList<int> m_kinds;
    bool m_logEach;
};

#pragma once

#include "terminal/cptsettings.h"
#include "terminal/cptsyncrun.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

class TData;
class ICptSyncView;
class TCptWantedList;

// How a synchronisation run ended.
enum class TCptSyncOutcome {
    Completed,          // every step ran; the view was told Finished
    Cancelled,          // the user stopped it; the shared transaction was rolled back
    NotAssigned,        // the terminal has no slot 1..4: nothing was done
    LibraryFailed,      // a terminal call failed (shown by CptCheck)
    DatabaseFailed,     // a statement or commit failed (shown)
    FileFailed,         // the reject file could not be written (shown)
};

// One synchronisation of a terminal with the database: with the terminal locked, the ticked
// steps run in their order - badge import, employee badges, wage-type badges, delete name
// list, employee names and wage-type names (both only without deleting), clock, bookings -
// then "!!! ENDE !!!" and the commit. The terminal is unlocked again however the run ends.
// Each step leaves its records on the terminal until what it made of them is stored.
class TCptSync
{
public:
    TCptSync(TData& data, ICptSyncView& view, const TCptSyncTarget& target, const TCptSteps& steps);

    // The caption of the log window of a run.
    static QString Caption();

    // The day that decides which badges and employees are current and the century of the
    // two-digit years; today unless set.
    void SetToday(const QDate& today) { m_today = today; }
    // The reject file; "<program folder>/CptAbgewiesen.txt" unless set.
    void SetRejectFilePath(const QString& path) { m_rejectFilePath = path; }

    TCptSyncOutcome Run();
    // The library's result code when the run ended with LibraryFailed.
    int LibraryResult() const { return m_libraryResult; }

private:
    TCptSyncOutcome outcomeOfSteps();
    void runSteps(TCptSyncRun& run);
    // A list step: its heading, the wanted list read and committed, then the chain brought
    // into line with it.
    void listStep(TCptSyncRun& run, const QString& heading,
                  const std::function<TCptWantedList(TCptSyncRun&)>& wantedList, int chain, QList<int> kinds,
                  bool logEach);
    void deleteNames(TCptSyncRun& run);
    void setClock(TCptSyncRun& run);

    TData& m_data;
    ICptSyncView& m_view;
    TCptSyncTarget m_target;
    TCptSteps m_steps;
    QDate m_today;
    QString m_rejectFilePath;
    int m_libraryResult = 0;
};

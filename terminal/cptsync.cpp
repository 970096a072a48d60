/*
 * Runs one synchronisation between the database and a badge terminal and reports how it ended as a
 * TCptSyncOutcome. Run opens the terminal, lets outcomeOfSteps carry out the ticked steps and
 * closes the terminal again; runSteps fixes their order. The steps share one TCptSyncRun, which
 * carries the database access, log, progress and number lookups from step to step. They signal
 * trouble by throwing, and outcomeOfSteps turns the exception into an outcome after a rollback.
 * SetToday and SetRejectFilePath take effect only when called before Run.
 */
#include "terminal/cptsync.h"

#include "database/data.h"
#include "database/messages.h"
#include "terminal/cpt.h"
#include "terminal/cptaccess.h"
#include "terminal/cptbadgeimport.h"
#include "terminal/cptbookingimport.h"
#include "terminal/cptlistsync.h"
#include "terminal/cptrejectfile.h"
#include "terminal/cptsyncview.h"
#include "terminal/cpttexts.h"
#include "terminal/cptwantedlists.h"

namespace {

// Both badge lists live on chain 1 and both name lists on chain 7, so steps that share a chain
// pass different kinds to listStep: 0x10 for employee badges, 0x20 for wage-type badges.
constexpr int kBadgeChain = 1, kCommandChain = 5, kNameChain = 7;
constexpr int kDeleteStatus = 255;

} // namespace

TCptSync::TCptSync(TData& data, ICptSyncView& view, const TCptSyncTarget& target, const TCptSteps& steps)
    : m_data(data), m_view(view), m_target(target), m_steps(steps), m_today(QDate::currentDate()),
      m_rejectFilePath(TCptRejectFile::DefaultPath(data.programFolder()))
{
}

QString TCptSync::Caption()
{
    return QStringLiteral("Daten mit dem CPT-Terminal synchronisieren");
}

TCptSyncOutcome TCptSync::Run()
{
    if (m_target.terminalNumber < 1 || m_target.terminalNumber > TCptSettings::kSlotCount) {
        messages().error(QStringLiteral("Dem Terminal ist keine Terminalnummer von 1 bis %1 zugeordnet.")
                             .arg(TCptSettings::kSlotCount));
        return TCptSyncOutcome::NotAssigned;
    }
    try {
        // CptClose is reached only after CptOpen has succeeded; a failed open ends the run before
        // any step has started.
        CptOpen(m_target.system, m_target.node);
    } catch (const TCptAbort& abort) {
        m_libraryResult = abort.code();
        return TCptSyncOutcome::LibraryFailed;
    }
    TCptSyncOutcome outcome = outcomeOfSteps();
    try {
        CptClose(m_target.system, m_target.node);
    } catch (const TCptAbort& abort) {
        // A failing close replaces only the outcome of a completed run. After a cancelled run,
        // say, the outcome stays Cancelled and the close error is dropped, so the caller sees the
        // first cause.
        if (outcome == TCptSyncOutcome::Completed) {
            m_libraryResult = abort.code();
            outcome = TCptSyncOutcome::LibraryFailed;
        }
    }
    if (outcome == TCptSyncOutcome::Completed)
        m_view.Finished();
    return outcome;
}

// Every way out of a step but its end rolls the shared transaction back; what a step had
// committed before stays, and the terminal keeps every record not yet released.
TCptSyncOutcome TCptSync::outcomeOfSteps()
{
    TCptSyncRun run(m_data, m_view, m_target, m_today);
    try {
        runSteps(run);
        run.Heading(QStringLiteral("!!! ENDE !!!"));
        run.Commit();
        return TCptSyncOutcome::Completed;
    } catch (const TCptAbort& abort) {
        m_libraryResult = abort.code();
        m_data.RollbackWork();
        return TCptSyncOutcome::LibraryFailed;
    } catch (const TCptCancelled&) {
        m_data.RollbackWork();
        return TCptSyncOutcome::Cancelled;
    } catch (const TCptStepFailed& failed) {
        // The failure was already shown when TCptStepFailed was thrown, so only the outcome is
        // chosen here; the std::exception branch below has to show its message itself.
        m_data.RollbackWork();
        return failed.reason() == TCptStepFailed::Reason::File ? TCptSyncOutcome::FileFailed
                                                               : TCptSyncOutcome::DatabaseFailed;
    } catch (const std::exception& e) {
        m_data.RollbackWork();
        messages().error(QString::fromLocal8Bit(e.what()));
        return TCptSyncOutcome::DatabaseFailed;
    }
}

void TCptSync::runSteps(TCptSyncRun& run)
{
    if (m_steps.badgeImport)
        TCptBadgeImport(run).Run();
    if (m_steps.employeeBadges) {
        const auto employeeBadges = [](TCptSyncRun& r) { return TCptWantedLists::EmployeeBadges(r); };
        listStep(run, QStringLiteral("!!! Mitarbeiterausweise"), employeeBadges, kBadgeChain, {0x10}, true);
    }
    if (m_steps.wageTypeBadges)
        listStep(run, QStringLiteral("!!! Lohnartausweise"), TCptWantedLists::WageTypeBadges, kBadgeChain, {0x20}, true);
    if (m_steps.deleteNames)
        deleteNames(run);
    // Deleting empties chain 7, which both name lists fill, so it switches them off: with
    // deleteNames and employeeNames ticked, only the deletion runs.
    if (m_steps.employeeNames && !m_steps.deleteNames)
        listStep(run, QStringLiteral("!!! Mitarbeiternamen"), TCptWantedLists::EmployeeNames, kNameChain, {0x10, 0x20}, false);
    if (m_steps.wageTypeNames && !m_steps.deleteNames)
        listStep(run, QStringLiteral("!!! Lohnartennamen"), TCptWantedLists::WageTypeNames, kNameChain, {0x30, 0x40}, false);
    if (m_steps.clock)
        setClock(run);
    if (m_steps.bookings)
        TCptBookingImport(run, m_rejectFilePath).Run();
}

void TCptSync::listStep(TCptSyncRun& run, const QString& heading,
                        const std::function<TCptWantedList(TCptSyncRun&)>& wantedList, int chain, QList<int> kinds,
                        bool logEach)
{
    run.Heading(heading);
    TCptWantedList wanted = wantedList(run);
    // Ends the transaction the list was read in before the exchange with the terminal starts.
    run.Commit();
    TCptListSync(run, chain, std::move(kinds), logEach).Synchronise(std::move(wanted));
}

void TCptSync::deleteNames(TCptSyncRun& run)
{
    run.Heading(QStringLiteral("!!! Namenliste löschen"));
    run.StartProgress(run.ChainCount(kNameChain));
    int deleted = 0;
    // Records are only marked while the chain is read; one Release afterwards removes them. A
    // cancel or a failing call in between throws past Release, so this step removes no name unless
    // the whole chain was read.
    run.ReadChain(kNameChain, [&](const CptRecord&) {
        run.CheckCancelled();
        run.Mark(kDeleteStatus);
        ++deleted;
        run.Advance();
    });
    if (deleted > 0)
        run.Release(kNameChain, kDeleteStatus);
    run.Line(QStringLiteral("%1 - gelöscht!").arg(deleted), TCptLogColour::Blue);
    run.EmptyLine();
}

// The "SW" command makes the terminal show its new time. Setting the clock is no condition
// for the steps that follow: a failure is logged in red and the run goes on (a terminal
// whose clock cannot be set still holds the bookings). A full terminal cannot take the
// command; the bookings that follow are what empties it.
void TCptSync::setClock(TCptSyncRun& run)
{
    run.Heading(QStringLiteral("!!! Uhr synchronisieren"));
    const auto failed = [&](const QString& what, int result) {
        run.Line(QStringLiteral("%1: Fehler Nr. %2 mit CPT Terminal. %3").arg(what).arg(result).arg(CptErrorText(result)).trimmed(),
                 TCptLogColour::Red);
    };
    // The library is called directly here, since run.Load would throw on a failure other than a
    // full terminal or an overlong text and end the run before the bookings. "SW" is loaded only
    // once the time is set.
    if (const int result = cpt_settime(m_target.system, m_target.node); result != cpt::Ok) {
        failed(QStringLiteral("Die Uhr wurde nicht gestellt"), result);
    } else {
        const int load = cpt_load(m_target.system, m_target.node, kCommandChain, "SW", 0x10);
        if (load == cpt::NoRecord)
            run.Line(QStringLiteral("kein Speicher auf CPT frei!"), TCptLogColour::Red);
        else if (load != cpt::Ok)
            failed(QStringLiteral("Die Uhrzeit wurde nicht angezeigt"), load);
    }
    run.EmptyLine();
}

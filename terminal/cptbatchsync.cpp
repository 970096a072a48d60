/*
 * Runs one terminal synchronisation without a window. System, node and steps come from the stored
 * settings, the terminal is asked for its information, and slotOf looks for the stored slot that
 * matches it. Only with a slot does TCptSync start, writing its log through StreamView into the
 * caller's stream. The outcome goes back as a kind, with a text when the run did not complete.
 */
#include "terminal/cptbatchsync.h"

#include "database/data.h"
#include "terminal/cpt.h"
#include "terminal/cptsettings.h"
#include "terminal/cptsyncview.h"
#include "terminal/cptterminalinfo.h"
#include "terminal/cpttexts.h"

#include <QTextStream>

namespace {

// The log as plain lines, each written out at once so a watching process sees it.
class StreamView : public ICptSyncView
{
public:
    explicit StreamView(QTextStream& out) : m_out(out) {}
    void AddLine(const QString& text, TCptLogColour) override { m_out << text << Qt::endl; }
    void SetMaximum(int) override {}
    void SetProgress(int) override {}
    // Nobody can cancel through this view, so a run is never stopped from here.
    bool Cancelled() override { return false; }
    void Finished() override {}

private:
    QTextStream& m_out;
};

QString terminalName(int system, int node)
{
    return QStringLiteral("%1-%2").arg(system).arg(node);
}

// The terminal's slot, or why there is none.
int slotOf(const TCptSettings& settings, const TCptTerminalInfo& info, int system, int node, QString* reason)
{
    // Tested first, because the faulty flag and the slot data describe the terminal only once it
    // has answered.
    if (!info.Answered()) {
        *reason = QStringLiteral("Das Terminal %1 antwortet nicht (Fehler Nr. %2: %3)")
                      .arg(terminalName(system, node))
                      .arg(info.Result())
                      .arg(CptErrorText(info.Result()));
        return 0;
    }
    if (info.Faulty()) {
        *reason = QStringLiteral("Das Terminal %1 meldet eine fehlerhafte Konfiguration.").arg(terminalName(system, node));
        return 0;
    }
    // A slot of 0 means "none" here and in the caller. The reason is written only in that case and
    // stays untouched when a slot is found.
    const int slot = settings.FindSlot(info.Slot());
    if (slot == 0)
        *reason = QStringLiteral("Kein gespeicherter Terminalplatz passt zum Terminal %1 (Konfiguration \"%2\", "
                                 "Hardware %3, Version %4).")
                      .arg(terminalName(system, node), info.ConfigName(), info.Hardware(), info.Version());
    return slot;
}

} // namespace

TCptBatchResult RunCptBatchSync(TData& data, QTextStream& log)
{
    using Kind = TCptBatchResult::Kind;
    const TCptSettings settings(data.Setup());
    const int system = settings.System(), node = settings.Node();
    // Drops a read cursor or reservation left from earlier work in this process before the
    // terminal is first addressed.
    init_bbs();
    const TCptTerminalInfo info = TCptTerminalInfo::Read(system, node);
    QString reason;
    const int slot = slotOf(settings, info, system, node, &reason);
    // Returns before the first log line, so the reason reaches the caller only through the result.
    if (slot == 0)
        return {Kind::NoSlot, reason};

    log << QStringLiteral("Terminal %1 (Terminalnummer %2, Konfiguration \"%3\")")
               .arg(terminalName(system, node))
               .arg(slot)
               .arg(info.ConfigName())
        << Qt::endl;
    StreamView view(log);
    // The slot found above is handed over as part of the target, next to the address and
    // configuration name it was matched with.
    TCptSync sync(data, view, {system, node, slot, info.ConfigName()}, settings.Steps());
    switch (sync.Run()) {
    case TCptSyncOutcome::Completed:
        return {Kind::Completed, QString()};
    case TCptSyncOutcome::LibraryFailed:
        return {Kind::LibraryFailed, QStringLiteral("Fehler Nr. %1 mit CPT Terminal: %2")
                                         .arg(sync.LibraryResult())
                                         .arg(CptErrorText(sync.LibraryResult()))};
    case TCptSyncOutcome::DatabaseFailed:
        return {Kind::DatabaseFailed, QStringLiteral("Ein Datenbankbefehl ist gescheitert.")};
    case TCptSyncOutcome::FileFailed:
        return {Kind::FileFailed, QStringLiteral("Die abgewiesenen Sätze konnten nicht gesichert werden.")};
    // Both share the text after the switch. They are named instead of left to a default, so a
    // compiler can warn when an outcome is added.
    case TCptSyncOutcome::Cancelled:
    case TCptSyncOutcome::NotAssigned:
        break;
    }
    return {Kind::NoSlot, QStringLiteral("Dem Terminal ist keine Terminalnummer zugeordnet.")};
}

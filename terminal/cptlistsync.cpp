/*
 * Works in two passes that share one wanted list. The first reads the chain, strikes each entry
 * the terminal already holds off the list and marks records without a match, which are then
 * released together. The second loads the entries left over, so it relies on the first having run
 * to its end.
 */
#include "terminal/cptlistsync.h"

#include "terminal/cpt.h"
#include "terminal/cptsyncrun.h"
#include "terminal/cpttexts.h"
#include "terminal/cptwantedlist.h"

namespace {

constexpr int kDeleteStatus = 255;

// "<characters 1-10> <characters 11-16>" of a badge record.
QString entryText(const QByteArray& text)
{
    const QString t = QString::fromLatin1(text);
    return t.left(10) + QLatin1Char(' ') + t.mid(10, 6);
}

} // namespace

TCptListSync::TCptListSync(TCptSyncRun& run, int chain, QList<int> kinds, bool logEach)
    : m_run(run), m_chain(chain), m_kinds(std::move(kinds)), m_logEach(logEach)
{
}

void TCptListSync::Synchronise(TCptWantedList wanted)
{
    // A record that matches is counted in both numbers but takes one step, hence LowerMaximum for
    // each match. With 5 wanted, 4 on the chain and 3 matching, the maximum falls from 9 to 6: 4
    // records read and 2 sent.
    m_run.StartProgress(wanted.RemainingCount() + m_run.ChainCount(m_chain));
    const int deleted = removeUnwanted(wanted);
    const int sent = sendRemaining(wanted);
    m_run.Line(QStringLiteral("%1 - gelöscht!").arg(deleted), TCptLogColour::Blue);
    m_run.Line(QStringLiteral("%1 - eingefügt!").arg(sent), TCptLogColour::Blue);
    m_run.EmptyLine();
}

int TCptListSync::removeUnwanted(TCptWantedList& wanted)
{
    int deleted = 0;
    m_run.ReadChain(m_chain, [&](const CptRecord& record) {
        m_run.CheckCancelled();
        if (m_kinds.contains(record.Kind())) {
            if (wanted.Take(record.Kind(), record.Text())) {
                m_run.LowerMaximum();
            } else {
                m_run.Mark(kDeleteStatus);
                ++deleted;
                if (m_logEach)
                    m_run.Line(entryText(record.Text()) + QStringLiteral(" - gelöscht!"), TCptLogColour::Red);
            }
        }
        m_run.Advance();
    });
    // Marking only sets a status; the records leave the chain here, in one call after the reading
    // has ended.
    if (deleted > 0)
        m_run.Release(m_chain, kDeleteStatus);
    return deleted;
}

// A full terminal takes no more records, and a text beyond 16 bytes (a badge number of more
// than twelve characters) none at all: either is said in red and the step goes on.
int TCptListSync::sendRemaining(const TCptWantedList& wanted)
{
    int sent = 0;
    for (const TCptEntry& entry : wanted.Remaining()) {
        m_run.CheckCancelled();
        switch (m_run.Load(m_chain, entry.text, entry.kind)) {
        case cpt::Ok:
            ++sent;
            if (m_logEach)
                m_run.Line(entryText(entry.text) + QStringLiteral(" - eingefügt!"), TCptLogColour::Green);
            break;
        case cpt::NoRecord:
            m_run.Line(QStringLiteral("kein Speicher auf CPT frei!"), TCptLogColour::Red);
            break;
        default:
            m_run.Line(entryText(entry.text) + QStringLiteral(" - ") + CptErrorText(cpt::MessageTooLong),
                       TCptLogColour::Red);
            break;
        }
        // Refused entries advance too, so that the progress still reaches its maximum; only
        // accepted ones count as sent.
        m_run.Advance();
    }
    return sent;
}

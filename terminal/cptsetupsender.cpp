#include "terminal/cptsetupsender.h"

#include "database/messages.h"
#include "terminal/cpt.h"
#include "terminal/cptaccess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <memory>

namespace {

constexpr int kSleepSliceMs = 20;

// Lets pending paint and timer events run while waiting, but no clicks or keys, so that the
// clerk cannot start a second sending in the middle of this one.
void pauseKeepingWindowsPainted(int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents,
                                            static_cast<int>(std::max<qint64>(deadline.remainingTime(), 0)));
        QThread::msleep(static_cast<unsigned long>(std::clamp<qint64>(deadline.remainingTime(), 0, kSleepSliceMs)));
    }
}

std::function<qint64()> monotonicClock()
{
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    return [clock] { return clock->elapsed(); };
}

} // namespace

TCptSetupSender::TCptSetupSender(int system, int node)
    : m_system(system), m_node(node), m_pause(pauseKeepingWindowsPainted), m_now(monotonicClock())
{
}

QString TCptSetupSender::TimeoutMessage(int waitLimitMs)
{
    return QStringLiteral("Das CPT Terminal hat die Löschbefehle nach %1 Sekunden noch nicht abgearbeitet.\n"
                          "Die neuen Einstellungen wurden nicht übertragen. Bitte prüfen Sie, ob das Terminal "
                          "eingeschaltet und angeschlossen ist, und wählen Sie dann erneut \"Übernehmen\".")
        .arg(waitLimitMs / 1000);
}

bool TCptSetupSender::Send(const TCptSetupTemplate& values)
{
    try {
        exchange([&] { load(TCptSetupTemplate::ClearingRecords()); });
        if (!waitUntilWorkedOff()) {
            messages().error(TimeoutMessage(m_waitLimitMs));
            return false;
        }
        exchange([&] { load(values.SettingRecords()); });
        return true;
    } catch (const TCptAbort&) {
        return false;  // CptCheck has shown the message
    }
}

void TCptSetupSender::exchange(const std::function<void()>& work)
{
    CptOpen(m_system, m_node);
    try {
        work();
    } catch (const TCptAbort&) {
        // The failure has been shown; closing is unchecked so that a terminal which failed
        // once does not bring a second box for the same fault.
        cpt_unlock(m_system, m_node);
        close_system(m_system);
        throw;
    }
    CptClose(m_system, m_node);
}

void TCptSetupSender::load(const QList<QByteArray>& records)
{
    for (const QByteArray& record : records)
        CptCheck(cpt_load(m_system, m_node, kCommandChain, record.constData(), kCommandKind));
}

bool TCptSetupSender::waitUntilWorkedOff()
{
    const qint64 start = m_now();
    for (;;) {
        m_pause(kPauseMs);
        bool workedOff = false;
        exchange([&] { workedOff = commandsWorkedOff(); });
        if (workedOff)
            return true;
        if (m_now() - start >= m_waitLimitMs)
            return false;
    }
}

// A terminal that has carried out its commands has taken them off the chain; a first record
// beginning with "D" tells the same.
bool TCptSetupSender::commandsWorkedOff()
{
    CptRecord record;
    const int result = cpt_getfirst(m_system, m_node, kCommandChain, &record);
    if (result == cpt::NoRecord && !record.Delivered())
        return true;
    return result == cpt::Ok && record.Text().startsWith('D');
}

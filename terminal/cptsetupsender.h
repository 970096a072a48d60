#pragma once

#include "terminal/cptsetuptemplate.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>

// Puts the settings onto one terminal as command records on its command chain:
//   1. the clearing records, in one exchange;
//   2. waiting until the terminal has worked them off: every half second one exchange reads
//      the first record of the command chain, and the wait ends when the chain is empty or
//      that record begins with "D"; a record that cannot be read makes the wait go on;
//   3. the setting records, in one exchange.
// Each exchange opens and locks the terminal (CptOpen) and closes it again, also when a call
// failed. A failed call shows the library's message (CptCheck) and ends the sending; a
// terminal that does not work off its commands within the wait limit ends it with
// TimeoutMessage(). Records sent before the end stay on the terminal.
class TCptSetupSender
{
public:
    static constexpr int kCommandChain = 5;
    static constexpr int kCommandKind = 0x10;
    static constexpr int kPauseMs = 500;
    static constexpr int kDefaultWaitLimitMs = 30000;

    TCptSetupSender(int system, int node);

    // What the wait pauses with and measures by. By default the pause keeps the windows
    // painted without taking user input, and the clock is the monotonic clock in ms.
    void setPause(std::function<void(int ms)> pause) { m_pause = std::move(pause); }
    void setClock(std::function<qint64()> nowMs) { m_now = std::move(nowMs); }
    void setWaitLimit(int ms) { m_waitLimitMs = ms; }

    // Sends; true when every record reached the terminal. On false the clerk has been told
    // why (library message or TimeoutMessage()).
    bool Send(const TCptSetupTemplate& values);

    // The message when the wait runs out.
    static QString TimeoutMessage(int waitLimitMs);

private:
    // Runs work between CptOpen and CptClose. A failed call inside work leaves the terminal
    // closed and passes TCptAbort on.
    void exchange(const std::function<void()>& work);
    void load(const QList<QByteArray>& records);
    bool waitUntilWorkedOff();
    bool commandsWorkedOff();

    int m_system;
    int m_node;
    int m_waitLimitMs = kDefaultWaitLimitMs;
    std::function<void(int)> m_pause;
    std::function<qint64()> m_now;
};

#pragma once

#include <QString>
#include <exception>

// The checks every terminal exchange uses. A failed library call is shown to the clerk and
// ends the running operation through a silent abort (TCptAbort), which the operation's
// outermost frame catches without a further message.

class TCptAbort : public std::exception
{
public:
    explicit TCptAbort(int code) : m_code(code) {}
    int code() const { return m_code; }
    const char* what() const noexcept override { return "terminal exchange aborted"; }

private:
    int m_code;
};

// Nothing for 0; otherwise the message "Fehler Nr. <code> mit CPT Terminal." with the
// library's text on the next line, then TCptAbort.
void CptCheck(int result);
// open_system, then cpt_lock, each checked.
void CptOpen(int system, int node);
// cpt_unlock, then close_system, each checked; close_system runs even when the unlock
// failed, so the system is never left open.
void CptClose(int system, int node);
// The error message CptCheck shows for a code.
QString CptCheckMessage(int code);

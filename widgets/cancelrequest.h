#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QAbstractButton;

// The cancel button of a run over employees: pressing it disables the button and notes the
// request; at the next employee the run asks its question (Ja/Nein). "Ja" ends the run,
// "Nein" enables the button again and the run goes on.
class TCancelRequest
{
public:
    // Connects the button; its presses are noted until the object is gone.
    TCancelRequest(QAbstractButton* button, QString question);
    ~TCancelRequest();
    TCancelRequest(const TCancelRequest&) = delete;
    TCancelRequest& operator=(const TCancelRequest&) = delete;

    // Notes a request and disables the button (what a press does).
    void request();
    bool requested() const { return m_requested; }
    // Forgets a request (a new run begins); the button's state is the caller's.
    void reset() { m_requested = false; }
    // Called before each employee: false when the run must end.
    bool shouldContinue();

private:
    QPointer<QAbstractButton> m_button;
    QString m_question;
    bool m_requested = false;
    QMetaObject::Connection m_connection;
};

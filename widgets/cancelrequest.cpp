/*
 * Holds a cancel request as a flag between the button press and the run's next call of
 * shouldContinue(), which asks the question and clears the flag on a refusal.
 */
#include "widgets/cancelrequest.h"

#include "database/messages.h"

#include <QAbstractButton>

TCancelRequest::TCancelRequest(QAbstractButton* button, QString question)
    : m_button(button), m_question(std::move(question))
{
    if (m_button)
        m_connection = QObject::connect(m_button, &QAbstractButton::clicked, m_button, [this] { request(); });
}

TCancelRequest::~TCancelRequest()
{
    // The lambda captures this but lives as long as the button, which may outlast this object.
    QObject::disconnect(m_connection);
}

void TCancelRequest::request()
{
    m_requested = true;
    if (m_button)
        m_button->setEnabled(false);
}

bool TCancelRequest::shouldContinue()
{
    if (!m_requested)
        return true;
    if (messages().confirm(m_question, MsgButton::Yes | MsgButton::No, MsgButton::No) == MsgButton::Yes)
        return false;
    m_requested = false;
    if (m_button)
        m_button->setEnabled(true);
    return true;
}

/*
 * Asks for name and password and logs the user in. Login is the entry point: it counts the active
 * users and shows the dialog only if there are some. The dialog runs TryLogin in validate and
 * keeps the result, from which Login takes the password right once the dialog has been accepted.
 */
#include "shell/ui/formaccess.h"

#include "database/data.h"
#include "database/messages.h"
#include "widgets/passwordedit.h"
#include "database/userdata.h"
#include "shell/useradmin.h"

#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

QString applicationTitle()
{
    const QString title = QGuiApplication::applicationDisplayName();
    return title.isEmpty() ? QStringLiteral("Tallwerk") : title;
}

} // namespace

TFormAccess::TFormAccess(TData& data, TUserData& current, QWidget* parent)
    : TBaseDialog(QStringLiteral("TFormAccess"), parent), m_data(data), m_current(current),
      m_name(new QLineEdit(this)), m_password(new TPasswordEdit(this))
{
    setWindowTitle(applicationTitle());
    contentLayout()->addWidget(new QLabel(QStringLiteral("Geben Sie Ihre Name und Kennwort ein."), this));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Benutzername"), m_name);
    form->addRow(QStringLiteral("&Kennwort"), m_password);
    contentLayout()->addLayout(form);
    m_name->setMaxLength(kUserNameLength);
    m_name->setText(data.Setup().LastUser());
}

void TFormAccess::showEvent(QShowEvent* event)
{
    TBaseDialog::showEvent(event);
    // The name is filled in with the last user, so typing usually starts at the password.
    QLineEdit* start = m_name->text().trimmed().isEmpty() ? m_name : m_password;
    start->setFocus(Qt::OtherFocusReason);
}

bool TFormAccess::validate()
{
    if (m_name->text().trimmed().isEmpty()) {
        messages().error(LoginEmptyNameText());
        m_name->setFocus(Qt::OtherFocusReason);
        return false;
    }
    m_result = TryLogin(m_data, m_name->text(), m_password->text(), m_current);
    if (m_result.ok)
        return true;
    // The name stays for another try; only the password has to be typed again.
    m_password->clear();
    m_password->setFocus(Qt::OtherFocusReason);
    return false;
}

bool Login(TData& data, TUserData& current, QWidget* parent, TLoginState* state)
{
    // Counted before any dialog, so the caller gets the number even if the login is cancelled;
    // mayChangePassword is then left untouched.
    const int active = CountActiveUsers(data);
    if (state)
        state->activeUsers = active;
    // Without active users the program starts with the implicit administrator, who has no password
    // to change.
    if (active == 0) {
        LoginAsImplicitAdministrator(current);
        if (state)
            state->mayChangePassword = false;
        return true;
    }
    TFormAccess dialog(data, current, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (state)
        state->mayChangePassword = dialog.loginResult().canChangePassword;
    return true;
}

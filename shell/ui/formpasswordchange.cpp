/*
 * Asks for a new password and hands it to the password operations. One dialog serves two callers:
 * ChangePassword uses all three fields, SetPasswordOfUser switches the old password off first. The
 * fields are emptied on opening and not on closing, so the callers can still read them after exec.
 */
#include "shell/ui/formpasswordchange.h"

#include "database/messages.h"
#include "shell/login.h"
#include "widgets/passwordedit.h"
#include "shell/useradmin.h"
#include "database/userdata.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

TFormPasswordChange::TFormPasswordChange(QWidget* parent)
    : TBaseDialog(QStringLiteral("TFormPasswordChange"), parent), m_old(new TPasswordEdit(this)),
      m_new(new TPasswordEdit(this)), m_confirm(new TPasswordEdit(this))
{
    setWindowTitle(QStringLiteral("Kennwort ändern"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Altes Kennwort:"), m_old);
    form->addRow(QStringLiteral("&Neues Kennwort:"), m_new);
    form->addRow(QStringLiteral("K&ennwort bestätigen:"), m_confirm);
    contentLayout()->addLayout(form);
}

void TFormPasswordChange::setOldPasswordEnabled(bool enabled)
{
    m_old->setEnabled(enabled);
}

QString TFormPasswordChange::oldPassword() const { return m_old->text(); }

QString TFormPasswordChange::newPassword() const { return m_new->text(); }

void TFormPasswordChange::clearFields()
{
    for (QLineEdit* edit : {m_old, m_new, m_confirm})
        edit->clear();
    // The focus goes to the first enabled field: normally the old password, or the new one when
    // the old is switched off.
    for (QLineEdit* edit : {m_old, m_new, m_confirm}) {
        if (edit->isEnabled()) {
            edit->setFocus(Qt::OtherFocusReason);
            break;
        }
    }
}

void TFormPasswordChange::showEvent(QShowEvent* event)
{
    TBaseDialog::showEvent(event);
    clearFields();
}

bool TFormPasswordChange::validate()
{
    // Spaces at both ends do not count in the comparison, so "abc" and "abc " agree.
    if (m_new->text().trimmed() == m_confirm->text().trimmed())
        return true;
    messages().error(PasswordNotConfirmedText());
    clearFields();
    return false;
}

bool ChangePassword(TData& data, const TUserData& current, QWidget* parent)
{
    TFormPasswordChange dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return ChangeOwnPassword(data, current.Id(), dialog.oldPassword(), dialog.newPassword());
}

bool SetPasswordOfUser(TData& data, int userId, QWidget* parent)
{
    TFormPasswordChange dialog(parent);
    // Has to come before exec, because showEvent picks the field for the focus by what is enabled.
    dialog.setOldPasswordEnabled(false);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return SetUserPassword(data, userId, dialog.newPassword());
}

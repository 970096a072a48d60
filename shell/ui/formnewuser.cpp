/*
 * Collects the data of a new user and stores it through the checks in useradmin. The constructor
 * builds the fields and limits their lengths. validate gathers the entries in one TUserRecord, has
 * CheckNewUser judge them and calls CreateUser only on Ok. A false from validate keeps the dialog
 * open, with the focus on the field to correct.
 */
#include "shell/ui/formnewuser.h"

#include "widgets/passwordedit.h"
#include "shell/useradmin.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

TFormNewUser::TFormNewUser(TData& data, TUserData& current, int newId, QWidget* parent)
    : TBaseDialog(QStringLiteral("TFormNewUser"), parent), m_data(data), m_current(current), m_id(newId),
      m_name(new QLineEdit(this)), m_fullName(new QLineEdit(this)), m_description(new QLineEdit(this)),
      m_password(new TPasswordEdit(this)), m_confirm(new TPasswordEdit(this)),
      m_invariable(new QCheckBox(QStringLiteral("Benutzer kann Kennwort &nicht ändern"), this)),
      m_deactivated(new QCheckBox(QStringLiteral("Benutzer ist &deaktiviert"), this))
{
    setWindowTitle(QStringLiteral("Neuer Benutzer"));
    m_name->setMaxLength(kUserNameLength);
    m_fullName->setMaxLength(kUserTextLength);
    m_description->setMaxLength(kUserTextLength);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Ben&utzername:"), m_name);
    form->addRow(QStringLiteral("&Vollständiger Name:"), m_fullName);
    form->addRow(QStringLiteral("Bes&chreibung:"), m_description);
    form->addRow(QStringLiteral("&Kennwort:"), m_password);
    form->addRow(QStringLiteral("K&ennwort bestätigen:"), m_confirm);
    contentLayout()->addLayout(form);
    contentLayout()->addWidget(m_invariable);
    contentLayout()->addWidget(m_deactivated);
    // The first user must be able to log in: it becomes the administrator.
    m_deactivated->setEnabled(CountUsers(data) > 0);
}

// The id comes from the constructor, so a second attempt after a refused entry uses the same key.
bool TFormNewUser::validate()
{
    TUserRecord user;
    user.id = m_id;
    user.name = m_name->text();
    user.fullName = m_fullName->text();
    user.description = m_description->text();
    user.cannotChangePassword = m_invariable->isChecked();
    // A disabled box counts as not checked, so the first user is stored as active.
    user.deactivated = m_deactivated->isEnabled() && m_deactivated->isChecked();
    switch (CheckNewUser(m_data, user, m_password->text(), m_confirm->text())) {
    case TUserCheck::Ok:
        // The result of CreateUser is passed on: if inserting fails, the dialog does not close.
        return CreateUser(m_data, user, m_password->text(), m_current);
    case TUserCheck::EmptyName:
    case TUserCheck::NameExists:
    case TUserCheck::BadText:
        m_name->setFocus(Qt::OtherFocusReason);
        return false;
    case TUserCheck::PasswordMismatch:
    case TUserCheck::PasswordNotStorable:
        // Both fields are emptied, as it is not known which of two differing entries was meant.
        m_password->clear();
        m_confirm->clear();
        m_password->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return false;
}

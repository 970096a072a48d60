#pragma once

#include "widgets/basedialog.h"

class QLineEdit;
class TData;
class TUserData;

// The password dialog: old password, new password and its confirmation. The fields are
// cleared whenever it opens; "Übernehmen" with two different new passwords shows why,
// clears the fields and stays open; "Abbrechen" closes without any check.
class TFormPasswordChange : public TBaseDialog
{
    Q_OBJECT
public:
    explicit TFormPasswordChange(QWidget* parent = nullptr);

    // Without the old password the dialog sets another user's password.
    void setOldPasswordEnabled(bool enabled);

    QLineEdit* oldEdit() const { return m_old; }
    QLineEdit* newEdit() const { return m_new; }
    QLineEdit* confirmEdit() const { return m_confirm; }
    // The typed texts; only to be handed to the password operations.
    QString oldPassword() const;
    QString newPassword() const;

protected:
    bool validate() override;
    void showEvent(QShowEvent* event) override;

private:
    void clearFields();

    QLineEdit* m_old;
    QLineEdit* m_new;
    QLineEdit* m_confirm;
};

// The main window's "Kennwort ändern" for the current user: the dialog, then the check of
// the old password and the change with their messages. True when the password changed.
bool ChangePassword(TData& data, const TUserData& current, QWidget* parent);

// "Kennwort festlegen" of the user editor: the dialog without the old password, then the
// new password of user `userId`. True when the password changed.
bool SetPasswordOfUser(TData& data, int userId, QWidget* parent);

#pragma once

#include "shell/login.h"
#include "widgets/basedialog.h"

class QLineEdit;
class TData;
class TUserData;

// The login dialog: name and password; "Übernehmen" logs in or shows why not and stays open.
class TFormAccess : public TBaseDialog
{
    Q_OBJECT
public:
    // The name field starts with the last user's name.
    TFormAccess(TData& data, TUserData& current, QWidget* parent = nullptr);

    QLineEdit* nameEdit() const { return m_name; }
    QLineEdit* passwordEdit() const { return m_password; }
    // The outcome of the successful login (ok is false before).
    const LoginResult& loginResult() const { return m_result; }

protected:
    bool validate() override;
    void showEvent(QShowEvent* event) override;

private:
    TData& m_data;
    TUserData& m_current;
    QLineEdit* m_name;
    QLineEdit* m_password;
    LoginResult m_result;
};

// What the main window switches after a login.
struct TLoginState
{
    // Users who may log in: "Benutzer wechseln" needs two, "Kennwort ändern" one.
    int activeUsers = 0;
    // Whether the current user may change the own password; changed only by a login.
    bool mayChangePassword = false;
};

// Logs in: without active users `current` becomes administrator at once; otherwise the
// login dialog runs until a user is logged in or it is cancelled. Returns false when
// cancelled (`current` then stays as it was). `state` is updated when given.
bool Login(TData& data, TUserData& current, QWidget* parent, TLoginState* state = nullptr);

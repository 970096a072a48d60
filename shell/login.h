#pragma once

#include <QString>

class TData;
class TUserData;

// The login without windows: counting the users who may log in, checking a name and a
// password against BENUTZER and taking the user over as the current user.

// What a successful login tells the main window.
struct LoginResult
{
    bool ok = false;
    // False when the user may not change the own password (ISINVARIABLE = 1).
    bool canChangePassword = false;
};

// The users who may log in (ISNOTAKTIV not 1); 0 after a reported database error.
int CountActiveUsers(TData& data);

// The active users who log in with a password; -1 after a reported database error.
int CountUsersWithPassword(TData& data);

// What the check of an administrator without the login dialog found.
enum class AdministratorCheck { Administrator, LoginFailed, NotAdministrator };

// Checks a name and a password as the login does (both trimmed, the name in upper case, only
// active users) and whether that user is an administrator. Shows nothing and changes nothing.
AdministratorCheck CheckAdministrator(TData& data, const QString& name, const QString& password);

// Makes `current` the implicit administrator of a database without active users.
void LoginAsImplicitAdministrator(TUserData& current);

// Looks up the active user by name (trimmed, compared in upper case, passed as a statement
// parameter) and checks the trimmed password. On success a clear-text password is replaced
// by its hashed form (committed at once), `current` takes the user over and the name is
// remembered as the last user. On failure the user sees the login error and `current` stays
// as it was.
LoginResult TryLogin(TData& data, const QString& name, const QString& password, TUserData& current);

// Checks the old password of user `userId` and stores the new one (both trimmed) in its own
// transaction. Shows the failure or "Ihr Kennwort wurde geändert."; returns whether the
// password was changed.
bool ChangeOwnPassword(TData& data, int userId, const QString& oldPassword, const QString& newPassword);

// Message texts of the login and the password dialogs.
QString LoginEmptyNameText();
QString LoginFailedText();
QString PasswordNotConfirmedText();
QString PasswordWrongText();
QString PasswordChangedText();
QString PasswordNotStorableText();
QString PasswordFixedText();

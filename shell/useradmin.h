#pragma once

#include <QString>
#include <optional>

class TData;
class TUserData;

// User administration on table BENUTZER without windows: the checks and changes behind the
// new-user, properties, password and delete operations of the user editor. The checks show
// their own messages; the changes run in the shared transaction unless said otherwise, and
// the caller commits.

// One row of BENUTZER as the editor shows it.
struct TUserRecord
{
    int id = 0;
    QString name;
    QString fullName;
    QString description;
    bool cannotChangePassword = false;  // ISINVARIABLE
    bool deactivated = false;           // ISNOTAKTIV
    bool admin = false;                 // ISADMIN
    QString access;
};

constexpr int kUserNameLength = 10;
constexpr int kUserTextLength = 50;

// The result of a check, so that a dialog knows which field to fix.
enum class TUserCheck { Ok, EmptyName, PasswordMismatch, PasswordNotStorable, NameExists, BadText };

// All rows of BENUTZER, active or not; 0 after a reported error.
int CountUsers(TData& data);
// Whether a user other than `exceptId` has this name (trimmed, compared in upper case,
// passed as a statement parameter).
bool UserNameExists(TData& data, const QString& name, int exceptId = 0);
// All rights in areas 0 to 31 ("F" 32 times).
QString FullAccess();

// The checks of the new-user dialog in their order: empty name, differing passwords (both
// trimmed), a password that cannot be stored, texts the database cannot hold, a name in use.
TUserCheck CheckNewUser(TData& data, const TUserRecord& user, const QString& password, const QString& confirmation);
// Inserts the user with the hashed password and all rights. The first user of an empty
// table becomes administrator and the current user. Returns false after a reported error.
bool CreateUser(TData& data, const TUserRecord& user, const QString& password, TUserData& current);

// The row of user `id`; nullopt when there is none.
std::optional<TUserRecord> ReadUser(TData& data, int id);
// The checks of the properties dialog: empty name, texts, a name used by another user.
TUserCheck CheckUserProperties(TData& data, const TUserRecord& user);
// Writes names, flags and rights of the user (texts trimmed). False after a reported error.
bool SaveUserProperties(TData& data, const TUserRecord& user);

// Stores the hashed form of `password` (trimmed) for user `id` in its own transaction. False (with a
// message) when the password cannot be stored.
bool SetUserPassword(TData& data, int id, const QString& password);

// False, after the warning, when the user is the current one and other users exist.
bool MayDeleteUser(TData& data, int id, int currentUserId);
// Deletes the row of user `id`. False after a reported error.
bool DeleteUser(TData& data, int id);

QString UserNameExistsText(const QString& name);
QString OwnUserNotDeletableText();

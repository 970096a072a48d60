/*
 * Checks names and passwords against BENUTZER and turns a match into the current user. TryLogin
 * and CheckAdministrator both search through findUser, so they accept the same users; only
 * TryLogin acts on the match, by hashing a clear-text password, filling `current` and storing the
 * last user. ChangeOwnPassword starts from the user's id instead and reads the row again, so it
 * judges the old password by what is stored now. The helpers copy a row's values into a struct
 * before they close the select, so nothing later depends on the shared query of data.Sql.
 */
#include "shell/login.h"

#include "database/data.h"
#include "database/latin1.h"
#include "database/messages.h"
#include "shell/passwords.h"
#include "shell/useradmin.h"
#include "database/userdata.h"

namespace {

// The user's name in upper case exactly as the computed column UPPERNAME has it.
const QString kLookup = QStringLiteral(
    "SELECT ID, NAME, KENNWORT, ISADMIN, ISINVARIABLE, ACCESS FROM BENUTZER "
    "WHERE UPPERNAME = UPPER(CAST(? AS VARCHAR(10) CHARACTER SET ISO8859_1) COLLATE DE_DE) "
    "AND COALESCE(ISNOTAKTIV, 0) <> 1 ORDER BY ID");
constexpr int kNameLength = 10;

struct FoundUser
{
    int id = 0;
    QString name;
    QString stored;
    bool admin = false;
    bool invariable = false;
    QString access;
};

// The active user of that name whose password matches; id 0 when none.
FoundUser findUser(TData& data, const QString& name, const QString& password)
{
    // kLookup casts the name to VARCHAR(10) in ISO 8859-1, so a name of 11 characters or one with
    // a character outside that set counts as not found without asking the database.
    if (name.size() > kNameLength || !db::firstNonLatin1(name).isNull())
        return {};
    if (data.Sql.IBSelect(kLookup, {name}) == 0)
        return {};
    TQuery& q = data.Sql.Query();
    FoundUser found;
    // Several active users may share an upper-case name. The rows come in ID order and the first
    // whose password matches wins: if users 3 and 7 share the name and the password fits only 7,
    // user 7 is found.
    for (q.First(); !q.Eof(); q.Next()) {
        const QString stored = q.FieldByName(QStringLiteral("KENNWORT")).toString();
        if (!VerifyPassword(password, stored))
            continue;
        // Only the value 1 sets a flag; any other number leaves it false.
        found = {q.FieldByName(QStringLiteral("ID")).toInt(), q.FieldByName(QStringLiteral("NAME")).toString(), stored,
                 q.FieldByName(QStringLiteral("ISADMIN")).toInt() == 1,
                 q.FieldByName(QStringLiteral("ISINVARIABLE")).toInt() == 1,
                 q.FieldByName(QStringLiteral("ACCESS")).toString()};
        break;
    }
    data.Sql.IBCloseSelect();
    return found;
}

// `found` tells a missing row from a user without a password, as `stored` is empty for both.
struct OwnRow
{
    bool found = false;
    QString stored;
    bool invariable = false;
};

OwnRow readOwnRow(TData& data, int userId)
{
    OwnRow row;
    if (data.Sql.IBSelect(QStringLiteral("SELECT KENNWORT, ISINVARIABLE FROM BENUTZER WHERE ID = ?"), {userId}) == 0)
        return row;
    const TQuery& q = data.Sql.Query();
    row = {true, q.FieldByName(QStringLiteral("KENNWORT")).toString(),
           q.FieldByName(QStringLiteral("ISINVARIABLE")).toInt() == 1};
    data.Sql.IBCloseSelect();
    return row;
}

// When StorePassword yields nothing, the row keeps its clear text and the login still succeeds;
// the next login tries again.
void upgradeClearText(TData& data, int id, const QString& password)
{
    const auto hashed = StorePassword(password);
    if (hashed)
        data.Sql.IBUpdate(QStringLiteral("BENUTZER"), {QStringLiteral("KENNWORT"), *hashed},
                          {QStringLiteral("ID="), id}, true);
}

} // namespace

QString LoginEmptyNameText() { return QStringLiteral("Benutzername muss nicht leer sein."); }

QString LoginFailedText()
{
    return QStringLiteral("Sie konnten nicht angemeldet werden. Überprüfen Sie Benutzernamen und geben Sie das "
                          "Kennwort erneut ein. Bei Kennwörtern wird die Groß-/Kleinschreibung beachtet.");
}

QString PasswordNotConfirmedText()
{
    return QStringLiteral("Das Kennwort wurde nicht bestätigt.\rStellen Sie sicher, dass das Kennwort und\r"
                          "dessen Bestätigung genau übereinstimmen.");
}

QString PasswordWrongText()
{
    return QStringLiteral("Das Kennwort ist falsch. Bei Kennwörtern wird die Groß-/Kleinschreibung beachtet.");
}

QString PasswordChangedText() { return QStringLiteral("Ihr Kennwort wurde geändert."); }

QString PasswordNotStorableText()
{
    return QStringLiteral("Das Kennwort enthält ein Zeichen, das nicht gespeichert werden kann "
                          "(nur Zeichen des Zeichensatzes ISO 8859-1 sind erlaubt).");
}

QString PasswordFixedText() { return QStringLiteral("Ihr Kennwort kann nicht geändert werden."); }

int CountActiveUsers(TData& data)
{
    return data.Sql.Ibcount(QStringLiteral("BENUTZER"), QStringLiteral("WHERE COALESCE(ISNOTAKTIV, 0) <> 1"));
}

int CountUsersWithPassword(TData& data)
{
    const int count = data.Sql.Ibcount(QStringLiteral("BENUTZER"),
                                       QStringLiteral("WHERE COALESCE(ISNOTAKTIV, 0) <> 1 AND COALESCE(KENNWORT, '') <> ''"));
    // A failed count must not look like 0, because 0 lets the restore in main.cpp go on without an
    // administrator's login.
    return data.Sql.LastOk() ? count : -1;
}

AdministratorCheck CheckAdministrator(TData& data, const QString& name, const QString& password)
{
    const FoundUser user = findUser(data, name.trimmed(), password.trimmed());
    if (user.id == 0)
        return AdministratorCheck::LoginFailed;
    return user.admin ? AdministratorCheck::Administrator : AdministratorCheck::NotAdministrator;
}

void LoginAsImplicitAdministrator(TUserData& current)
{
    // Id 0 is also findUser's answer for no match, so TryLogin never hands it out for a row of
    // BENUTZER.
    current.Assign(0, QString(), QString(), true);
}

LoginResult TryLogin(TData& data, const QString& name, const QString& password, TUserData& current)
{
    // The same trimmed text is checked and hashed; hashing the untrimmed one would make later
    // logins fail, since they trim too.
    const QString typed = password.trimmed();
    const FoundUser user = findUser(data, name.trimmed(), typed);
    if (user.id == 0) {
        messages().error(LoginFailedText());
        return {};
    }
    // `typed` equals the stored clear text here, so hashing it keeps the password valid. An empty
    // stored value is not clear text and stays empty.
    if (IsClearTextPassword(user.stored))
        upgradeClearText(data, user.id, typed);
    current.Assign(user.id, user.name, user.access, user.admin);
    data.Setup().SetLastUser(user.name);
    return {true, !user.invariable};
}

bool ChangeOwnPassword(TData& data, int userId, const QString& oldPassword, const QString& newPassword)
{
    const OwnRow row = readOwnRow(data, userId);
    // The fixed password is reported first, whatever old password was typed. A missing row passes
    // this test and is reported below as a wrong password.
    if (row.found && row.invariable) {
        messages().error(PasswordFixedText());
        return false;
    }
    if (!row.found || !VerifyPassword(oldPassword.trimmed(), row.stored)) {
        messages().error(PasswordWrongText());
        return false;
    }
    if (!SetUserPassword(data, userId, newPassword.trimmed()))
        return false;
    messages().info(PasswordChangedText());
    return true;
}

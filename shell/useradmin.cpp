/*
 * Checks, reads and writes the rows of the user table. The check functions show their own message
 * and return a code, so a result other than Ok has already been reported. They are separate from
 * the writes, which do not repeat them: callers run CheckNewUser before CreateUser and
 * CheckUserProperties before SaveUserProperties. Names and descriptions are trimmed on writing,
 * and passwords go through StorePassword first.
 */
#include "shell/useradmin.h"

#include "database/data.h"
#include "database/dberror.h"
#include "database/latin1.h"
#include "database/messages.h"
#include "shell/login.h"
#include "shell/passwords.h"
#include "shell/rightsareas.h"
#include "database/userdata.h"

namespace {

const QString kTable = QStringLiteral("BENUTZER");

// Shows the database's message for the first text it cannot hold.
bool textsStorable(const TUserRecord& user)
{
    // The conversion is made only for its exception; the first text that fails ends the loop, so
    // at most one message appears.
    try {
        for (const QString& text : {user.name, user.fullName, user.description})
            db::toLatin1Checked(text);
    } catch (const db::DbError& e) {
        messages().error(e.message());
        return false;
    }
    return true;
}

// Shared by the checks for new and existing users. Storable text is tested first, so the name
// lookup only runs with text the database can hold.
TUserCheck checkName(TData& data, const TUserRecord& user)
{
    if (!textsStorable(user))
        return TUserCheck::BadText;
    if (UserNameExists(data, user.name, user.id)) {
        messages().error(UserNameExistsText(user.name.trimmed()));
        return TUserCheck::NameExists;
    }
    return TUserCheck::Ok;
}

// Alternates column name and value, as insert and update expect. ID and KENNWORT are left out on
// purpose: CreateUser adds both, and saving the properties must not touch the password.
QVariantList rowValues(const TUserRecord& user)
{
    return {QStringLiteral("NAME"), user.name.trimmed(),
            QStringLiteral("VOLLNAME"), user.fullName.trimmed(),
            QStringLiteral("BESCHREIBUNG"), user.description.trimmed(),
            QStringLiteral("ISINVARIABLE"), user.cannotChangePassword ? 1 : 0,
            QStringLiteral("ISNOTAKTIV"), user.deactivated ? 1 : 0,
            QStringLiteral("ISADMIN"), user.admin ? 1 : 0,
            QStringLiteral("ACCESS"), user.access};
}

TUserRecord recordOf(const TQuery& q)
{
    TUserRecord user;
    user.id = q.FieldByName(QStringLiteral("ID")).toInt();
    user.name = q.FieldByName(QStringLiteral("NAME")).toString();
    user.fullName = q.FieldByName(QStringLiteral("VOLLNAME")).toString();
    user.description = q.FieldByName(QStringLiteral("BESCHREIBUNG")).toString();
    // The flags are written as 1 or 0, and only 1 reads back as true.
    user.cannotChangePassword = q.FieldByName(QStringLiteral("ISINVARIABLE")).toInt() == 1;
    user.deactivated = q.FieldByName(QStringLiteral("ISNOTAKTIV")).toInt() == 1;
    user.admin = q.FieldByName(QStringLiteral("ISADMIN")).toInt() == 1;
    user.access = q.FieldByName(QStringLiteral("ACCESS")).toString();
    return user;
}

} // namespace

QString UserNameExistsText(const QString& name)
{
    return QStringLiteral("Benutzer mit Name \"%1\" existiert bereits!").arg(name);
}

QString OwnUserNotDeletableText()
{
    return QStringLiteral("Der eigene Benutzername kann im Moment nicht gelöscht werden.");
}

int CountUsers(TData& data)
{
    return data.Sql.Ibcount(kTable, QVariantList{});
}

// Compares without regard to case: "anna" is uppercased by the database and so meets a stored
// "ANNA". The row with exceptId is left out, so user 5 can keep their own name when saving other
// changes.
bool UserNameExists(TData& data, const QString& name, int exceptId)
{
    const QString trimmed = name.trimmed();
    // Such a name cannot be in the table, and passing it on would make the CAST to ten Latin-1
    // characters fail.
    if (trimmed.size() > kUserNameLength || !db::firstNonLatin1(trimmed).isNull())
        return false;
    const QString sql = QStringLiteral(
        "SELECT COUNT(*) FROM BENUTZER "
        "WHERE UPPERNAME = UPPER(CAST(? AS VARCHAR(10) CHARACTER SET ISO8859_1) COLLATE DE_DE) AND ID <> ?");
    if (data.Sql.IBSelect(sql, {trimmed, exceptId}) == 0)
        return false;
    // The count has to be read before the select is closed.
    const int count = data.Sql.Query().Value(0, 0).toInt();
    data.Sql.IBCloseSelect();
    return count > 0;
}

// One 'F' for each rights area; with three areas the result would be "FFF".
QString FullAccess()
{
    return QString(kRightsAreaCount, QLatin1Char('F'));
}

TUserCheck CheckNewUser(TData& data, const TUserRecord& user, const QString& password, const QString& confirmation)
{
    if (user.name.trimmed().isEmpty()) {
        messages().error(LoginEmptyNameText());
        return TUserCheck::EmptyName;
    }
    // Both entries are compared trimmed because CreateUser stores the trimmed password; "abc " and
    // "abc" therefore agree.
    if (password.trimmed() != confirmation.trimmed()) {
        messages().error(PasswordNotConfirmedText());
        return TUserCheck::PasswordMismatch;
    }
    if (!db::firstNonLatin1(password).isNull()) {
        messages().error(PasswordNotStorableText());
        return TUserCheck::PasswordNotStorable;
    }
    return checkName(data, user);
}

// Hashes the password before anything is written, so a password that cannot be stored leaves no
// row behind.
bool CreateUser(TData& data, const TUserRecord& user, const QString& password, TUserData& current)
{
    const auto hashed = StorePassword(password.trimmed());
    if (!hashed) {
        messages().error(PasswordNotStorableText());
        return false;
    }
    TUserRecord row = user;
    // The first user in an empty table becomes administrator and is kept active, whatever the
    // record says; otherwise nobody could administer the program. Each later user is created
    // without the administrator flag. The count must be taken before the insert.
    row.admin = CountUsers(data) == 0;
    row.deactivated = row.deactivated && !row.admin;
    row.access = FullAccess();
    QVariantList values{QStringLiteral("ID"), row.id, QStringLiteral("KENNWORT"), *hashed};
    values << rowValues(row);
    data.Sql.IBInsert(kTable, values);
    if (!data.Sql.LastOk())
        return false;
    // The first user also becomes the current user, but only once the row is stored.
    if (row.admin)
        current.Assign(row.id, row.name.trimmed(), row.access, true);
    return true;
}

std::optional<TUserRecord> ReadUser(TData& data, int id)
{
    if (data.Sql.IBSelect(QStringLiteral("SELECT * FROM BENUTZER WHERE ID = ?"), {id}) == 0)
        return std::nullopt;
    // The fields are copied into the record while the select is still open.
    const TUserRecord user = recordOf(data.Sql.Query());
    data.Sql.IBCloseSelect();
    return user;
}

TUserCheck CheckUserProperties(TData& data, const TUserRecord& user)
{
    if (user.name.trimmed().isEmpty()) {
        messages().error(LoginEmptyNameText());
        return TUserCheck::EmptyName;
    }
    return checkName(data, user);
}

bool SaveUserProperties(TData& data, const TUserRecord& user)
{
    data.Sql.IBUpdate(kTable, rowValues(user), {QStringLiteral("ID="), user.id});
    return data.Sql.LastOk();
}

bool SetUserPassword(TData& data, int id, const QString& password)
{
    const auto hashed = StorePassword(password.trimmed());
    if (!hashed) {
        messages().error(PasswordNotStorableText());
        return false;
    }
    data.Sql.IBUpdate(kTable, {QStringLiteral("KENNWORT"), *hashed}, {QStringLiteral("ID="), id}, true);
    return data.Sql.LastOk();
}

// The current user may delete their own row only as the last one left: with two users it is
// refused with a warning, with one it is allowed. DeleteUser does not ask this itself.
bool MayDeleteUser(TData& data, int id, int currentUserId)
{
    if (id == currentUserId && CountUsers(data) > 1) {
        messages().warning(OwnUserNotDeletableText());
        return false;
    }
    return true;
}

bool DeleteUser(TData& data, int id)
{
    data.Sql.IBDelete(kTable, {QStringLiteral("ID="), id});
    return data.Sql.LastOk();
}

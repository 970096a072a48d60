// Users, login and access rights without windows: the rights string, the stored password
// form, the login against BENUTZER and the user administration.

#include "shell/login.h"
#include "shell/passwords.h"
#include "shell/rightsareas.h"
#include "shell/useradmin.h"
#include "database/userdata.h"
#include "tests/support/testdata.h"

#include <gtest/gtest.h>

using testing_support::TestData;

namespace {

// The literals in these tests carry umlauts and the euro sign as UTF-8 bytes, so they must be
// decoded as such. Read as Latin-1, "ü" would turn into two characters and the name and password
// cases would test other text than they show.
QString q(const char* text) { return QString::fromUtf8(text); }

// A user row written directly, as an older program version or an administrator left it.
struct StoredUser
{
    int id;
    const char* name;
    // Null and empty differ here: insertUser writes a null string as SQL NULL, while an empty one
    // goes into the column as an empty text.
    QString kennwort;
    bool deactivated = false;
    bool invariable = false;
    // One hexadecimal digit per area, so "F1" gives area 0 all four bits, area 1 the bit 1 and the
    // areas behind them nothing.
    const char* access = "F1";
    bool admin = false;
};

// Goes past CreateUser and its checks, so the name is not compared with other users, the password
// is stored exactly as given and the first row does not become an administrator. That is what lets
// the tests set up clear-text and NULL passwords.
void insertUser(TData& data, const StoredUser& u)
{
    // The list alternates column name and value; a column added here needs both, or the later
    // pairs shift.
    data.Sql.IBInsert(QStringLiteral("BENUTZER"),
                      {QStringLiteral("ID"), u.id, QStringLiteral("NAME"), q(u.name), QStringLiteral("KENNWORT"),
                       u.kennwort.isNull() ? QVariant() : QVariant(u.kennwort), QStringLiteral("ISADMIN"),
                       u.admin ? 1 : 0, QStringLiteral("ISINVARIABLE"), u.invariable ? 1 : 0,
                       QStringLiteral("ISNOTAKTIV"), u.deactivated ? 1 : 0, QStringLiteral("ACCESS"),
                       q(u.access)});
    // Committed at once, so that a later RollbackWork in a test throws away just what the function
    // under test left uncommitted and not the prepared row.
    data.CommitWork(true);
}

// Reads the column raw, without VerifyPassword, so a test can tell a hashed value from clear text
// and see whether the value changed at all.
QString storedPassword(TData& data, int id)
{
    return data.Sql.Reads(QStringLiteral("BENUTZER"), QStringLiteral("KENNWORT"), {QStringLiteral("ID="), id});
}

// The empty condition list means no filter: deactivated users count too, unlike in
// CountActiveUsers.
int userCount(TData& data)
{
    return data.Sql.Ibcount(QStringLiteral("BENUTZER"), QVariantList{});
}

// Use it with Latin-1 text. If StorePassword refuses the password, the result is a null string,
// which insertUser would write as NULL, and such a user gets in with an empty password.
QString stored(const char* password)
{
    return StorePassword(q(password)).value_or(QString());
}

// Counts the change announcements of a rights object.
struct ChangeCount
{
    // The connection is made here, so changes before the construction are not counted. The lambda
    // holds a bare this and there is no receiver object to end the connection, so the counter must
    // stay where it was built and the user must not signal after the counter is gone.
    explicit ChangeCount(TUserData& user)
    {
        QObject::connect(&user, &TUserData::changed, [this] { ++count; });
    }
    int count = 0;
};

// Returned as std::string because gtest prints that as readable text in a failure message.
std::string joined(const QStringList& texts)
{
    return texts.join(QLatin1Char('|')).toStdString();
}

// ---------------------------------------------------------------------------------------
// Rights string

TEST(UserRights, DigitsOfTheRightsStringGiveTheAreasRights)
{
    // The area number is the position in the access string. In "F1" area 0 reads F = 15, area 1
    // reads 1, and area 2 lies behind the end and gives 0. A negative area or a character that is
    // no hexadecimal digit, such as G or a blank, gives 0 as well, and small letters count like
    // capitals. An administrator gets 15 whatever the string says, even for "01" or an empty one.
    struct Case { const char* access; bool admin; int area; int expected; };
    const Case cases[] = {
        {"F1", false, 0, 15}, {"F1", false, 1, 1}, {"F1", false, 2, 0}, {"F1", false, 31, 0},
        {"0A", false, 1, 10}, {"0a", false, 1, 10}, {"1G", false, 1, 0}, {"1 ", false, 1, 0},
        {"", false, 0, 0},    {"F1", false, -1, 0}, {"", true, 0, 15},  {"01", true, 0, 15},
        {"", true, 31, 15},
    };
    for (const Case& c : cases) {
        TUserData user;
        user.SetAccess(q(c.access));
        user.SetAdmin(c.admin);
        EXPECT_EQ(user.GetRights(c.area), c.expected) << c.access << " area " << c.area << " admin " << c.admin;
    }
}

// SetRights replaces one digit and keeps the others. For "F1" with area 5 and bits 8 the positions
// 2 to 4 are filled with 0 first, which gives "F10008". The lower four bits alone are used: 0x1C
// is 28, 28 & 15 is 12, so the digit becomes C.
TEST(UserRights, SetRightsPadsWithZerosAndFiresTheChange)
{
    struct Case { const char* before; int area; int bits; const char* after; };
    const Case cases[] = {
        {"F1", 5, 8, "F10008"}, {"F1", 5, 15, "F1000F"}, {"F1", 0, 3, "31"},
        {"F1", 1, 0x1C, "FC"},  {"", 2, 10, "00A"},
    };
    for (const Case& c : cases) {
        TUserData user;
        user.SetAccess(q(c.before));
        // Attached after SetAccess, which signals too; the expected count of 1 therefore belongs
        // to SetRights alone, and padding adds no further signal.
        ChangeCount spy(user);
        user.SetRights(c.area, c.bits);
        EXPECT_EQ(user.Access(), q(c.after)) << c.before << " area " << c.area;
        EXPECT_EQ(spy.count, 1);
        EXPECT_EQ(user.GetRights(c.area), c.bits & 15);
    }
}

// The count of 3 is one signal each for SetAccess, SetAdmin and Assign. Assign sets id, name,
// access and administrator flag together and still signals once, so a listener does not see a
// half-changed user. Its access text takes the same path to upper case: "c" reads back as "C".
TEST(UserRights, AccessIsKeptInUpperCaseAndEveryChangeIsAnnounced)
{
    TUserData user;
    ChangeCount spy(user);
    user.SetAccess(QStringLiteral("f1a"));
    user.SetAdmin(true);
    user.Assign(7, QStringLiteral("Anna"), QStringLiteral("c"), false);
    EXPECT_EQ(user.Access(), QStringLiteral("C"));
    EXPECT_EQ(spy.count, 3);
    EXPECT_EQ(user.Id(), 7);
    EXPECT_EQ(user.Name(), QStringLiteral("Anna"));
}

// Sorting the areas and comparing them with 0, 1, 2 and so on finds a missing, a doubled and an
// out-of-range area in one step: if 4 were entered as a second 3, the list would read 3, 3, 5 and
// differ.
TEST(UserRights, TheAreaTableCoversEveryAreaOnceInTheEditorsTabs)
{
    QList<int> seen;
    for (const TRightsArea& a : RightsAreas())
        seen << a.area;
    std::sort(seen.begin(), seen.end());
    QList<int> all;
    for (int i = 0; i < kRightsAreaCount; ++i)
        all << i;
    EXPECT_EQ(seen, all);
    // The order counts as well, since the properties dialog shows these tabs in this order behind
    // its own first tab.
    EXPECT_EQ(RightsTabs(), (QStringList{QStringLiteral("Mitarbeiter"), QStringLiteral("Stammdaten"),
                                         QStringLiteral("Verwaltung"), QStringLiteral("Statistik"),
                                         QStringLiteral("Zeitabrechnung"), QStringLiteral("Terminalbuchung"),
                                         QStringLiteral("Extra")}));
    EXPECT_EQ(RightsAreaLabel(31), QStringLiteral("Lohnarten"));
    EXPECT_EQ(RightsAreaLabel(13), q("Überstunden"));
}

// ---------------------------------------------------------------------------------------
// Stored password form

TEST(Passwords, TheStoredFormIsPbkdf2WithAFreshSaltAndFitsTheColumn)
{
    // The same password is stored twice so that the two results can be compared: a fresh salt must
    // make them differ.
    const QString a = stored("Geheim");
    const QString b = stored("Geheim");
    const QStringList parts = a.split(QLatin1Char('$'));
    // Fatal on purpose, because the checks below index up to parts[3].
    ASSERT_EQ(parts.size(), 4) << a.toStdString();
    EXPECT_EQ(parts[0], QStringLiteral("pbkdf2-sha256"));
    // toInt returns 0 for text that is no number, so a malformed count fails here too.
    EXPECT_GE(parts[1].toInt(), 100000);
    EXPECT_EQ(QByteArray::fromBase64(parts[2].toLatin1()).size(), 16);
    EXPECT_EQ(QByteArray::fromBase64(parts[3].toLatin1()).size(), 32);
    // With a six-digit count the length is 13 for the scheme, 6 for the count, 24 for the salt and
    // 44 for the key in Base64, plus 3 separators: 90 characters. A longer salt or key has to stay
    // within the 128.
    EXPECT_LE(a.size(), 128);
    EXPECT_NE(a, b);
    EXPECT_FALSE(a.contains(QStringLiteral("Geheim")));
    EXPECT_TRUE(VerifyPassword(QStringLiteral("Geheim"), a));
    EXPECT_TRUE(VerifyPassword(QStringLiteral("Geheim"), b));
}

// The counts of 1 and 2 lie far below what StorePassword writes, so these values pass only if
// VerifyPassword takes count and salt from the stored text. Raising the count for new passwords
// therefore leaves existing ones valid. "ä" is one byte in Latin-1 but two in UTF-8; hashing the
// UTF-8 bytes would give another key.
TEST(Passwords, KnownKeysAreDerivedFromTheLatin1Bytes)
{
    // PBKDF2-HMAC-SHA-256 reference values; the second over the ISO 8859-1 bytes of "pässwort".
    const QString reference =
        QStringLiteral("pbkdf2-sha256$1$c2FsdA==$Eg+2z/z4syxD5yJSVsT4N6hlSMkszDVICAWYfLcL4Xs=");
    const QString umlaut = QStringLiteral("pbkdf2-sha256$2$TmFDbA==$kJ1N1q4qLR4DHD62yK7xgWCnGdyTkDZRSz8YoNxk7RA=");
    EXPECT_TRUE(VerifyPassword(QStringLiteral("password"), reference));
    EXPECT_FALSE(VerifyPassword(QStringLiteral("Password"), reference));
    EXPECT_TRUE(VerifyPassword(q("pässwort"), umlaut));
    EXPECT_FALSE(VerifyPassword(QStringLiteral("passwort"), umlaut));
}

// Three kinds of stored value are told apart. NULL or empty matches an empty password, a value
// with the scheme prefix is checked by deriving the key, and other text is compared exactly,
// including case. A prefixed value that is damaged, with a missing part, a count of 0 or x, or an
// unreadable salt, does not match. The trailing blank in "Tür7 " counts here, as trimming is done
// by TryLogin and not by VerifyPassword.
TEST(Passwords, VerifyFollowsTheKindOfStoredValue)
{
    const QString hashed = stored("Tür7");
    struct Case { const char* typed; QString stored; bool expected; };
    const Case cases[] = {
        {"", QString(), true},
        {"", QStringLiteral(""), true},
        {"x", QString(), false},
        {"Tür7", hashed, true},
        {"tür7", hashed, false},
        {"Tür7 ", hashed, false},
        {"", hashed, false},
        {"Geheim", QStringLiteral("Geheim"), true},
        {"geheim", QStringLiteral("Geheim"), false},
        {"Gehei", QStringLiteral("Geheim"), false},
        {"", QStringLiteral("Geheim"), false},
        {"Tür7", QStringLiteral("pbkdf2-sha256$1$c2FsdA==$"), false},
        {"Tür7", QStringLiteral("pbkdf2-sha256$0$c2FsdA==$Eg+2z/z4syxD5yJSVsT4N6hlSMkszDVICAWYfLcL4Xs="), false},
        {"Tür7", QStringLiteral("pbkdf2-sha256$x$c2FsdA==$Eg+2z/z4syxD5yJSVsT4N6hlSMkszDVICAWYfLcL4Xs="), false},
        {"Tür7", QStringLiteral("pbkdf2-sha256$1$!!!$Eg+2z/z4syxD5yJSVsT4N6hlSMkszDVICAWYfLcL4Xs="), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VerifyPassword(q(c.typed), c.stored), c.expected) << c.typed << " / " << c.stored.toStdString();
}

// "€" does not exist in ISO 8859-1, and a plain conversion may put "?" in its place. "Preis€"
// would then open an account whose password is "Preis?", so both functions have to look at the
// characters before converting, for hashed and for clear-text values alike.
TEST(Passwords, APasswordOutsideLatin1IsNeitherStoredNorAccepted)
{
    EXPECT_FALSE(StorePassword(q("Preis€")).has_value());
    EXPECT_FALSE(VerifyPassword(q("Preis€"), stored("Preis?")));
    EXPECT_FALSE(VerifyPassword(q("Preis€"), QStringLiteral("Preis?")));
}

// The two predicates are not opposites: a null value is neither hashed nor clear text. "pbkdf2"
// without the rest of the scheme name is an ordinary clear-text password.
TEST(Passwords, OnlyTheSchemePrefixMarksAHashedValue)
{
    EXPECT_TRUE(IsHashedPassword(stored("a")));
    EXPECT_FALSE(IsHashedPassword(QStringLiteral("pbkdf2")));
    EXPECT_TRUE(IsClearTextPassword(QStringLiteral("pbkdf2")));
    EXPECT_FALSE(IsClearTextPassword(QString()));
    EXPECT_FALSE(IsClearTextPassword(stored("a")));
}

// ---------------------------------------------------------------------------------------
// Login

class Login : public ::testing::Test
{
protected:
    TestData t;
    TData& data() { return *t.data; }
    LoginResult login(const QString& name, const QString& password) { return TryLogin(data(), name, password, current); }
    // TryLogin fills it on success and leaves it untouched on failure.
    TUserData current;
};

// Name and password are trimmed; the name ignores case, also for "Ö", while the password does not.
// "Niemand" with an empty password must fail although "Leer" gets in with one, so an unknown name
// must not be treated like a NULL password. Each refusal gives the same text, whether name,
// password or a deactivated account is the cause.
TEST_F(Login, NameAndPasswordDecideWhetherTheUserGetsIn)
{
    insertUser(data(), {101, "Leer", QString()});
    insertUser(data(), {102, "Klar", QStringLiteral("Geheim")});
    insertUser(data(), {103, "Anna", stored("Tür7")});
    insertUser(data(), {104, "Jörg", stored("x")});
    // The fourth value is the deactivated flag; the password "x" is right, so the flag alone keeps
    // this user out.
    insertUser(data(), {105, "Weg", stored("x"), true});
    struct Case { const char* name; const char* password; int expectedId; };
    const Case cases[] = {
        {"Leer", "", 101},      {"Leer", "x", 0},        {"Klar", "Geheim", 102}, {"Klar", "geheim", 0},
        {"Anna", "Tür7", 103},  {"ANNA", "Tür7", 103},   {" anna ", " Tür7 ", 103}, {"Anna", "tür7", 0},
        {"JÖRG", "x", 104},     {"Weg", "x", 0},         {"Niemand", "", 0},      {"", "", 0},
        {"Anna' OR '1'='1", "Tür7", 0}, {"x'; DELETE FROM BENUTZER; --", "", 0}, {"Anna1234567", "Tür7", 0},
        {"Anna€", "Tür7", 0},
    };
    for (const Case& c : cases) {
        t.msgs.clear();
        // A failed login leaves current alone, so without this reset the id of the previous
        // successful case would still stand there.
        current.Assign(0, QString(), QString(), false);
        const LoginResult r = login(q(c.name), q(c.password));
        EXPECT_EQ(r.ok, c.expectedId != 0) << c.name << " / " << c.password;
        EXPECT_EQ(current.Id(), c.expectedId) << c.name;
        const QStringList expectedErrors = c.expectedId ? QStringList() : QStringList{LoginFailedText()};
        EXPECT_EQ(t.msgs.errors(), expectedErrors) << c.name << ": " << joined(t.msgs.texts());
    }
    // All five rows are still there, so the name containing a DELETE statement was handled as a
    // plain value.
    EXPECT_EQ(userCount(data()), 5);
}

TEST_F(Login, SuccessTakesTheUserOverAndRemembersTheName)
{
    // The values after the password are deactivated, invariable, access and administrator flag, in
    // the order of the struct.
    insertUser(data(), {110, "Anna", stored("a"), false, true, "f1", true});
    ChangeCount spy(current);
    const LoginResult r = login(QStringLiteral("anna"), QStringLiteral("a"));
    ASSERT_TRUE(r.ok);
    // The user is invariable, which takes away the change of the own password but not the login.
    EXPECT_FALSE(r.canChangePassword);
    EXPECT_EQ(current.Id(), 110);
    // The spelling comes from the row, not from the typed "anna", and the same spelling is
    // remembered as the last user.
    EXPECT_EQ(current.Name(), QStringLiteral("Anna"));
    EXPECT_EQ(current.Access(), QStringLiteral("F1"));
    EXPECT_TRUE(current.IsAdmin());
    EXPECT_EQ(spy.count, 1);
    EXPECT_EQ(data().Setup().LastUser(), QStringLiteral("Anna"));
}

// The stored rights "FF" differ from those of the current user, so a partial takeover before the
// password check would show up in Access or in the signal count.
TEST_F(Login, AFailedLoginLeavesTheCurrentUserAndTheLastName)
{
    insertUser(data(), {111, "Anna", stored("a"), false, false, "FF"});
    current.Assign(5, QStringLiteral("Bert"), QStringLiteral("1"), false);
    data().Setup().SetLastUser(QStringLiteral("Bert"));
    ChangeCount spy(current);
    EXPECT_FALSE(login(QStringLiteral("Anna"), QStringLiteral("b")).ok);
    EXPECT_EQ(current.Id(), 5);
    EXPECT_EQ(current.Access(), QStringLiteral("1"));
    EXPECT_EQ(spy.count, 0);
    EXPECT_EQ(data().Setup().LastUser(), QStringLiteral("Bert"));
}

// The old value is replaced after it has been verified, as the typed password is at hand at that
// moment.
TEST_F(Login, AClearTextPasswordIsHashedAndCommittedAtTheFirstLogin)
{
    insertUser(data(), {120, "Klar", QStringLiteral("Geheim")});
    ASSERT_TRUE(login(QStringLiteral("Klar"), QStringLiteral("Geheim")).ok);
    // Discards uncommitted work; the hash survives only if TryLogin committed it itself.
    data().RollbackWork();
    const QString after = storedPassword(data(), 120);
    EXPECT_TRUE(IsHashedPassword(after)) << after.toStdString();
    EXPECT_TRUE(VerifyPassword(QStringLiteral("Geheim"), after));
    EXPECT_TRUE(login(QStringLiteral("Klar"), QStringLiteral("Geheim")).ok);
    EXPECT_FALSE(login(QStringLiteral("Klar"), QStringLiteral("geheim")).ok);
    // The value is unchanged after a second successful login. Hashing it again would bring a fresh
    // salt and so another text.
    EXPECT_EQ(storedPassword(data(), 120), after);
}

TEST_F(Login, OnlyActiveUsersAreCounted)
{
    EXPECT_EQ(CountActiveUsers(data()), 0);
    insertUser(data(), {130, "A", QString()});
    insertUser(data(), {131, "B", QString(), true});
    insertUser(data(), {132, "C", QString()});
    EXPECT_EQ(CountActiveUsers(data()), 2);
}

// Starts from a user without rights, so the full rights can come only from
// LoginAsImplicitAdministrator.
TEST_F(Login, WithoutUsersEverybodyIsAdministrator)
{
    current.Assign(3, QStringLiteral("x"), QStringLiteral("0"), false);
    LoginAsImplicitAdministrator(current);
    EXPECT_TRUE(current.IsAdmin());
    EXPECT_EQ(current.GetRights(0), 15);
    EXPECT_EQ(current.GetRights(31), 15);
}

// The cases share their rows and run in order, so the successful one stands last: it replaces the
// password "alt" that the case before it still needs. User 141 gives the right old password and is
// refused as invariable. Id 999 has no row and counts as a wrong password, even with an empty old
// one.
TEST_F(Login, ChangingTheOwnPasswordNeedsTheOldOne)
{
    insertUser(data(), {140, "Anna", QStringLiteral("alt")});
    insertUser(data(), {141, "Fest", stored("alt"), false, true});
    struct Case { int id; const char* old; const char* fresh; bool changed; QString message; };
    const Case cases[] = {
        {140, "Alt", "neu", false, PasswordWrongText()},
        {141, "alt", "neu", false, PasswordFixedText()},
        {999, "", "neu", false, PasswordWrongText()},
        {140, "alt", "neu€", false, PasswordNotStorableText()},
        {140, " alt ", " neu ", true, PasswordChangedText()},
    };
    for (const Case& c : cases) {
        t.msgs.clear();
        EXPECT_EQ(ChangeOwnPassword(data(), c.id, q(c.old), q(c.fresh)), c.changed) << c.id << " " << c.old;
        // Exactly one message per attempt, also after success.
        EXPECT_EQ(t.msgs.texts(), QStringList{c.message}) << joined(t.msgs.texts());
    }
    // The new password has to outlast this, so ChangeOwnPassword must commit by itself.
    data().RollbackWork();
    EXPECT_TRUE(VerifyPassword(QStringLiteral("neu"), storedPassword(data(), 140)));
    EXPECT_TRUE(login(QStringLiteral("Anna"), QStringLiteral("neu")).ok);
    EXPECT_FALSE(login(QStringLiteral("Anna"), QStringLiteral("alt")).ok);
    EXPECT_TRUE(VerifyPassword(QStringLiteral("alt"), storedPassword(data(), 141)));
}

// ---------------------------------------------------------------------------------------
// User administration

class UserAdmin : public Login
{
protected:
    TUserRecord record(int id, const char* name, bool deactivated = false)
    {
        TUserRecord u;
        u.id = id;
        u.name = q(name);
        // The blanks around the name are there to show that CreateUser trims it.
        u.fullName = QStringLiteral(" Voller Name ");
        u.description = QStringLiteral("Test");
        u.deactivated = deactivated;
        return u;
    }
};

// Both users are requested as deactivated, but for the first CreateUser overrides this and makes
// it active and an administrator. It also moves current to the new user; the second creation
// leaves current at 200.
TEST_F(UserAdmin, TheFirstUserBecomesAdministratorAndTheCurrentUser)
{
    ASSERT_TRUE(CreateUser(data(), record(200, " Chef ", true), QStringLiteral(" pw "), current));
    ASSERT_TRUE(CreateUser(data(), record(201, "Zweiter", true), QStringLiteral("pw2"), current));
    data().CommitWork(true);
    const auto first = ReadUser(data(), 200);
    const auto second = ReadUser(data(), 201);
    // The values are dereferenced below, so a missing row must end the test here.
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->admin);
    EXPECT_FALSE(first->deactivated);
    EXPECT_EQ(first->name, QStringLiteral("Chef"));
    EXPECT_EQ(first->fullName, QStringLiteral("Voller Name"));
    // One F for each of the areas 0 to 31, for the second user as well, although that one is no
    // administrator.
    EXPECT_EQ(first->access, QString(32, QLatin1Char('F')));
    EXPECT_FALSE(second->admin);
    EXPECT_TRUE(second->deactivated);
    EXPECT_EQ(second->access, QString(32, QLatin1Char('F')));
    EXPECT_EQ(current.Id(), 200);
    EXPECT_EQ(current.Name(), QStringLiteral("Chef"));
    EXPECT_TRUE(current.IsAdmin());
    EXPECT_TRUE(IsHashedPassword(storedPassword(data(), 200)));
    EXPECT_TRUE(login(QStringLiteral("chef"), QStringLiteral("pw")).ok);
}

// When several things are wrong, the first failing check decides. The blank name is reported
// although "a" and "b" differ too, and "o'neil" with "a" and "b" is a mismatch although the name
// is taken. The confirmation " a " matches "a" after trimming, and the message shows the trimmed
// name.
TEST_F(UserAdmin, TheNewUserChecksComeInTheirOrder)
{
    insertUser(data(), {210, "O'Neil", QString()});
    struct Case { const char* name; const char* password; const char* confirmation; TUserCheck expected; QString message; };
    const Case cases[] = {
        {"  ", "a", "b", TUserCheck::EmptyName, LoginEmptyNameText()},
        {"o'neil", "a", "b", TUserCheck::PasswordMismatch, PasswordNotConfirmedText()},
        {"o'neil", "a", " a ", TUserCheck::NameExists, UserNameExistsText(QStringLiteral("o'neil"))},
        {" O'NEIL ", "", "", TUserCheck::NameExists, UserNameExistsText(QStringLiteral("O'NEIL"))},
        {"Neu", "€", "€", TUserCheck::PasswordNotStorable, PasswordNotStorableText()},
        {"Neu", "a", "a", TUserCheck::Ok, QString()},
        {"Neu€", "a", "a", TUserCheck::BadText, QString()},
    };
    for (const Case& c : cases) {
        t.msgs.clear();
        EXPECT_EQ(CheckNewUser(data(), record(211, c.name), q(c.password), q(c.confirmation)), c.expected) << c.name;
        if (!c.message.isEmpty())
            EXPECT_EQ(t.msgs.texts(), QStringList{c.message}) << c.name;
        else if (c.expected == TUserCheck::Ok)
            EXPECT_TRUE(t.msgs.texts().isEmpty()) << joined(t.msgs.texts());
        else
            EXPECT_EQ(t.msgs.errors().size(), 1);
    }
    EXPECT_EQ(userCount(data()), 1);
}

// The search for a taken name has to leave out the row being edited: "ANNA" matches the user's own
// row 220 and is fine, whereas "bert" matches row 221 and is refused.
TEST_F(UserAdmin, APropertiesChangeMayKeepTheOwnNameButNotTakeAnother)
{
    insertUser(data(), {220, "Anna", QString()});
    insertUser(data(), {221, "Bert", QString()});
    TUserRecord anna = *ReadUser(data(), 220);
    anna.name = QStringLiteral("ANNA");
    EXPECT_EQ(CheckUserProperties(data(), anna), TUserCheck::Ok);
    anna.name = QStringLiteral("bert");
    EXPECT_EQ(CheckUserProperties(data(), anna), TUserCheck::NameExists);
    anna.name = QString();
    EXPECT_EQ(CheckUserProperties(data(), anna), TUserCheck::EmptyName);
    anna.name = QStringLiteral("Annette");
    anna.admin = true;
    anna.access = QStringLiteral("F0A");
    ASSERT_TRUE(SaveUserProperties(data(), anna));
    data().CommitWork(true);
    const auto saved = ReadUser(data(), 220);
    EXPECT_EQ(saved->name, QStringLiteral("Annette"));
    EXPECT_TRUE(saved->admin);
    EXPECT_EQ(saved->access, QStringLiteral("F0A"));
}

// The user is invariable, which makes ChangeOwnPassword refuse, but SetUserPassword ignores the
// flag and asks for no old password. It trims the new one and commits by itself, as the rollback
// shows.
TEST_F(UserAdmin, AnAdministratorSetsAnotherUsersPassword)
{
    insertUser(data(), {230, "Anna", QStringLiteral("alt"), false, true});
    ASSERT_TRUE(SetUserPassword(data(), 230, QStringLiteral(" neu ")));
    data().RollbackWork();
    EXPECT_TRUE(login(QStringLiteral("Anna"), QStringLiteral("neu")).ok);
    EXPECT_FALSE(login(QStringLiteral("Anna"), QStringLiteral("alt")).ok);
}

// A refusal needs both: the two ids are equal and another user still exists. Once 241 is gone, the
// same call with 240 and 240 is allowed, which empties the table.
TEST_F(UserAdmin, TheOwnUserIsDeletableOnlyWhenItIsTheLastOne)
{
    insertUser(data(), {240, "Anna", QString()});
    insertUser(data(), {241, "Bert", QString()});
    EXPECT_FALSE(MayDeleteUser(data(), 240, 240));
    EXPECT_EQ(t.msgs.texts(), QStringList{OwnUserNotDeletableText()});
    t.msgs.clear();
    EXPECT_TRUE(MayDeleteUser(data(), 241, 240));
    ASSERT_TRUE(DeleteUser(data(), 241));
    data().CommitWork(true);
    EXPECT_TRUE(MayDeleteUser(data(), 240, 240));
    ASSERT_TRUE(DeleteUser(data(), 240));
    data().CommitWork(true);
    EXPECT_TRUE(t.msgs.texts().isEmpty()) << joined(t.msgs.texts());
    EXPECT_EQ(userCount(data()), 0);
}

} // namespace

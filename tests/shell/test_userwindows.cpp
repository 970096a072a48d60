// The user windows driven as a user would: the login dialog, the rights rows, the password
// dialog, the new-user and properties dialogs and the user list of the master-table window.

#include "shell/login.h"
#include "shell/passwords.h"
#include "shell/useradmin.h"
#include "database/userdata.h"
#include "shell/ui/formaccess.h"
#include "shell/ui/formnewuser.h"
#include "shell/ui/formpasswordchange.h"
#include "shell/ui/formusers.h"
#include "shell/ui/fraccess.h"
#include "shell/ui/fraccesslabel.h"
#include "masterdata/ui/frmeditstammdaten.h"
#include "shell/ui/uservariant.h"
#include "tests/support/testdata.h"
#include "tests/support/whenshown.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <QFile>
#include <gtest/gtest.h>

using testing_support::whenShown;

using testing_support::TestData;

namespace {

// A copy of this helper in another test source causes no clash, because each stands in its own
// unnamed namespace.
QString q(const char* text) { return QString::fromUtf8(text); }

std::string joined(const QStringList& texts) { return texts.join(QLatin1Char('|')).toStdString(); }

// Cleared first because a field can be prefilled, as the name field is with the last user. The
// text then arrives as single key events, so it passes through the same input handling as real
// typing. An empty text just leaves the field empty.
void typeInto(QLineEdit* edit, const QString& text)
{
    edit->clear();
    QTest::keyClicks(edit, text);
}

// Sends a press and a release to the middle of the button instead of calling its slot.
void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

// A click on the box itself (the space beside a check box does not toggle it).
void click(QCheckBox* box)
{
    // The point lies in the middle of the indicator: with a width of 16 it is x = 9. The width
    // comes from the style, since it differs between styles.
    const int indicator = box->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(indicator / 2 + 1, box->height() / 2));
}

// Runs `act` on the dialog of type T as soon as it is shown (inside its own modal loop).
class UserWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The directory is new for each test, because gtest builds a new fixture object every
        // time. The members already exist when SetUp runs, so m_config.path() is valid here, but
        // code that reads the variable while t is being constructed does not see it yet.
        qputenv("TALLWERK_USER_CONFIG", m_config.path().toLocal8Bit());
        // The login dialog uses this name as its window title.
        QGuiApplication::setApplicationDisplayName(QStringLiteral("Tallwerk"));
    }
    // Runs before the members are destroyed; the variable must not go on pointing to a directory
    // that is about to be removed.
    void TearDown() override { qunsetenv("TALLWERK_USER_CONFIG"); }

    TData& data() { return *t.data; }
    // Writes the row directly, with a hashed password, active and without the administrator flag.
    // The access "F" gives all rights in area 0 and none elsewhere. The password has to be Latin-1
    // text, as value() throws when StorePassword returns nothing.
    void addUser(int id, const char* name, const char* password, bool invariable = false)
    {
        data().Sql.IBInsert(QStringLiteral("BENUTZER"),
                            {QStringLiteral("ID"), id, QStringLiteral("NAME"), q(name), QStringLiteral("VOLLNAME"),
                             q(name) + QStringLiteral(" Voll"), QStringLiteral("KENNWORT"),
                             StorePassword(q(password)).value(), QStringLiteral("ISADMIN"), 0,
                             QStringLiteral("ISINVARIABLE"), invariable ? 1 : 0, QStringLiteral("ISNOTAKTIV"), 0,
                             QStringLiteral("ACCESS"), QStringLiteral("F")});
        // The row must survive the RollbackWork with which several tests check that a window
        // committed its own change.
        data().CommitWork(true);
    }
    int userCount() { return data().Sql.Ibcount(QStringLiteral("BENUTZER"), QVariantList{}); }

    // Declared before t and current and therefore destroyed after them.
    QTemporaryDir m_config;
    TestData t;
    TUserData current;
};

// ---------------------------------------------------------------------------------------
// Login dialog

TEST_F(UserWindows, TheLoginDialogStartsInThePasswordFieldOfTheLastUser)
{
    // Has to stand before the dialog is constructed, which fills the name field from it.
    data().Setup().SetLastUser(QStringLiteral("Anna"));
    TFormAccess dialog(data(), current);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Tallwerk"));
    QStringList labels;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        labels << label->text();
    // The labels have no accessors, so their texts are collected and searched; contains leaves
    // room for further labels. The ampersand marks the shortcut letter and is part of the text.
    EXPECT_TRUE(labels.contains(QStringLiteral("Geben Sie Ihre Name und Kennwort ein."))) << joined(labels);
    EXPECT_TRUE(labels.contains(QStringLiteral("&Benutzername"))) << joined(labels);
    EXPECT_TRUE(labels.contains(QStringLiteral("&Kennwort"))) << joined(labels);
    EXPECT_EQ(dialog.nameEdit()->text(), QStringLiteral("Anna"));
    EXPECT_EQ(dialog.passwordEdit()->echoMode(), QLineEdit::Password);
    // focusWidget names the field that has the focus within the dialog, even if the window system
    // has not activated the window, where hasFocus would be false.
    EXPECT_EQ(dialog.focusWidget(), dialog.passwordEdit());
}

// The accepted case must stay last: current is shared by all rounds, and the refused ones expect
// its id to be 0. A blank name gets its own message, while an unknown name and a wrong password
// get the same one.
TEST_F(UserWindows, TheLoginDialogClosesOnlyForTheRightPassword)
{
    addUser(10, "Anna", "Geheim7");
    struct Case { const char* name; const char* password; bool accepted; QStringList messages; };
    const Case cases[] = {
        {"  ", "Geheim7", false, {LoginEmptyNameText()}},
        {"Anna", "geheim7", false, {LoginFailedText()}},
        {"Bert", "Geheim7", false, {LoginFailedText()}},
        {"anna", "Geheim7", true, {}},
    };
    for (const Case& c : cases) {
        t.msgs.clear();
        // A new dialog for each case, so that neither its result nor its field contents carry
        // over.
        TFormAccess dialog(data(), current);
        dialog.show();
        typeInto(dialog.nameEdit(), q(c.name));
        typeInto(dialog.passwordEdit(), q(c.password));
        click(dialog.okButton());
        EXPECT_EQ(dialog.isVisible(), !c.accepted) << c.name << " / " << c.password;
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
        EXPECT_EQ(t.msgs.texts(), c.messages) << joined(t.msgs.texts());
        // No message may repeat the typed password.
        EXPECT_EQ(joined(t.msgs.texts()).find(c.password), std::string::npos);
        EXPECT_EQ(current.Id(), c.accepted ? 10 : 0);
    }
}

// With no active user there is nobody to log in as, so Login succeeds at once with administrator
// rights. No handler is registered for a dialog here; if one opened, nothing would close it.
TEST_F(UserWindows, LoginWithoutActiveUsersNeedsNoDialog)
{
    TLoginState state;
    // Preset to true so that the false below proves that Login writes the field.
    state.mayChangePassword = true;
    EXPECT_TRUE(Login(data(), current, nullptr, &state));
    EXPECT_TRUE(current.IsAdmin());
    EXPECT_EQ(state.activeUsers, 0);
    EXPECT_FALSE(state.mayChangePassword);
}

TEST_F(UserWindows, LoginRunsTheDialogUntilConfirmedOrCancelled)
{
    addUser(20, "Anna", "a1", true);
    addUser(21, "Bert", "b1");
    TLoginState state;
    // Must be registered before Login is called, because the call does not return until the modal
    // dialog is closed.
    whenShown<TFormAccess>([](TFormAccess* d) { click(d->cancelButton()); });
    EXPECT_FALSE(Login(data(), current, nullptr, &state));
    // The number of active users is filled in even when the dialog is cancelled.
    EXPECT_EQ(state.activeUsers, 2);
    EXPECT_EQ(current.Id(), 0);

    state.mayChangePassword = true;
    whenShown<TFormAccess>([](TFormAccess* d) {
        typeInto(d->nameEdit(), QStringLiteral("Anna"));
        typeInto(d->passwordEdit(), QStringLiteral("a1"));
        click(d->okButton());
    });
    EXPECT_TRUE(Login(data(), current, nullptr, &state));
    EXPECT_EQ(current.Id(), 20);
    // The login succeeds, but Anna is invariable and may not change the password; the preset true
    // has been overwritten.
    EXPECT_FALSE(state.mayChangePassword);
    EXPECT_EQ(data().Setup().LastUser(), QStringLiteral("Anna"));
}

// ---------------------------------------------------------------------------------------
// Rights rows

TEST(AccessRow, ClicksKeepTheBoxesConsistent)
{
    // The order must match that of boxes[] below, which is indexed with these values.
    enum Box { Full, Read, Append, Delete, Update };
    // The bits are read 1, append 2, delete 4 and update 8. The last three need read, so ticking
    // append from 0 gives 1 + 2 = 3, and unticking read at 15 clears everything down to 0. Full
    // access follows the sum: update added to 7 gives 15 and ticks it, append removed from 15
    // leaves 13 and unticks it.
    struct Case { int before; Box clicked; int after; bool full; };
    const Case cases[] = {
        {0, Full, 15, true},    {15, Full, 0, false},  {0, Append, 3, false},  {0, Delete, 5, false},
        {0, Update, 9, false},  {7, Update, 15, true}, {15, Update, 7, false}, {15, Read, 0, false},
        {0, Read, 1, false},    {14 | 1, Append, 13, false}, {13, Append, 15, true},
    };
    for (const Case& c : cases) {
        TfrAccess row(QStringLiteral("Tarife"));
        row.show();
        row.SetBits(c.before);
        int changes = 0;
        // Connected after SetBits, so that the click alone is counted.
        QObject::connect(&row, &TfrAccess::changed, [&changes] { ++changes; });
        QCheckBox* boxes[] = {row.cbFullAccess(), row.cbRead(), row.cbAppend(), row.cbDelete(), row.cbUpdate()};
        click(boxes[c.clicked]);
        EXPECT_EQ(row.GetBits(), c.after) << "from " << c.before << " box " << c.clicked;
        EXPECT_EQ(row.cbFullAccess()->isChecked(), c.full) << "from " << c.before << " box " << c.clicked;
        // A click can switch several boxes, for example all five from 0 to full, yet the row
        // reports it as one change.
        EXPECT_EQ(changes, 1);
    }
}

// Here the connection comes first, as SetBits itself must stay silent. Filling a row from stored
// rights would otherwise look like an edit by the user.
TEST(AccessRow, SetBitsShowsTheDigitWithoutAnnouncingAChange)
{
    TfrAccess row(QStringLiteral("Tarife"));
    int changes = 0;
    QObject::connect(&row, &TfrAccess::changed, [&changes] { ++changes; });
    // Only the lower four bits count: 0x1F is 31, and 31 & 15 is 15, which is full access.
    row.SetBits(0x1F);
    EXPECT_TRUE(row.cbFullAccess()->isChecked());
    // A stored 8 without the read bit is shown and returned as it is. The rule that update brings
    // read with it applies to clicks and not to loaded values.
    row.SetBits(8);
    EXPECT_TRUE(row.cbUpdate()->isChecked());
    EXPECT_FALSE(row.cbRead()->isChecked());
    EXPECT_FALSE(row.cbFullAccess()->isChecked());
    EXPECT_EQ(row.GetBits(), 8);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(TfrAccessLabel().captions(), (QStringList{QStringLiteral("Vollzugrif"), q("Einfügen"), q("Menü"),
                                                        q("Ändern"), q("Löschen")}));
}

// ---------------------------------------------------------------------------------------
// Password dialog

TEST_F(UserWindows, ThePasswordDialogChecksTheConfirmationOnlyWhenConfirmed)
{
    // The dialog gets no database and no user. It compares the two new entries; checking the old
    // password is left to the caller.
    TFormPasswordChange dialog;
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), q("Kennwort ändern"));
    typeInto(dialog.oldEdit(), QStringLiteral("alt"));
    typeInto(dialog.newEdit(), QStringLiteral("neu1"));
    typeInto(dialog.confirmEdit(), QStringLiteral("neu2"));
    click(dialog.okButton());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(t.msgs.texts(), QStringList{PasswordNotConfirmedText()});
    // After a mismatch the old password has to be typed again too, as all three fields are
    // emptied.
    for (QLineEdit* edit : {dialog.oldEdit(), dialog.newEdit(), dialog.confirmEdit()})
        EXPECT_TRUE(edit->text().isEmpty());

    // The same mismatch again, this time left with Cancel: the comparison belongs to OK, so no
    // message may appear.
    t.msgs.clear();
    typeInto(dialog.newEdit(), QStringLiteral("neu1"));
    typeInto(dialog.confirmEdit(), QStringLiteral("neu2"));
    click(dialog.cancelButton());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(t.msgs.texts().isEmpty()) << joined(t.msgs.texts());
}

// Follows the whole way from the dialog through the check of the old password to the stored value.
// Current must carry the id of an existing row, since the password is looked up and saved by that
// id.
TEST_F(UserWindows, ChangePasswordStoresTheNewPasswordOfTheCurrentUser)
{
    addUser(30, "Anna", "alt");
    current.Assign(30, QStringLiteral("Anna"), QStringLiteral("F"), false);
    // The handler is set up first, because ChangePassword blocks in the dialog until it is closed.
    whenShown<TFormPasswordChange>([](TFormPasswordChange* d) {
        EXPECT_EQ(d->focusWidget(), d->oldEdit());
        typeInto(d->oldEdit(), QStringLiteral("alt"));
        typeInto(d->newEdit(), QStringLiteral("neu"));
        typeInto(d->confirmEdit(), QStringLiteral("neu"));
        click(d->okButton());
    });
    EXPECT_TRUE(ChangePassword(data(), current, nullptr));
    EXPECT_EQ(t.msgs.texts(), QStringList{PasswordChangedText()});
    // Logging in with the new password is the proof that it was stored; comparing the column would
    // not work, because the salt is new each time.
    EXPECT_TRUE(TryLogin(data(), QStringLiteral("Anna"), QStringLiteral("neu"), current).ok);
}

// ---------------------------------------------------------------------------------------
// New user and properties

TEST_F(UserWindows, TheFirstNewUserCannotBeDeactivatedAndBecomesAdministrator)
{
    // The id of the new row comes from the caller. No user exists yet, which is what makes this
    // dialog treat its user as the first.
    TFormNewUser first(data(), current, 40);
    first.show();
    EXPECT_EQ(first.windowTitle(), QStringLiteral("Neuer Benutzer"));
    // The first user is active in any case, so the choice is not offered.
    EXPECT_FALSE(first.deactivatedBox()->isEnabled());
    typeInto(first.nameEdit(), QStringLiteral("Chef"));
    typeInto(first.passwordEdit(), QStringLiteral("pw1"));
    typeInto(first.confirmEdit(), QStringLiteral("pw2"));
    click(first.okButton());
    EXPECT_TRUE(first.isVisible());
    // A mismatch empties the two password fields but keeps the name: it is not typed again, and
    // the second OK still succeeds.
    EXPECT_TRUE(first.passwordEdit()->text().isEmpty());
    EXPECT_TRUE(first.confirmEdit()->text().isEmpty());
    typeInto(first.passwordEdit(), QStringLiteral("pw1"));
    typeInto(first.confirmEdit(), QStringLiteral("pw1"));
    click(first.okButton());
    EXPECT_FALSE(first.isVisible());
    data().CommitWork(true);
    EXPECT_EQ(current.Id(), 40);
    EXPECT_TRUE(current.IsAdmin());

    // Built after the first user has been stored, so the box is available now. The dialog need not
    // be shown for this.
    TFormNewUser second(data(), current, 41);
    EXPECT_TRUE(second.deactivatedBox()->isEnabled());
}

// One dialog is taken through all steps, so the order matters: the failed attempts with a taken
// and an empty name must keep the right set before them, which is then saved with the final name.
TEST_F(UserWindows, ThePropertiesDialogEditsRightsAndHidesThemForAdministrators)
{
    addUser(50, "Anna", "a");
    addUser(51, "Bert", "b");
    TFormUsers dialog(data(), 50);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Eigenschaften von Anna"));
    QStringList tabs;
    for (int i = 0; i < dialog.tabs()->count(); ++i)
        tabs << dialog.tabs()->tabText(i);
    EXPECT_EQ(tabs, (QStringList{QStringLiteral("Allgemein"), QStringLiteral("Mitarbeiter"),
                                 QStringLiteral("Stammdaten"), QStringLiteral("Verwaltung"),
                                 QStringLiteral("Statistik"), QStringLiteral("Zeitabrechnung"),
                                 QStringLiteral("Terminalbuchung"), QStringLiteral("Extra")}));
    // The access "F" written by addUser fills area 0 and leaves area 1 empty.
    EXPECT_TRUE(dialog.accessRow(0)->cbFullAccess()->isChecked());
    EXPECT_FALSE(dialog.accessRow(1)->cbRead()->isChecked());

    // An administrator has all rights anyway, so every tab except the first one disappears; the
    // second click brings them back.
    click(dialog.adminBox());
    for (int i = 1; i < dialog.tabs()->count(); ++i)
        EXPECT_FALSE(dialog.tabs()->isTabVisible(i)) << i;
    click(dialog.adminBox());
    EXPECT_TRUE(dialog.tabs()->isTabVisible(3));

    // Area 13 lies on "Verwaltung", which has index 3 because "Allgemein" comes first. The page of
    // a tab that is not current is hidden, so it must be brought to the front before the mouse
    // click.
    dialog.tabs()->setCurrentIndex(3);
    click(dialog.accessRow(13)->cbUpdate());
    // Back to the first tab, where the name field is.
    dialog.tabs()->setCurrentIndex(0);
    typeInto(dialog.nameEdit(), QStringLiteral("bert"));
    click(dialog.okButton());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(t.msgs.texts(), QStringList{UserNameExistsText(QStringLiteral("bert"))});
    typeInto(dialog.nameEdit(), QString());
    click(dialog.okButton());
    EXPECT_EQ(dialog.tabs()->currentIndex(), 0);
    typeInto(dialog.nameEdit(), QStringLiteral("Annette"));
    click(dialog.okButton());
    ASSERT_FALSE(dialog.isVisible());
    data().CommitWork(true);
    const auto saved = ReadUser(data(), 50);
    EXPECT_EQ(saved->name, QStringLiteral("Annette"));
    EXPECT_FALSE(saved->admin);
    // The saved text is read through TUserData instead of being compared as a string. Clicking
    // update in the empty area 13 gives 8 plus the implied read 1, so 9. Area 0 keeps its 15, and
    // the untouched area 12 reads 0.
    TUserData rights;
    rights.SetAccess(saved->access);
    EXPECT_EQ(rights.GetRights(0), 15);
    EXPECT_EQ(rights.GetRights(13), 9);
    EXPECT_EQ(rights.GetRights(12), 0);
}

// ---------------------------------------------------------------------------------------
// User list

class UserList : public UserWindows
{
protected:
    // The variant has to be registered before SetupFor looks it up under its letter, and the
    // window is shown last. Each call replaces the previous window, so a reference returned
    // earlier is no longer valid.
    TFrmEditStammdaten& open()
    {
        RegisterStammdatenVariant(UserVariant());
        m_window = std::make_unique<TFrmEditStammdaten>(data(), current);
        // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
        // function with a result.
        EXPECT_TRUE(m_window->SetupFor(QLatin1Char('B')));
        m_window->show();
        return *m_window;
    }
    // Takes column 0 in the order of the model, so comparing the list checks the sorting too.
    // Requires open() to have been called.
    QStringList names()
    {
        QStringList list;
        for (int r = 0; r < m_window->model().rowCount(); ++r)
            list << m_window->model().data(m_window->model().index(r, 0)).toString();
        return list;
    }
    // Belongs to the derived fixture and is therefore destroyed before the database and the
    // current user, which the window was given.
    std::unique_ptr<TFrmEditStammdaten> m_window;
};

TEST_F(UserList, F1OpensTheDeliveredHelpPageOfTheUsers)
{
    current.SetAdmin(true);
    TFrmEditStammdaten& w = open();
    const QString topic = w.behaviour().helpTopic();
    EXPECT_EQ(topic, QStringLiteral("Benutzer.htm"));
    // Looks for the page in the source tree, so renaming or removing it there breaks this test as
    // well as the help key.
    EXPECT_TRUE(QFile::exists(QStringLiteral(TALLWERK_SOURCE_DIR "/shell/Dokumentation/") + topic)) << topic.toStdString();
}

TEST_F(UserList, TheWindowListsTheUsersByName)
{
    // Zora has the lower id and is inserted first; the expected order can then come neither from
    // the id nor from the order of insertion.
    addUser(60, "Zora", "z");
    addUser(61, "Anna", "a");
    current.SetAdmin(true);
    TFrmEditStammdaten& w = open();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Bearbeite Benutzer"));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Anna"), QStringLiteral("Zora")}));
    QStringList headings;
    for (int c = 0; c < w.model().columnCount(); ++c)
        headings << w.model().headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headings, (QStringList{QStringLiteral("Benutzer"), q("Vollständiger Name"), QStringLiteral("beschreibung")}));
    QStringList tips;
    // The names are in the same order as the expected tips below; a new entry belongs at the same
    // place in both lists.
    for (const char* name : {"actNew", "actEdit", "actDelete", "actSave", "actDiscard", "actClose", "actExtra"})
        tips << w.action(QString::fromLatin1(name))->toolTip();
    EXPECT_EQ(tips, (QStringList{QStringLiteral("Neu"), QStringLiteral("Detailparameter bearbeiten"), q("Löschen"),
                                 q("Änderungen abspeichern"), q("Alle bereits vorgenommenen Änderungen verwerfen"),
                                 QStringLiteral("Eingabefenster verlassen"), QStringLiteral("Kennwort festlegen")}));
    EXPECT_TRUE(w.action(QStringLiteral("actExtra"))->isVisible());
}

// The single digit is the right for area 0. Read is 1, so "3" adds 2 for creating, "5" adds 4 for
// deleting, "9" adds 8 for editing, and "F" allows all three. With "1" the list opens but all
// three buttons are off.
TEST_F(UserList, TheButtonsFollowTheRightsOfTheEmployeeArea)
{
    struct Case { const char* access; bool create; bool edit; bool remove; };
    const Case cases[] = {{"1", false, false, false}, {"3", true, false, false}, {"5", false, false, true},
                          {"9", false, true, false},  {"F", true, true, true}};
    for (const Case& c : cases) {
        // The rights are set before the window is built, and each round opens a new one.
        current.Assign(0, QString(), q(c.access), false);
        TFrmEditStammdaten& w = open();
        EXPECT_EQ(w.action(QStringLiteral("actNew"))->isEnabled(), c.create) << c.access;
        EXPECT_EQ(w.action(QStringLiteral("actEdit"))->isEnabled(), c.edit) << c.access;
        EXPECT_EQ(w.action(QStringLiteral("actDelete"))->isEnabled(), c.remove) << c.access;
    }
}

TEST_F(UserList, NewCreatesTheFirstUserAsAdministratorAndSelectsIt)
{
    // The table is empty, so these are the rights with which the program starts when there is no
    // user.
    LoginAsImplicitAdministrator(current);
    TFrmEditStammdaten& w = open();
    EXPECT_TRUE(names().isEmpty());
    whenShown<TFormNewUser>([](TFormNewUser* d) {
        EXPECT_FALSE(d->deactivatedBox()->isEnabled());
        typeInto(d->nameEdit(), QStringLiteral("Chef"));
        typeInto(d->passwordEdit(), QStringLiteral("pw"));
        typeInto(d->confirmEdit(), QStringLiteral("pw"));
        click(d->okButton());
    });
    w.action(QStringLiteral("actNew"))->trigger();
    EXPECT_EQ(names(), QStringList{QStringLiteral("Chef")});
    // Creating the first user also makes it the current one. The list must select that same row
    // after it has been reloaded.
    EXPECT_EQ(w.selectedKey(), current.Id());
    EXPECT_EQ(current.Name(), QStringLiteral("Chef"));
    // The row is still there after the rollback, so the window commits a new user itself.
    data().RollbackWork();
    EXPECT_EQ(userCount(), 1);
}

TEST_F(UserList, DeletingKeepsTheOwnUserWhileOthersExist)
{
    addUser(70, "Anna", "a");
    addUser(71, "Bert", "b");
    current.Assign(70, QStringLiteral("Anna"), QStringLiteral("F"), true);
    TFrmEditStammdaten& w = open();
    w.selectKey(70);
    // Refused before the question is asked: the one message is the refusal, and no answer had to
    // be prepared.
    w.action(QStringLiteral("actDelete"))->trigger();
    EXPECT_EQ(t.msgs.texts(), QStringList{OwnUserNotDeletableText()});
    EXPECT_EQ(userCount(), 2);

    t.msgs.clear();
    w.selectKey(71);
    // The answer is set before the action, because the question is answered while trigger() is
    // still running.
    t.msgs.answer(MsgButton::No);
    w.action(QStringLiteral("actDelete"))->trigger();
    // The line break in the question is a carriage return, which has to match exactly.
    EXPECT_EQ(t.msgs.texts(), QStringList{q("Soll der Benutzer Bert\rwirklich gelöscht werden?")});
    EXPECT_EQ(userCount(), 2);

    t.msgs.answer(MsgButton::Yes);
    // Row 71 is not selected again, so the selection must have survived the answer No.
    w.action(QStringLiteral("actDelete"))->trigger();
    EXPECT_EQ(names(), QStringList{QStringLiteral("Anna")});
    // Anna is now the last user and may be deleted although she is the current one.
    w.selectKey(70);
    t.msgs.answer(MsgButton::Yes);
    w.action(QStringLiteral("actDelete"))->trigger();
    EXPECT_TRUE(names().isEmpty());
    // Both deletions must already be committed, or the rows would come back here.
    data().RollbackWork();
    EXPECT_EQ(userCount(), 0);
}

// Anna is invariable, and her password is changed all the same: the flag blocks a change by the
// user but not one from the list. The old password is not asked for, so its field is disabled and
// the focus starts in the new one.
TEST_F(UserList, SetPasswordChangesTheSelectedUsersPasswordWithoutTheOldOne)
{
    addUser(80, "Anna", "alt", true);
    current.SetAdmin(true);
    TFrmEditStammdaten& w = open();
    w.selectKey(80);
    whenShown<TFormPasswordChange>([](TFormPasswordChange* d) {
        EXPECT_FALSE(d->oldEdit()->isEnabled());
        EXPECT_EQ(d->focusWidget(), d->newEdit());
        typeInto(d->newEdit(), QStringLiteral("neu"));
        typeInto(d->confirmEdit(), QStringLiteral("neu"));
        click(d->okButton());
    });
    w.action(QStringLiteral("actExtra"))->trigger();
    // The selection stays on the same user after the change.
    EXPECT_EQ(w.selectedKey(), 80);
    data().RollbackWork();
    // A separate object takes the login, so the current user, to which the open window refers, is
    // not replaced.
    TUserData other;
    EXPECT_TRUE(TryLogin(data(), QStringLiteral("Anna"), QStringLiteral("neu"), other).ok);
}

} // namespace

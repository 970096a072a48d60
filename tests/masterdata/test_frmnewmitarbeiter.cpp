// The dialog "Neuer Mitarbeiter anlegen" driven by keyboard and mouse: a failed check keeps
// it open with the focus on its field, "Übernehmen" hands back the trimmed entries, Escape
// cancels.

#include "masterdata/ui/frmnewmitarbeiter.h"
#include "tests/masterdata/employeewindowfixture.h"
#include "tests/support/whenshown.h"
#include "widgets/datetimefield.h"

#include <QPushButton>

using namespace employee_windows;
using testing_support::whenShown;

namespace {

// Holds one open dialog per test. The tests read its state after a key or click: still visible,
// focus, messages, or the result once it was accepted.
class NewEmployeeDialog : public Staff
{
protected:
    void SetUp() override
    {
        Staff::SetUp();
        dialog = std::make_unique<TFrmNewMitarbeiter>(*t.data);
        dialog->show();
        // Waits for the active window, not just an exposed one, because the tests compare
        // QApplication::focusWidget(), which needs the dialog to have the keyboard focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    }
    // Leaves the entry date alone, so it keeps the current date the dialog starts with.
    void fill(const QString& name, const QString& firstName, const QString& number)
    {
        typeInto(dialog->nameField(), name);
        typeInto(dialog->firstNameField(), firstName);
        typeInto(dialog->numberField(), number);
    }
    void pressOk() { QTest::mouseClick(dialog->okButton(), Qt::LeftButton); }

    std::unique_ptr<TFrmNewMitarbeiter> dialog;
};

TEST_F(NewEmployeeDialog, StartsTodayWithFieldsLimitedToTheirColumns)
{
    EXPECT_EQ(dialog->windowTitle(), u"Neuer Mitarbeiter anlegen"_s);
    EXPECT_EQ(dialog->entryDateField()->date(), QDate::currentDate());
    EXPECT_EQ(dialog->nameField()->maxLength(), 32);
    EXPECT_EQ(dialog->firstNameField()->maxLength(), 32);
    EXPECT_EQ(dialog->numberField()->maxLength(), 10);
}

struct FocusCase
{
    const char* name;
    const char* surname;
    const char* number;
    int field;  // 0 name, 2 number
};

TEST_F(NewEmployeeDialog, AFailedCheckKeepsTheDialogOpenOnItsField)
{
    // Number 7 appears with both name failures, so there the complaint has to come from the names;
    // the middle case has a usable name and fails on 1002.
    const FocusCase cases[] = {
        {"no name", "", "7", 0},
        {"number taken", "Lang", "1002", 2},
        {"same names", "WEBER", "7", 0},
    };
    // The cases share one dialog, which works because a failed check leaves it open. Clearing the
    // messages makes the count of one belong to the current case.
    for (const FocusCase& c : cases) {
        SCOPED_TRACE(c.name);
        t.msgs.clear();
        // Only "same names" has field 0 and a surname, so it gets "anna"; "no name" and "number
        // taken" get "Lea". With "WEBER" in capitals and "anna" in small letters, the comparison
        // must ignore case.
        fill(QString::fromUtf8(c.surname), c.field == 0 && *c.surname ? u"anna"_s : u"Lea"_s, QString::fromUtf8(c.number));
        pressOk();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(t.msgs.texts().size(), 1) << messages();
        QLineEdit* expected = c.field == 0 ? dialog->nameField() : dialog->numberField();
        EXPECT_EQ(QApplication::focusWidget(), expected);
    }
}

TEST_F(NewEmployeeDialog, AnEmptyFirstNameAskedAndAnsweredNeinFocusesTheFirstName)
{
    // Two blanks count as an empty first name. Unlike the failures above, this one is a question
    // the clerk may answer with Yes.
    fill(u"Lang"_s, u"  "_s, u"7"_s);
    t.msgs.answer(MsgButton::No);
    pressOk();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), dialog->firstNameField());
    // The dialog still holds the entries after No, so a second press with Yes is enough to accept
    // them.
    t.msgs.answer(MsgButton::Yes);
    pressOk();
    EXPECT_EQ(dialog->result(), QDialog::Accepted) << messages();
}

TEST_F(NewEmployeeDialog, F10TakesTheEntries)
{
    // Blanks around the entries must not trip the checks; F10 has to accept without a single
    // message.
    fill(u" Lang "_s, u"Lea "_s, u" 1010"_s);
    QTest::keyClick(dialog->numberField(), Qt::Key_F10);
    EXPECT_EQ(dialog->result(), QDialog::Accepted) << messages();
    EXPECT_TRUE(t.msgs.entries().isEmpty()) << messages();
}

TEST_F(NewEmployeeDialog, AskNewEmployeeHandsBackTrimmedEntriesOrFalseOnEscape)
{
    // Drops the fixture's dialog, so that the one AskNewEmployee opens is the only one of its
    // class.
    dialog.reset();
    // Registered before the call, because AskNewEmployee returns only after its dialog has closed;
    // the callback plays the clerk meanwhile.
    whenShown<TFrmNewMitarbeiter>([this](TFrmNewMitarbeiter* shown) {
        typeInto(shown->nameField(), u" Größer "_s);
        typeInto(shown->firstNameField(), u" Jörg"_s);
        shown->entryDateField()->setDate(QDate(2026, 4, 1));
        typeInto(shown->numberField(), u"1010 "_s);
        QTest::mouseClick(shown->okButton(), Qt::LeftButton);
    });
    TNeuerMitarbeiter entries(*t.data);
    ASSERT_TRUE(TFrmNewMitarbeiter::AskNewEmployee(*t.data, entries)) << messages();
    EXPECT_EQ(entries.name, u"Größer"_s);
    EXPECT_EQ(entries.firstName, u"Jörg"_s);
    EXPECT_EQ(entries.entryDate, QDate(2026, 4, 1));
    EXPECT_EQ(entries.number, u"1010"_s);

    whenShown<TFrmNewMitarbeiter>([](TFrmNewMitarbeiter* shown) {
        typeInto(shown->nameField(), u"Lang"_s);
        // The first Escape takes back what was just typed, the second cancels.
        QTest::keyClick(shown->nameField(), Qt::Key_Escape);
        QTest::keyClick(shown->nameField(), Qt::Key_Escape);
    });
    // Only the return value counts here; entries was already filled by the first call.
    EXPECT_FALSE(TFrmNewMitarbeiter::AskNewEmployee(*t.data, entries));
}

} // namespace

// The main window's "Mitarbeiter" actions open the employee windows; afterwards the list
// shows the change and stands on the right employee, and the active-employee list is rebuilt.

#include "masterdata/ui/frmeditmitarb.h"
#include "masterdata/ui/frmmadelete.h"
#include "masterdata/ui/frmnewmitarbeiter.h"
#include "shell/ui/frmmain.h"
#include "tests/masterdata/employeewindowfixture.h"
#include "tests/support/whenshown.h"
#include "widgets/querygrid.h"

#include <QAction>
#include <QPushButton>

using namespace employee_windows;
using testing_support::whenShown;

namespace {

// Triggers the actions of a real TFrmMain and plays the user in the windows they open. Each test
// registers its whenShown handlers before trigger(), because the window is opened and closed
// within that call and the checks follow directly after it. Results are read from the list model,
// the current employee, the lookup list and the database. The employees and the message recorder
// come from the Staff fixture.
class MainWindowEmployees : public Staff
{
protected:
    void SetUp() override
    {
        // The base goes first, because the main window is built on the data it prepares.
        Staff::SetUp();
        main = std::make_unique<TFrmMain>(*t.data);
        main->currentUser().Assign(7, u"Erika Prüfer"_s, QString(), true);
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
        main->ShowEmployeeList(true);
        main->ApplyRights();
    }
    void TearDown() override
    {
        // The window was handed *t.data, so it has to be gone before the base fixture is taken
        // down.
        main.reset();
        Staff::TearDown();
    }

    // Returns the ids in row order, so the comparisons cover the sorting as well as the content.
    QList<int> listed()
    {
        QList<int> ids;
        for (int row = 0; row < main->employeeModel().rowCount(); ++row)
            ids << main->employeeModel().value(row, u"MA_ID"_s).toInt();
        return ids;
    }
    void standOn(int employee) { main->employeeGrid()->selectRow(main->employeeModel().findRow(u"MA_ID"_s, employee)); }
    // Looks in the lookup list held in memory, not in the table, so the answer changes only once
    // that list has been rebuilt.
    bool active(int employee)
    {
        for (const ActiveEmployee& e : t.data->Lookups.ActiveEmployees())
            if (e.id == employee)
                return true;
        return false;
    }

    std::unique_ptr<TFrmMain> main;
};

TEST_F(MainWindowEmployees, NeuCreatesTheEmployeeOpensHisWindowAndTheListStandsOnHim)
{
    whenShown<TFrmNewMitarbeiter>([](TFrmNewMitarbeiter* dialog) {
        typeInto(dialog->nameField(), u"Lang"_s);
        typeInto(dialog->firstNameField(), u"Lea"_s);
        typeInto(dialog->numberField(), u"1010"_s);
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    });
    QString caption;
    // The second handler waits for the edit window that follows the OK in the first; without its
    // close() the window would stay open.
    whenShown<TFrmEditMitarb>([&caption](TFrmEditMitarb* window) {
        caption = window->windowTitle();
        window->close();
    });
    main->action(u"actMANew"_s)->trigger();

    EXPECT_EQ(caption, u"Bearbeite Daten für Lang, Lea"_s) << messages();
    const int id = main->currentEmployeeId();
    EXPECT_EQ(stored(u"MA_NAME"_s, id), u"Lang"_s);
    // The new employee comes last although Lang precedes Neu in the alphabet, so the list is not
    // ordered by name.
    EXPECT_EQ(listed(), (QList<int>{kWeber, kKrause, kNeu, id}));
    EXPECT_TRUE(active(id));
    EXPECT_TRUE(main->employeeListShown());
}

TEST_F(MainWindowEmployees, AendernWalksOnAndTheListStandsOnTheLastEmployeeShown)
{
    standOn(kWeber);
    QList<int> visited;
    whenShown<TFrmEditMitarb>([&visited](TFrmEditMitarb* window) {
        visited << window->employeeId();
        // One step on from Weber is Krause, and the list has to follow to him although the window
        // was opened for Weber.
        window->Navigate(1);
        visited << window->employeeId();
        window->close();
    });
    main->action(u"actMAEdit"_s)->trigger();

    EXPECT_EQ(visited, (QList<int>{kWeber, kKrause})) << messages();
    EXPECT_EQ(main->currentEmployeeId(), kKrause);
}

TEST_F(MainWindowEmployees, DeletedFromHisWindowTheListStandsOnTheNextEmployee)
{
    standOn(kWeber);
    whenShown<TFrmEditMitarb>([this](TFrmEditMitarb* window) {
        window->Navigate(2);  // Neu, the last of the list, has no bookings
        // The answer has to be queued before DeleteEmployee asks its question.
        t.msgs.answer(MsgButton::Yes);
        window->DeleteEmployee();
    });
    main->action(u"actMAEdit"_s)->trigger();

    EXPECT_EQ(listed(), (QList<int>{kWeber, kKrause})) << messages();
    EXPECT_EQ(main->currentEmployeeId(), kKrause) << "the one before, as Neu was the last";
}

TEST_F(MainWindowEmployees, LoeschenRemovesTheEmployeeAndTheListStandsOnTheNextOne)
{
    standOn(kKrause);
    t.msgs.answer(MsgButton::Yes);
    whenShown<TFrmMaDelete>([](TFrmMaDelete* window) { QTest::mouseClick(window->deleteButton(), Qt::LeftButton); });
    main->action(u"actMADel"_s)->trigger();

    EXPECT_EQ(t.msgs.texts(), (QStringList{u"Soll der Mitarbeiter \"Krause, Jonas\"\rjezt wirklich gelöscht werden ?"_s}));
    EXPECT_EQ(listed(), (QList<int>{kWeber, kNeu}));
    // Krause stood in the middle, so Neu moves up; the one before him would have been Weber.
    EXPECT_EQ(main->currentEmployeeId(), kNeu);
    EXPECT_FALSE(active(kKrause));
}

TEST_F(MainWindowEmployees, LoeschenCancelledKeepsEverything)
{
    standOn(kNeu);
    whenShown<TFrmMaDelete>([](TFrmMaDelete* window) { QTest::mouseClick(window->cancelButton(), Qt::LeftButton); });
    main->action(u"actMADel"_s)->trigger();

    // Cancel in the window must end the action before the question of deletion is put.
    EXPECT_TRUE(t.msgs.entries().isEmpty()) << messages();
    EXPECT_EQ(listed(), (QList<int>{kWeber, kKrause, kNeu}));
    EXPECT_EQ(main->currentEmployeeId(), kNeu);
}

} // namespace

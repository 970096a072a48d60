// The window "Verwaltung von Abwesenheiten" as a clerk uses it: the reasons and rights on
// opening, the duration taken from the employee's week model, the year field and the
// planner following each other, the planner refreshed after the cursor settled, booking and
// deleting through the buttons.

#include "absences/ui/frmabwesenheiten.h"
#include "database/userdata.h"
#include "tests/absences/absencefixture.h"
#include "widgets/framemitarbeiter.h"
#include "widgets/yearplanner.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

using namespace testing_support;

namespace {

// Drives the absence window against a test database and checks both its widgets and the stored
// rows. The tests open the window through open(), choose year and employee, then click buttons,
// wait for the refresh timer or call Refresh() directly. Messages land in t.msgs, where they can
// be compared and answered in advance. User, data and window are shared members of the fixture, so
// rights are set before open() builds the window that reads them.
constexpr int kAdler = AbsenceData::kAdler;
constexpr int kBerg = AbsenceData::kBerg;
constexpr int kDorn = AbsenceData::kDorn;
constexpr int kKrank = AbsenceData::kKrank;

QDate d(int day, int month, int year = 2024) { return QDate(year, month, day); }

class AbsenceWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before any window exists, so that one built later finds the temporary folder instead
        // of the settings of whoever runs the tests.
        qputenv("TALLWERK_USER_CONFIG", QFile::encodeName(m_config.path()));
        fixture.fill();
        user.SetAdmin(true);
    }
    void TearDown() override
    {
        window.reset();
        qunsetenv("TALLWERK_USER_CONFIG");
    }

    // A second call builds the new window before the old one is destroyed, since the assignment
    // releases the old one afterwards. Tests that reopen call window.reset() first; references
    // from an earlier open() must not be used after that.
    TFRmAbwesenheiten& open()
    {
        window = std::make_unique<TFRmAbwesenheiten>(*t.data, user);
        window->show();
        return *window;
    }

    void chooseReason(int kind)
    {
        // Finds the reason by the kind stored with its entry. For an unknown kind findData gives
        // -1, which leaves the box without a choice.
        window->reasonBox()->setCurrentIndex(window->reasonBox()->findData(kind));
    }

    QTemporaryDir m_config;
    // The order of declaration matters: fixture is built on t, and the window, declared last, is
    // destroyed before the data and the user it refers to.
    TestData t;
    AbsenceData fixture{t};
    TUserData user;
    std::unique_ptr<TFRmAbwesenheiten> window;
};

TEST_F(AbsenceWindow, OpensOnThisYearWithTheReasonsAndTheRightsOfItsArea)
{
    TFRmAbwesenheiten& w = open();
    EXPECT_TRUE(QFile::exists(QStringLiteral(TALLWERK_SOURCE_DIR "/shell/Dokumentation/") + w.behaviour().helpTopic()));
    EXPECT_EQ(w.yearField()->value(), QDate::currentDate().year());
    EXPECT_EQ(w.planner()->year(), QDate::currentDate().year());
    QStringList reasons;
    for (int i = 0; i < w.reasonBox()->count(); ++i)
        reasons << w.reasonBox()->itemText(i);
    EXPECT_EQ(reasons, (texts({"Kur", "Krank", "Schulung"})));
    EXPECT_EQ(w.reasonBox()->currentIndex(), -1);
    ASSERT_EQ(w.planner()->legend().size(), 3);
    EXPECT_EQ(w.planner()->legend()[1].color, TYearPlanner::FromColorValue(AbsenceData::kKrankColor));
    EXPECT_EQ(w.planner()->legend()[2].color, QColor(Qt::yellow));
    window.reset();

    // Insert governs booking and delete governs deleting, independently of each other; the right
    // to read alone enables neither button.
    struct { int bits; bool book, remove; } cases[] = {
        {kRightRead, false, false},
        {kRightRead | kRightInsert, true, false},
        {kRightRead | kRightDelete, false, true},
        {kRightsAll, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bits);
        // Replaces the administrator from SetUp with an ordinary clerk, whose buttons depend on
        // the bits set next.
        user.Assign(1, QStringLiteral("Clerk"), QString(), false);
        user.SetRights(11, c.bits);
        user.SetRights(12, kRightsAll);  // another area's rights do not count
        TFRmAbwesenheiten& restricted = open();
        EXPECT_EQ(restricted.bookButton()->isEnabled(), c.book);
        EXPECT_EQ(restricted.deleteButton()->isEnabled(), c.remove);
        window.reset();
    }
}

// The field is refilled when the week model changes, not with every employee. The typed 4,5
// survives the move from Adler to Berg, Dorn's model brings 4,0, and going back to Adler gives the
// model's 8,0 rather than the 4,5 typed earlier.
TEST_F(AbsenceWindow, TheDurationFollowsTheWeekModelAndKeepsWhatWasTypedForTheSameModel)
{
    TFRmAbwesenheiten& w = open();
    ASSERT_TRUE(w.picker()->SelectEmployee(kAdler));
    EXPECT_EQ(w.durationField()->text(), QStringLiteral("8,0"));
    w.durationField()->setText(QStringLiteral("4,5"));
    ASSERT_TRUE(w.picker()->SelectEmployee(kBerg));  // also "Normal"
    EXPECT_EQ(w.durationField()->text(), QStringLiteral("4,5"));
    ASSERT_TRUE(w.picker()->SelectEmployee(kDorn));  // "Teilzeit"
    EXPECT_EQ(w.durationField()->text(), QStringLiteral("4,0"));
    ASSERT_TRUE(w.picker()->SelectEmployee(kAdler));
    EXPECT_EQ(w.durationField()->text(), QStringLiteral("8,0"));
}

TEST_F(AbsenceWindow, TheYearFieldAndThePlannerFollowEachOtherAndShowTheDaysOff)
{
    TFRmAbwesenheiten& w = open();
    w.yearField()->setValue(2024);
    EXPECT_EQ(w.planner()->year(), 2024);
    EXPECT_EQ(w.planner()->dayOff(d(1, 1)), TYearPlanner::DayOff::Holiday);
    EXPECT_EQ(w.planner()->dayOff(d(27, 12)), TYearPlanner::DayOff::ClosingDay);
    EXPECT_EQ(w.planner()->toolTipFor(d(27, 12)), QStringLiteral("Fr 27.12.2024\nBetriebsruhe"));
    w.planner()->findChild<QToolButton*>(QStringLiteral("btnFolgejahr"))->click();
    EXPECT_EQ(w.yearField()->value(), 2025);
    EXPECT_EQ(w.planner()->dayOff(d(1, 1, 2025)), TYearPlanner::DayOff::None);
    EXPECT_TRUE(w.refreshTimer().isActive());
}

TEST_F(AbsenceWindow, ThePlannerShowsTheEmployeesAbsencesOnceTheCursorHasSettled)
{
    // Booked without the window, so the marks can only come from its own reading of the database.
    TAbwesenheiten(*t.data).Book(kBerg, kKrank, QStringLiteral("8"), d(4, 3), d(5, 3));
    TFRmAbwesenheiten& w = open();
    w.yearField()->setValue(2024);
    ASSERT_TRUE(w.picker()->SelectEmployee(kBerg));
    EXPECT_TRUE(w.refreshTimer().isActive());
    // The marks are still missing because the timer has had no chance to fire; the qWaitFor below
    // runs the event loop until they appear or 3000 ms have passed.
    EXPECT_FALSE(w.planner()->dayColor(d(4, 3)).isValid());
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.planner()->dayColor(d(4, 3)).isValid(); }, 3000));
    EXPECT_EQ(w.planner()->dayColor(d(5, 3)), TYearPlanner::FromColorValue(AbsenceData::kKrankColor));
    EXPECT_EQ(w.planner()->dayHint(d(5, 3)), QStringLiteral("Krank"));
    EXPECT_FALSE(w.planner()->dayColor(d(6, 3)).isValid());

    // Moving on clears the marks at once; the next employee's come after the delay.
    ASSERT_TRUE(w.picker()->SelectEmployee(kAdler));
    EXPECT_FALSE(w.planner()->dayColor(d(4, 3)).isValid());
}

TEST_F(AbsenceWindow, BookingColoursTheSelectedWeekdaysAndResetsTheSelection)
{
    TFRmAbwesenheiten& w = open();
    w.yearField()->setValue(2024);
    ASSERT_TRUE(w.picker()->SelectEmployee(kBerg));
    chooseReason(kKrank);
    w.durationField()->setText(QStringLiteral("7,5"));
    w.planner()->setSelection(d(29, 3), d(1, 4));
    QTest::mouseClick(w.bookButton(), Qt::LeftButton);
    // 29.03.2024 is a Friday and 01.04. a Monday, so the weekend between them gets no rows. 7,5
    // hours are stored as 7.5 * 60 = 450 minutes.
    EXPECT_EQ(fixture.absences(kBerg, d(1, 1), d(31, 12)), (texts({"29.03. 201 450", "01.04. 201 450"})));
    EXPECT_EQ(w.planner()->dayColor(d(29, 3)), TYearPlanner::FromColorValue(AbsenceData::kKrankColor));
    EXPECT_EQ(w.planner()->dayColor(d(1, 4)), TYearPlanner::FromColorValue(AbsenceData::kKrankColor));
    EXPECT_FALSE(w.planner()->dayColor(d(30, 3)).isValid());
    EXPECT_EQ(w.planner()->selectionFirst(), d(1, 1));  // today lies in another year
    EXPECT_EQ(w.planner()->selectionLast(), d(1, 1));
    EXPECT_TRUE(t.msgs.entries().isEmpty()) << t.msgs.texts().join(QStringLiteral(" | ")).toStdString();
}

TEST_F(AbsenceWindow, BookingWithoutAReasonOrWithAnUnreadableDurationOnlyWarns)
{
    TFRmAbwesenheiten& w = open();
    w.yearField()->setValue(2024);
    ASSERT_TRUE(w.picker()->SelectEmployee(kBerg));
    w.planner()->setSelection(d(4, 3), d(8, 3));
    QTest::mouseClick(w.bookButton(), Qt::LeftButton);
    EXPECT_EQ(t.msgs.texts(), (QStringList{QStringLiteral("Bitte wählen Sie erst den Abwensenheitsgrund aus.")}));

    // Emptied so that the count of one below covers the second attempt alone.
    t.msgs.clear();
    chooseReason(kKrank);
    w.durationField()->setText(QStringLiteral("8 Std."));
    QTest::mouseClick(w.bookButton(), Qt::LeftButton);
    ASSERT_EQ(t.msgs.entries().size(), 1);
    EXPECT_EQ(t.msgs.entries()[0].kind, MsgKind::Warning);
    // Holds for both attempts: neither left a row anywhere in the year.
    EXPECT_TRUE(fixture.absences(kBerg, d(1, 1), d(31, 12)).isEmpty());
    // The selection stays for another try.
    EXPECT_EQ(w.planner()->selectionFirst(), d(4, 3));
    EXPECT_EQ(w.planner()->selectionLast(), d(8, 3));
}

TEST_F(AbsenceWindow, DeletingASingleDayAsksWithItsDateAndClearsItsMark)
{
    TAbwesenheiten(*t.data).Book(kBerg, kKrank, QStringLiteral("8"), d(4, 3), d(5, 3));
    TFRmAbwesenheiten& w = open();
    w.yearField()->setValue(2024);
    ASSERT_TRUE(w.picker()->SelectEmployee(kBerg));
    // Loads Berg's marks at once instead of waiting for the timer.
    w.Refresh();
    w.planner()->setSelection(d(5, 3), d(5, 3));
    // The answer has to be ready before the click, because the question is asked while the click
    // is being handled.
    t.msgs.answer(MsgButton::Yes);
    QTest::mouseClick(w.deleteButton(), Qt::LeftButton);
    EXPECT_EQ(t.msgs.texts(),
              (QStringList{QStringLiteral("Soll die Abwesenheitsbuchung  am 05.03.2024\rjetzt gelöscht werden ?")}));
    // Only the selected day goes; 04.03. from the same booking stays with its 8 * 60 = 480
    // minutes.
    EXPECT_EQ(fixture.absences(kBerg, d(1, 1), d(31, 12)), (texts({"04.03. 201 480"})));
    EXPECT_TRUE(w.planner()->dayColor(d(4, 3)).isValid());
    EXPECT_FALSE(w.planner()->dayColor(d(5, 3)).isValid());
}

} // namespace

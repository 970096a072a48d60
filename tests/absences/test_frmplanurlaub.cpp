// The window "Urlaubsverwaltung" as a clerk uses it: the account and the vacation days shown
// for the employee and year, marking through the buttons, an entitlement typed and then left
// by another year, another employee or closing (stored, or kept on screen when it cannot be),
// the rights of its area, and the group page with a filtered employee list.

#include "absences/ui/frmplanurlaub.h"
#include "database/userdata.h"
#include "tests/absences/absencefixture.h"
#include "widgets/datetimefield.h"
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

// Checks how the vacation window loads, changes and saves one account per employee and year, by
// comparing the fields on screen with the URLAUB row. openOn() brings the window to 2024 with an
// employee's account loaded; shown() then gives the visible state and stored() the saved one. In
// the expected values the rest is entitlement plus carried-over days minus days taken, while
// planned days leave it unchanged.
constexpr int kAdler = AbsenceData::kAdler;
constexpr int kBerg = AbsenceData::kBerg;
constexpr int kCramer = AbsenceData::kCramer;
constexpr int kDorn = AbsenceData::kDorn;
constexpr int kLager = 5;
constexpr int kBuero = 6;

QDate d(int day, int month, int year = 2024) { return QDate(year, month, day); }

std::string joined(const QStringList& texts) { return texts.join(QStringLiteral(" | ")).toStdString(); }

class VacationWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("TALLWERK_USER_CONFIG", QFile::encodeName(m_config.path()));
        fixture.fill();
        t.insert(QStringLiteral("GRUPPEN"), {QStringLiteral("GRP_ID"), kLager, QStringLiteral("ABT_NR"), 1,
                                             QStringLiteral("GRP_KURZ"), QStringLiteral("L"), QStringLiteral("GRP_BEZ"),
                                             QStringLiteral("Lager")});
        t.insert(QStringLiteral("GRUPPEN"), {QStringLiteral("GRP_ID"), kBuero, QStringLiteral("ABT_NR"), 1,
                                             QStringLiteral("GRP_KURZ"), QStringLiteral("B"), QStringLiteral("GRP_BEZ"),
                                             QStringLiteral("Büro")});
        t.exec(QStringLiteral("UPDATE MITARBEITER SET MA_GRPNR = ? WHERE MA_ID IN (?, ?, ?)"), {kLager, kAdler, kBerg, kDorn});
        t.exec(QStringLiteral("UPDATE MITARBEITER SET MA_GRPNR = ? WHERE MA_ID = ?"), {kBuero, kCramer});
        // Berg starts with 30 days for 2024, 2 carried over and none taken. URLB_REST is left out
        // here, so the rest of 32 that tests later find in this row was written by the code under
        // test.
        t.insert(QStringLiteral("URLAUB"),
                 {QStringLiteral("UR_ID"), 900, QStringLiteral("MA_ID"), kBerg, QStringLiteral("URLB_JAHR"), 2024,
                  QStringLiteral("URLB_ANZTAGE"), 30, QStringLiteral("URLB_VORJAHR"), 2, QStringLiteral("URLB_VERFG"), 0,
                  QStringLiteral("URLB_VERFALL"), d(30, 6, 2025)});
        t.data->LoadLookupLists();
        user.SetAdmin(true);
    }
    void TearDown() override
    {
        window.reset();
        qunsetenv("TALLWERK_USER_CONFIG");
    }

    TFrmPlanUrlaub& open()
    {
        window = std::make_unique<TFrmPlanUrlaub>(*t.data, user);
        window->show();
        return *window;
    }

    // Opens the window on an employee's year 2024 with his account shown.
    TFrmPlanUrlaub& openOn(int employee)
    {
        TFrmPlanUrlaub& w = open();
        w.yearField()->setValue(2024);
        // EXPECT instead of ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns a reference.
        EXPECT_TRUE(w.picker()->SelectEmployee(employee));
        w.Refresh();
        return w;
    }

    // Gives the row as entitlement, carried-over days, taken days, rest and expiry, or "none"
    // without a row for that year. arg() writes a decimal point, so 27,5 on screen reads 27.5
    // here. URLB_VERFG rises with the days taken: one taken day turns "30 2 0 32" into "30 2 1
    // 31".
    QString stored(int employee, int year)
    {
        const QVariantList row =
            t.rows(QStringLiteral("SELECT URLB_ANZTAGE, URLB_VORJAHR, URLB_VERFG, URLB_REST, URLB_VERFALL FROM URLAUB "
                                  "WHERE MA_ID = ? AND URLB_JAHR = ?"),
                   {employee, year})
                .value(0);
        if (row.isEmpty())
            return QStringLiteral("none");
        return QStringLiteral("%1 %2 %3 %4 %5")
            .arg(row[0].toDouble())
            .arg(row[1].toInt())
            .arg(row[2].toDouble())
            .arg(row[3].toDouble())
            .arg(row[4].toDate().toString(QStringLiteral("dd.MM.yyyy")));
    }

    // Gives the texts as the clerk sees them, with the carried-over days before the entitlement,
    // the reverse of the order in stored().
    QString shown() const
    {
        return QStringLiteral("%1 | %2 | %3 | %4")
            .arg(window->carriedOverField()->text(), window->entitlementField()->text(),
                 window->expiryField()->date().toString(QStringLiteral("dd.MM.yyyy")), window->restField()->text());
    }

    QTemporaryDir m_config;
    TestData t;
    AbsenceData fixture{t};
    TUserData user;
    std::unique_ptr<TFrmPlanUrlaub> window;
};

TEST_F(VacationWindow, OpensOnThisYearWithTheGroupsAndTheRightsOfItsArea)
{
    TFrmPlanUrlaub& w = open();
    EXPECT_TRUE(QFile::exists(QStringLiteral(TALLWERK_SOURCE_DIR "/shell/Dokumentation/") + w.behaviour().helpTopic()));
    const int year = QDate::currentDate().year();
    EXPECT_EQ(w.yearField()->value(), year);
    EXPECT_EQ(w.planner()->year(), year);
    EXPECT_EQ(w.groupExpiryField()->date(), QDate(year, 6, 30));
    ASSERT_EQ(w.groupBox()->count(), 3);
    EXPECT_TRUE(w.groupBox()->itemText(0).isEmpty());
    window.reset();

    // Each button hangs on a right of its own in area 12: insert for planning, change for taking,
    // delete for removing.
    struct { int bits; bool plan, take, remove; } cases[] = {
        {kRightRead, false, false, false},
        {kRightRead | kRightInsert, true, false, false},
        {kRightRead | kRightChange, false, true, false},
        {kRightRead | kRightDelete, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bits);
        user.Assign(1, QStringLiteral("Clerk"), QString(), false);
        user.SetRights(12, c.bits);
        TFrmPlanUrlaub& restricted = open();
        EXPECT_EQ(restricted.planButton()->isEnabled(), c.plan);
        EXPECT_EQ(restricted.takeButton()->isEnabled(), c.take);
        EXPECT_EQ(restricted.removeButton()->isEnabled(), c.remove);
        window.reset();
    }
}

TEST_F(VacationWindow, ShowsTheAccountAndTheVacationDaysOnceTheCursorHasSettled)
{
    TUrlaubsverwaltung vacation(*t.data);
    vacation.Mark(kBerg, QStringLiteral("30"), d(4, 3), d(5, 3), TUrlaubsart::Genommen);
    vacation.Mark(kBerg, QStringLiteral("30"), d(6, 3), d(6, 3), TUrlaubsart::Geplant);
    TFrmPlanUrlaub& w = open();
    w.yearField()->setValue(2024);
    ASSERT_TRUE(w.picker()->SelectEmployee(kBerg));
    EXPECT_TRUE(w.refreshTimer().isActive());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.entitlementField()->text().isEmpty(); }, 3000));
    // Two days are taken, so the rest is 30 + 2 - 2 = 30; the planned 06.03. does not reduce it.
    EXPECT_EQ(shown(), QStringLiteral("2 | 30 | 30.06.2025 | 30"));
    EXPECT_EQ(w.planner()->dayColor(d(4, 3)), QColor(0, 255, 0));
    EXPECT_EQ(w.planner()->dayHint(d(5, 3)), QStringLiteral("Urlaub"));
    EXPECT_EQ(w.planner()->dayColor(d(6, 3)), QColor(255, 255, 0));
    EXPECT_EQ(w.planner()->dayHint(d(6, 3)), QStringLiteral("Urlaub geplant"));

    // Another employee's year is opened with him: created, the fields his.
    ASSERT_TRUE(w.picker()->SelectEmployee(kDorn));
    // Fields and marks are emptied as soon as the employee changes, so Berg's values do not stand
    // beside Dorn while the refresh is pending.
    EXPECT_TRUE(w.entitlementField()->text().isEmpty());
    EXPECT_FALSE(w.planner()->dayColor(d(4, 3)).isValid());
    w.Refresh();
    EXPECT_EQ(shown(), QStringLiteral("0 | 0 | 30.06.2025 | 0"));
    // Dorn had no row for 2024; showing his account creates one with zeros and an expiry on 30.06.
    // of the following year.
    EXPECT_EQ(stored(kDorn, 2024), QStringLiteral("0 0 0 0 30.06.2025"));
}

TEST_F(VacationWindow, TheButtonsMarkTheSelectedDaysAndShowTheNewRest)
{
    TFrmPlanUrlaub& w = openOn(kBerg);
    w.planner()->setSelection(d(29, 3), d(1, 4));
    QTest::mouseClick(w.takeButton(), Qt::LeftButton);
    EXPECT_EQ(w.planner()->dayColor(d(29, 3)), QColor(0, 255, 0));
    EXPECT_FALSE(w.planner()->dayColor(d(30, 3)).isValid());
    // 29.03. is a Friday and 01.04. a Monday, so the four selected days take only two: 30 + 2 - 2
    // = 30.
    EXPECT_EQ(shown(), QStringLiteral("2 | 30 | 30.06.2025 | 30"));
    w.planner()->setSelection(d(1, 4), d(3, 4));
    QTest::mouseClick(w.planButton(), Qt::LeftButton);
    EXPECT_EQ(w.planner()->dayColor(d(1, 4)), QColor(255, 255, 0));
    // Planning 01.04. to 03.04. turns the taken 01.04. into a planned day and so gives it back.
    // Only 29.03. is still taken: 30 + 2 - 1 = 31.
    EXPECT_EQ(shown(), QStringLiteral("2 | 30 | 30.06.2025 | 31"));
    t.msgs.answer(MsgButton::Yes);
    w.planner()->setSelection(d(29, 3), d(29, 3));
    QTest::mouseClick(w.removeButton(), Qt::LeftButton);
    EXPECT_FALSE(w.planner()->dayColor(d(29, 3)).isValid());
    EXPECT_EQ(shown(), QStringLiteral("2 | 30 | 30.06.2025 | 32"));
    EXPECT_EQ(stored(kBerg, 2024), QStringLiteral("30 2 0 32 30.06.2025"));
}

TEST_F(VacationWindow, AnEntitlementTypedIsStoredBeforeTheYearChanges)
{
    TFrmPlanUrlaub& w = openOn(kBerg);
    w.entitlementField()->setText(QStringLiteral("27,5"));
    w.yearField()->setValue(2025);
    // Changing the year has already saved 2024, before any refresh: 27.5 + 2 = 29.5.
    EXPECT_EQ(stored(kBerg, 2024), QStringLiteral("27.5 2 0 29.5 30.06.2025"));
    w.Refresh();
    // The new account for 2025 starts with the old entitlement of 27,5 and carries the rest of
    // 29.5 over as 30 whole days, which makes 57,5.
    EXPECT_EQ(shown(), QStringLiteral("30 | 27,5 | 30.06.2026 | 57,5"));  // taken over into the new year

    // The planner's own arrow changes the year as well.
    w.entitlementField()->setText(QStringLiteral("25"));
    w.planner()->findChild<QToolButton*>(QStringLiteral("btnVorjahr"))->click();
    EXPECT_EQ(w.yearField()->value(), 2024);
    // Saved under 2025, the year being left, and not under the 2024 now shown: 25 + 30 = 55.
    EXPECT_EQ(stored(kBerg, 2025), QStringLiteral("25 30 0 55 30.06.2026"));
    EXPECT_TRUE(t.msgs.entries().isEmpty()) << joined(t.msgs.texts());
}

TEST_F(VacationWindow, AnEntitlementThatCannotBeStoredKeepsTheYearAndTheEmployee)
{
    TFrmPlanUrlaub& w = openOn(kBerg);
    w.planner()->setSelection(d(4, 3), d(4, 3));
    QTest::mouseClick(w.takeButton(), Qt::LeftButton);
    w.entitlementField()->setText(QStringLiteral("dreißig"));
    w.yearField()->setValue(2025);
    // One message only, although the year field goes to 2025 and back to 2024: the way back must
    // not try to store the text again.
    ASSERT_EQ(t.msgs.entries().size(), 1);
    EXPECT_TRUE(t.msgs.texts()[0].startsWith(QStringLiteral("Der Urlaubsanspruch \"dreißig\" kann nicht gelesen werden.")));
    EXPECT_EQ(w.yearField()->value(), 2024);
    EXPECT_EQ(w.planner()->year(), 2024);
    EXPECT_EQ(w.entitlementField()->text(), QStringLiteral("dreißig"));
    EXPECT_EQ(w.planner()->dayColor(d(4, 3)), QColor(0, 255, 0));

    t.msgs.clear();
    // The call returns true although the window puts the cursor back on Berg, so only
    // CurrentMaId() tells whether the move held.
    ASSERT_TRUE(w.picker()->SelectEmployee(kAdler));
    EXPECT_EQ(t.msgs.entries().size(), 1);
    EXPECT_EQ(w.picker()->CurrentMaId(), kBerg);
    EXPECT_EQ(w.entitlementField()->text(), QStringLiteral("dreißig"));
    // The row keeps its readable entitlement of 30; the day taken above makes the rest 30 + 2 - 1
    // = 31.
    EXPECT_EQ(stored(kBerg, 2024), QStringLiteral("30 2 1 31 30.06.2025"));

    // Corrected, the move goes through.
    w.entitlementField()->setText(QStringLiteral("29"));
    ASSERT_TRUE(w.picker()->SelectEmployee(kAdler));
    EXPECT_EQ(stored(kBerg, 2024), QStringLiteral("29 2 1 30 30.06.2025"));
}

TEST_F(VacationWindow, ClosingStoresTheTypedEntitlementAndExpiry)
{
    TFrmPlanUrlaub& w = openOn(kBerg);
    w.entitlementField()->setText(QStringLiteral("28"));
    w.expiryField()->setDate(d(31, 3, 2025));
    EXPECT_TRUE(w.close());
    EXPECT_EQ(stored(kBerg, 2024), QStringLiteral("28 2 0 30 31.03.2025"));
}

TEST_F(VacationWindow, TheGroupEntitlementReachesOnlyTheListedEmployeesOfTheGroup)
{
    TFrmPlanUrlaub& w = openOn(kBerg);
    w.groupEntitlementField()->setText(QStringLiteral("27,5"));
    QTest::mouseClick(w.groupButton(), Qt::LeftButton);
    EXPECT_EQ(t.msgs.texts(), (QStringList{QStringLiteral("Bitte wählen Sie erst eine Gruppe aus.")}));

    t.msgs.clear();
    w.picker()->nameField()->setText(QStringLiteral("D"));  // Dorn of "Lager" only
    w.groupBox()->setCurrentIndex(w.groupBox()->findData(kLager));
    w.groupExpiryField()->setDate(d(31, 5, 2025));
    QTest::mouseClick(w.groupButton(), Qt::LeftButton);
    EXPECT_TRUE(t.msgs.entries().isEmpty()) << joined(t.msgs.texts());
    // Dorn had no row, so one is created with nothing carried over and the expiry typed for the
    // group.
    EXPECT_EQ(stored(kDorn, 2024), QStringLiteral("27.5 0 0 27.5 31.05.2025"));
    // Berg belongs to Lager too, but the name filter hides him, so he keeps his 30 days and his
    // own expiry.
    EXPECT_EQ(stored(kBerg, 2024), QStringLiteral("30 2 0 32 30.06.2025"));
    EXPECT_EQ(stored(kAdler, 2024), QStringLiteral("none"));

    w.picker()->ResetFilter();
    QTest::mouseClick(w.groupButton(), Qt::LeftButton);
    EXPECT_EQ(stored(kAdler, 2024), QStringLiteral("27.5 0 0 27.5 31.05.2025"));
    // An existing row gets the new entitlement and expiry but keeps its 2 carried-over days: 27.5
    // + 2 = 29.5.
    EXPECT_EQ(stored(kBerg, 2024), QStringLiteral("27.5 2 0 29.5 31.05.2025"));
    // With the filter gone Cramer is listed again, but belongs to Büro and so gets no row.
    EXPECT_EQ(stored(kCramer, 2024), QStringLiteral("none"));
}

} // namespace

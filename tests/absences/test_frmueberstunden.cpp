// The window "Überstunden" as a clerk uses it: the logged-in user beside "von" and as the
// approver of a new period, the dates edited in the fields and stamped on stored periods,
// saving, deleting, and the rights of its area.

#include "absences/ui/frmueberstunden.h"
#include "database/userdata.h"
#include "tests/absences/absencefixture.h"
#include "widgets/datetimefield.h"
#include "widgets/framemitarbeiter.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace testing_support;

namespace {

constexpr int kAdler = AbsenceData::kAdler;
constexpr int kBerg = AbsenceData::kBerg;

// Arguments run day, month, year, so d(4, 3) is 4 March 2024, in the same order as the dates in
// the expected strings.
QDate d(int day, int month, int year = 2024) { return QDate(year, month, day); }

std::string joined(const QStringList& list) { return list.join(QStringLiteral(" | ")).toStdString(); }

class OvertimeWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before open() builds a window, so a window built by a test finds the temporary
        // directory and not the settings of the account running the tests.
        qputenv("TALLWERK_USER_CONFIG", QFile::encodeName(m_config.path()));
        fixture.fill();
        t.data->BaseSettings.Anwender = QStringLiteral("Muster Metallbau GmbH");
        // With true as the last argument the actions work without a SetRights call. The rights
        // test passes false instead and then grants single bits.
        user.Assign(7, QStringLiteral("Petra"), QString(), true);
        // A new approval starts today and evaluates today: the year has its holidays.
        const int year = QDate::currentDate().year();
        t.insert(QStringLiteral("FEIERTAG"),
                 {QStringLiteral("FID"), 3, QStringLiteral("ART"), 1, QStringLiteral("JAHR"), year, QStringLiteral("BEZ"),
                  QStringLiteral("Neujahr"), QStringLiteral("SORTDATE"), QDateTime(QDate(year, 1, 1), QTime(0, 0)),
                  QStringLiteral("DATUM"), QDate(year, 1, 1).toString(QStringLiteral("dd.MM.yyyy")), QStringLiteral("AKTIV"), 1,
                  QStringLiteral("URLAUB"), 0, QStringLiteral("KURZARB"), 0, QStringLiteral("UNBEZ"), 0});
        // Berg starts with one stored period, 4 to 8 March, approved by "Chef". The two change
        // columns are left out, so stored() shows them as "- -" until an edit stamps them. Adler
        // gets no period here.
        t.insert(QStringLiteral("UEBERST"),
                 {QStringLiteral("UST_ID"), 800, QStringLiteral("UST_MAID"), kBerg, QStringLiteral("UST_BEG"), d(4, 3),
                  QStringLiteral("UST_END"), d(8, 3), QStringLiteral("UST_ERLDAT"), d(1, 3), QStringLiteral("UST_ERLMAID"), 3,
                  QStringLiteral("UST_ERLNAME"), QStringLiteral("Chef")});
    }
    void TearDown() override
    {
        // The window is destroyed first, so whatever it does while going down still finds the
        // variable set and the user and test data alive.
        window.reset();
        qunsetenv("TALLWERK_USER_CONFIG");
    }

    TFRmUeberstunden& open()
    {
        // make_unique finishes the new window before the assignment destroys an old one. A test
        // that opens several windows in turn therefore calls window.reset() between them.
        window = std::make_unique<TFRmUeberstunden>(*t.data, user);
        window->show();
        return *window;
    }

    // What a clerk does in a date field: type the date and leave the field.
    static void type(TDateTimeField* field, const QString& text)
    {
        // The whole text is replaced, and commit() is called directly, so the edit does not depend
        // on a focus event arriving when the field is left.
        field->setFocus();
        field->selectAll();
        field->setText(text);
        field->commit();
    }

    // Reads the database and not the window's model, so an edit that is still pending does not
    // show up. The inserted row of Berg reads "04.03.2024 08.03.2024 01.03.2024 Chef - -".
    QStringList stored(int employee)
    {
        QStringList found;
        for (const QVariantList& row :
             t.rows(QStringLiteral("SELECT UST_BEG, UST_END, UST_ERLDAT, UST_ERLNAME, UST_AEDAT, UST_AENDNAME FROM UEBERST "
                                   "WHERE UST_MAID = ? ORDER BY UST_BEG, UST_ID"),
                    {employee})) {
            QStringList fields;
            // A null becomes "-" so that the number of fields stays the same and a missing stamp
            // can be told from an empty name.
            for (const QVariant& v : row)
                fields << (v.isNull() ? QStringLiteral("-")
                                      : v.typeId() == QMetaType::QDate ? v.toDate().toString(QStringLiteral("dd.MM.yyyy"))
                                                                       : v.toString());
            found << fields.join(QLatin1Char(' '));
        }
        return found;
    }

    QTemporaryDir m_config;
    TestData t;
    // Declaration order matters: the fixture is built on t, and the window, declared last, is
    // destroyed before the user and the data it was given.
    AbsenceData fixture{t};
    TUserData user;
    std::unique_ptr<TFRmUeberstunden> window;
};

TEST_F(OvertimeWindow, ANewPeriodIsApprovedByTheLoggedInUserNotByTheFirm)
{
    TFRmUeberstunden& w = open();
    // The firm's name is set in BaseSettings.Anwender as well, so this fails if the label takes
    // its text from there while somebody is logged in.
    EXPECT_EQ(w.approverLabel()->text(), QStringLiteral("Petra"));
    ASSERT_TRUE(w.picker()->SelectEmployee(kAdler));
    w.action(QStringLiteral("actNew"))->trigger();
    const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    EXPECT_EQ(w.beginField()->date(), QDate::currentDate());
    // Column 4 of the grid holds the approver, and it is filled before anything is saved.
    EXPECT_EQ(w.grid()->model()->index(0, 4).data().toString(), QStringLiteral("Petra"));
    w.action(QStringLiteral("actSave"))->trigger();
    // Begin, end and approval date are all today, and the two dashes show that a first save leaves
    // no change stamp.
    EXPECT_EQ(stored(kAdler), QStringList{today + QLatin1Char(' ') + today + QLatin1Char(' ') + today + QStringLiteral(" Petra - -")});
    EXPECT_TRUE(t.msgs.entries().isEmpty()) << joined(t.msgs.texts());
    // The window's help topic has to name a file that exists in the source tree, so renaming
    // either side alone breaks this line.
    EXPECT_TRUE(QFile::exists(QStringLiteral(TALLWERK_SOURCE_DIR "/shell/Dokumentation/") + w.behaviour().helpTopic()));
}

TEST_F(OvertimeWindow, TheFieldsEditTheSelectedPeriodAndAChangeIsStamped)
{
    TFRmUeberstunden& w = open();
    ASSERT_TRUE(w.picker()->SelectEmployee(kBerg));
    // Choosing an employee who has periods makes the first one current, which is why the fields
    // below show it without a click in the grid.
    ASSERT_EQ(w.currentRow(), 0);
    EXPECT_EQ(w.beginField()->date(), d(4, 3));
    EXPECT_EQ(w.endField()->date(), d(8, 3));
    EXPECT_EQ(w.approvedField()->date(), d(1, 3));
    type(w.endField(), QStringLiteral("15.03.2024"));
    // Moving to another employee posts the change.
    ASSERT_TRUE(w.picker()->SelectEmployee(kAdler));
    const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    // The approver stays "Chef" and the approval date stays 1 March. Only the end moves, and the
    // change columns take today and the logged-in user.
    EXPECT_EQ(stored(kBerg), QStringList{QStringLiteral("04.03.2024 15.03.2024 01.03.2024 Chef ") + today
                                         + QStringLiteral(" Petra")});
    EXPECT_FALSE(w.beginField()->isEnabled());  // Adler has no period
}

TEST_F(OvertimeWindow, AReversedPeriodKeepsTheWindowOnTheEmployeeUntilItIsCorrected)
{
    TFRmUeberstunden& w = open();
    ASSERT_TRUE(w.picker()->SelectEmployee(kBerg));
    // The end, 1 March, now lies before the begin, 4 March. Typing it is accepted; the check comes
    // when the window tries to save on closing.
    type(w.endField(), QStringLiteral("01.03.2024"));
    EXPECT_FALSE(w.close());
    // Comparing the whole list also proves that one refused close warns once and not twice.
    EXPECT_EQ(t.msgs.texts(), QStringList{QString::fromUtf16(kMsgPeriodReversed)});
    EXPECT_EQ(w.picker()->CurrentMaId(), kBerg);
    // The correction works on the same pending row, so the refused edit must have left the fields
    // usable and the employee selected.
    type(w.endField(), QStringLiteral("11.03.2024"));
    EXPECT_TRUE(w.close());
    // Two dates of ten characters and the blank between them make 21. The rest of the row is cut
    // off because it contains the change stamp with today's date.
    EXPECT_EQ(stored(kBerg).value(0).left(21), QStringLiteral("04.03.2024 11.03.2024"));
}

TEST_F(OvertimeWindow, DeletingAsksAndRemovesThePeriod)
{
    TFRmUeberstunden& w = open();
    ASSERT_TRUE(w.picker()->SelectEmployee(kBerg));
    // The answer has to be queued before the action runs, since the question is asked and answered
    // inside trigger().
    t.msgs.answer(MsgButton::Yes);
    w.action(QStringLiteral("actDelete"))->trigger();
    EXPECT_EQ(t.msgs.texts(), QStringList{QStringLiteral("Soll der ausgewählte Überstundeneintrag\rjetzt gelöscht werden ?")});
    EXPECT_TRUE(stored(kBerg).isEmpty());
    // The grid has to lose the row too, not just the table.
    EXPECT_EQ(w.grid()->model()->rowCount(), 0);
}

TEST_F(OvertimeWindow, TheRightsOfItsAreaSwitchNewDeleteAndTheDateFields)
{
    // Apart from the first, each case adds a single right to reading, so a right that switches on
    // the wrong control shows up at once.
    struct { int bits; bool add, remove, change; } cases[] = {
        {kRightRead, false, false, false},
        {kRightRead | kRightInsert, true, false, false},
        {kRightRead | kRightDelete, false, true, false},
        {kRightRead | kRightChange, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bits);
        // The login is renewed without full rights and the bits for area 13 are set before open(),
        // so the window is built with the rights of this case.
        user.Assign(7, QStringLiteral("Petra"), QString(), false);
        user.SetRights(13, c.bits);
        TFRmUeberstunden& w = open();
        EXPECT_EQ(w.action(QStringLiteral("actNew"))->isEnabled(), c.add);
        EXPECT_EQ(w.action(QStringLiteral("actDelete"))->isEnabled(), c.remove);
        // The end field is checked with Berg selected because he has a stored period to show. For
        // an employee without periods the fields are disabled, which would say nothing about the
        // right to change.
        ASSERT_TRUE(w.picker()->SelectEmployee(kBerg));
        EXPECT_EQ(w.endField()->isReadOnly(), !c.change);
        // Destroyed here so that the next round changes the user's rights with no window open.
        window.reset();
    }
    // Without the change right a new period can still be added; its dates stay today.
    user.SetRights(13, kRightRead | kRightInsert);
    TFRmUeberstunden& w = open();
    ASSERT_TRUE(w.picker()->SelectEmployee(kAdler));
    w.NewEntry();
    // Saving must not demand the change right for a row that is new, otherwise the right to insert
    // would be useless on its own.
    EXPECT_TRUE(w.SaveEntries());
    EXPECT_EQ(stored(kAdler).size(), 1);
}

} // namespace

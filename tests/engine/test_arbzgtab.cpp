// The tab "Arbeitszeitgesetz" of the checking window: it lists the findings of the selected
// employees for the period when it is shown, keeps them while the clerk moves through the
// list, takes the clerk by a double click to the day in the raw bookings and the timeline,
// and prints them with its template. Adler works 08:00-16:55 without a break on 18 days of
// March 2024 and Berg 07:00-15:00 on 05.03. and 06.03.: each day breaks the break rule twice.

#include "engine/ui/frmzeitdatenpruefen.h"

#include "database/userdata.h"
#include "engine/ui/arbzgtab.h"
#include "engine/ui/daytimelinewidget.h"
#include "reports/engine/reportrenderer.h"
#include "reports/store/reportstore.h"
#include "tests/support/evaluationfixture.h"
#include "widgets/datetimefield.h"
#include "widgets/querygrid.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace testing_support;
using namespace Qt::Literals::StringLiterals;

namespace {

// Drives the checking window over a test database whose March bookings have been evaluated first,
// because the check reads the components and not the bookings. A test selects employees in the
// window's list, brings the tab to the front and reads the result from the model behind the tab's
// grid. The selection has to come before the tab is shown, since showing it is what starts the
// first check; later changes of the selection count only after the check button or a refresh.
constexpr int kAdler = MarchBookings::kAdler;
constexpr int kBerg = MarchBookings::kBerg;

class ArbZgTab : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before the window is built, so that it works with a temporary user configuration
        // instead of the one of whoever runs the tests.
        qputenv("TALLWERK_USER_CONFIG", QFile::encodeName(m_config.path()));
        march.fill();
        TZeitmodell model(t.data->Sql);
        TAbrechenlauf run(*t.data, model);
        run.RunBatch(kAdler, MarchBookings::kFirst, MarchBookings::kLast);
        run.RunBatch(kBerg, MarchBookings::kFirst, MarchBookings::kLast);
        // Drops what the evaluation may have reported, so that a test sees only messages that come
        // from the window.
        t.msgs.clear();
        user.SetAdmin(true);
        window = std::make_unique<TFrmZeitdatenPruefen>(*t.data, user);
        window->setEditBookingFunction([](int, const QString&, bool, int, const QString&) { return false; });
        window->show();
        window->fromEdit()->setDate(MarchBookings::kFirst);
        window->action(u"actAktualisieren"_s)->trigger();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The window holds on to the database and the user, and goes first, while both and the
        // configuration folder still exist.
        window.reset();
        qunsetenv("TALLWERK_USER_CONFIG");
    }

    // Replaces the selection by the rows of the given employees. Without the clearing, the ids
    // would add to the earlier selection, as select() is called with Select and not
    // ClearAndSelect; an empty list leaves nothing selected.
    void select(const QList<int>& ids)
    {
        QTableView* grid = window->employeeGrid();
        TQueryModel* model = window->employeeGrid()->queryModel();
        grid->selectionModel()->clearSelection();
        for (int id : ids)
            grid->selectionModel()->select(model->index(model->findRow(u"MA_ID"_s, id), 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    void showTab()
    {
        QTabWidget* tabs = window->tabs();
        // The tab is found by its title, so its position may change. If it is already in front,
        // setCurrentIndex changes nothing and Qt sends no signal.
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == u"Arbeitszeitgesetz"_s)
                tabs->setCurrentIndex(i);
        QApplication::processEvents();
    }
    TQueryModel& findings() const { return *window->arbZgTab()->grid()->queryModel(); }
    QStringList row(int r) const
    {
        QStringList cells;
        for (int c = 0; c < findings().columnCount(); ++c)
            cells << findings().index(r, c).data().toString();
        return cells;
    }
    // Gives the first row of that employee and day, or -1. A day here has two findings, so the
    // second one is in the next row.
    int rowOf(int employee, const QDate& date) const
    {
        for (int r = 0; r < findings().rowCount(); ++r)
            if (findings().value(r, u"MA_ID"_s).toInt() == employee && findings().value(r, u"DATUM"_s).toDate() == date)
                return r;
        return -1;
    }

    QTemporaryDir m_config;
    TestData t;
    MarchBookings march{t};
    TUserData user;
    std::unique_ptr<TFrmZeitdatenPruefen> window;
};

} // namespace

TEST_F(ArbZgTab, ShowingTheTabListsTheFindingsOfTheSelectedEmployees)
{
    select({kAdler, kBerg});
    showTab();
    // Adler has 18 days and Berg 2, each with two findings: 36 + 4 = 40. Row 0 is thus Adler's
    // first missing break and row 39 Berg's last stretch of 8:00.
    ASSERT_EQ(findings().rowCount(), 40);
    EXPECT_EQ(row(0), (QStringList{u"1"_s, u"Adler, Anna"_s, u"01.03.2024"_s, u"Pause"_s, u"0:00"_s, u"0:30"_s,
                                   u"Pausen bei 8:55 Arbeit"_s}));
    EXPECT_EQ(row(39), (QStringList{u"2"_s, u"Berg, Bernd"_s, u"06.03.2024"_s, u"Pause"_s, u"8:00"_s, u"6:00"_s,
                                    u"Arbeit am Stück ohne Pause"_s}));
    EXPECT_EQ(window->arbZgTab()->summary()->text(), u"2 Mitarbeiter, März 2024: 40 Verstöße"_s);
    EXPECT_TRUE(t.msgs.entries().isEmpty()) << t.msgs.texts().join(u'\n').toStdString();
}

TEST_F(ArbZgTab, ADoubleClickShowsTheDayAndKeepsTheFindings)
{
    select({kAdler, kBerg});
    showTab();
    const int r = rowOf(kBerg, QDate(2024, 3, 6));
    ASSERT_GE(r, 0);
    QTableView* grid = window->arbZgTab()->grid();
    // visualRect gives viewport coordinates, and Berg's rows come after Adler's 36, so the row
    // must be scrolled into view before it can be hit.
    grid->scrollTo(findings().index(r, 2));
    const QPoint at = grid->visualRect(findings().index(r, 2)).center();
    // A real double click begins with a click; the view only reports the second press.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    QApplication::processEvents();

    EXPECT_EQ(window->CurrentEmployeeId(), kBerg);
    EXPECT_EQ(window->bookingGrid()->currentValue(u"ZS_BUTIME"_s).toDateTime(), QDateTime(QDate(2024, 3, 6), QTime(7, 0)));
    EXPECT_EQ(window->tabs()->tabText(window->tabs()->currentIndex()), u"Tagesverlauf"_s);
    EXPECT_EQ(window->timeline()->selectedDate(), QDate(2024, 3, 6));
    // Index 5 is the sixth day of the month, 06.03. The bar starts at minute 420; Adler's would
    // start at 08:00, minute 480.
    EXPECT_EQ(window->timeline()->days().value(5).bars.value(0).startMinute, 7 * 60);  // Berg's timeline
    // Back on the tab the findings of both are still there.
    showTab();
    // Berg is now the current employee; a new check on showing the tab would leave only his 4
    // findings.
    EXPECT_EQ(findings().rowCount(), 40);
}

TEST_F(ArbZgTab, CheckingAgainTakesTheSelectionAndRefreshingForgetsTheFindings)
{
    select({kAdler, kBerg});
    showTab();
    select({kBerg});
    EXPECT_EQ(findings().rowCount(), 40) << "moving through the list keeps the findings";
    window->arbZgTab()->checkButton()->click();
    EXPECT_EQ(findings().rowCount(), 4);
    select({});
    window->arbZgTab()->checkButton()->click();
    EXPECT_EQ(findings().rowCount(), 0);
    EXPECT_EQ(window->arbZgTab()->summary()->text(), u"Kein Mitarbeiter ausgewählt."_s);
    // "Aktualisieren" with the tab in front checks the employee it returns to.
    window->action(u"actAktualisieren"_s)->trigger();
    // 36 is 18 days with two findings each, so the employee returned to is Adler.
    EXPECT_EQ(findings().rowCount(), 36);
}

TEST_F(ArbZgTab, TheReportPrintsEveryFinding)
{
    select({kAdler, kBerg});
    showTab();
    const reports::ReportData values = window->arbZgTab()->ReportData();
    ASSERT_EQ(values.dataset(u"Befunde"_s).size(), 40);
    // The single quotes are part of the value.
    EXPECT_EQ(values.variable(u"ZeitRaum"_s).toString(), u"'März 2024'"_s);
    reports::ReportTemplate report;
    ASSERT_TRUE(reports::LoadReportFile(QStringLiteral(TALLWERK_SOURCE_DIR "/reports/templates/Arbeitszeitgesetz.fr3"), report));
    QStringList texts;
    for (const QStringList& page : reports::ReportRenderer(report, values).pageTexts())
        texts += page;
    // contains() on a string list compares whole entries, so the number and name, and below the
    // 40, must each be a printed text of their own.
    EXPECT_TRUE(texts.contains(u"2  Berg, Bernd"_s)) << texts.join(u" | "_s).toStdString();
    EXPECT_TRUE(texts.contains(u"Arbeit am Stück ohne Pause"_s));
    EXPECT_TRUE(texts.contains(u"8:55"_s));
    EXPECT_TRUE(texts.contains(u"40"_s));
}

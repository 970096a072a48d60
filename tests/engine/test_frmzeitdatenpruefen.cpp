// The window "Prüfen und Abrechnen der Terminaleingaben" driven as a clerk would: picking
// the period and pressing "Aktualisieren", checking and evaluating, cancelling runs,
// selecting groups, adding, editing and deleting raw bookings, and what the result tabs
// and the calendar report show. The data are the March bookings of
// tests/support/evaluationfixture.h; the list is ordered by personnel number (Adler 1,
// Berg 2, Cramer 3).

#include "widgets/datetimefield.h"
#include "engine/ui/frmzeitdatenpruefen.h"

#include "database/bookingtexts.h"
#include "engine/daytimeline.h"
#include "engine/ui/daytimelinewidget.h"
#include "widgets/progresswindow.h"
#include "widgets/querygrid.h"
#include "database/userdata.h"
#include "tests/support/evaluationfixture.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using namespace testing_support;
using namespace Qt::Literals::StringLiterals;

namespace {

const QDate kFirst = MarchBookings::kFirst;
const QDate kLast = MarchBookings::kLast;
constexpr int kAdler = MarchBookings::kAdler;
constexpr int kBerg = MarchBookings::kBerg;
constexpr int kCramer = MarchBookings::kCramer;
// The area under which PruefenRights stores its bits. The window has to look up the same number,
// otherwise the cases that expect an enabled action fail.
constexpr int kBookingRightsArea = 22;

const QString kCheckQuestion = u"Soll der Prüflauf jetzt abgebrochen werden ?"_s;
const QString kEvaluateQuestion = u"Soll der Abrechnungslauf jetzt abgebrochen werden ?"_s;

// One call of the stand-in for the booking edit dialog.
struct EditCall
{
    // When editing, the key of the booking to change. When adding, the key of the selected booking
    // that serves as template, with edit false.
    int key = 0;
    QString number;
    bool edit = false;
    int employee = 0;
    QString name;
    // Compares all five fields, which lets a whole QList<EditCall> be checked at once, including
    // the number of calls.
    bool operator==(const EditCall&) const = default;
};

// GoogleTest finds this function by the namespace of its argument, so it must stay in the same
// namespace as EditCall. Without it a failed comparison would print raw bytes.
void PrintTo(const EditCall& c, std::ostream* os)
{
    *os << "{" << c.key << ", " << c.number.toStdString() << ", " << c.edit << ", " << c.employee << ", "
        << c.name.toStdString() << "}";
}

// A test may change the March data after SetUp(), then opens the window, triggers actions by name
// and reads the grids or the database. The booking dialog is replaced by a function that records
// its arguments in editCalls and, if editEffect is set, changes the data as a clerk would.
class Pruefen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("TALLWERK_USER_CONFIG", QFile::encodeName(m_config.path()));
        march.fill();
        // An administrator may use every booking action tested here. PruefenRights takes this back
        // before it opens the window.
        user.SetAdmin(true);
    }
    void TearDown() override
    {
        window.reset();
        qunsetenv("TALLWERK_USER_CONFIG");
    }

    void open()
    {
        window = std::make_unique<TFrmZeitdatenPruefen>(*t.data, user);
        // Without an editEffect the replacement returns false and leaves the data untouched. The
        // tests that change a booking return true, and the window then reads the list again.
        window->setEditBookingFunction([this](int key, const QString& number, bool edit, int employee,
                                              const QString& name) {
            editCalls.append({key, number, edit, employee, name});
            return editEffect ? editEffect() : false;
        });
        window->show();
        // Lets the window handle its show and layout events, so that sizes and cell positions are
        // settled before a test uses them.
        QApplication::processEvents();
    }
    // March 2024 picked as the clerk picks it (the first day only), then "Aktualisieren".
    void openForMarch()
    {
        open();
        window->fromEdit()->setDate(kFirst);
        // The new period alone is not enough: the lists are read for it when "Aktualisieren" is
        // triggered.
        trigger("actAktualisieren");
    }
    // QAction::trigger() does nothing on a disabled action, so a missing right would go unnoticed
    // here. PruefenRights therefore calls the window's methods directly as well. The name must
    // exist, since the result of action() is used unchecked.
    void trigger(const char* name) { window->action(QString::fromLatin1(name))->trigger(); }

    // Asks the grid for its model on each call, so no test holds on to one across a refresh. The
    // same goes for bookings().
    TQueryModel& employees() const { return *window->employeeGrid()->queryModel(); }
    TQueryModel& bookings() const { return *window->bookingGrid()->queryModel(); }
    // Gives -1 for an employee who is not listed, which the group test uses to show that a leaver
    // is missing.
    int rowOf(int employee) const { return employees().findRow(u"MA_ID"_s, employee); }
    QVariant employeeCell(int employee, int column, int role = Qt::DisplayRole) const
    {
        return employees().index(rowOf(employee), column).data(role);
    }
    void selectBooking(int key) { window->bookingGrid()->selectOnly(bookings().findRow(u"ZS_ID"_s, key)); }
    int currentBookingKey() const { return window->bookingGrid()->currentValue(u"ZS_ID"_s).toInt(); }
    // Finds a booking by employee and exact time, because the keys are given out when the fixture
    // books. Look a key up before deleting its booking; afterwards there is nothing to find.
    int bookingKey(int employee, const QDateTime& moment)
    {
        return t.rows(u"SELECT ZS_ID FROM ZEITBU WHERE ZS_MAID = ? AND ZS_BUTIME = ?"_s, {employee, moment})
            .value(0).value(0).toInt();
    }
    int count(const QString& statement, const QVariantList& params = {})
    {
        return t.rows(statement, params).value(0).value(0).toInt();
    }
    QStringList questions() const
    {
        QStringList out;
        for (const ScriptedMessages::Entry& e : t.msgs.entries())
            if (e.kind == MsgKind::Confirmation)
                out << e.text;
        return out;
    }
    // Returns the texts as displayed, not the stored values, so order and formatting can be
    // compared in one step.
    QStringList column(const TQueryModel& model, int column) const
    {
        QStringList out;
        for (int row = 0; row < model.rowCount(); ++row)
            out << model.index(row, column).data().toString();
        return out;
    }

    // Members are destroyed in reverse order. march needs t, and the window's dialog function
    // reaches editCalls and editEffect through this fixture, so window has to stay last.
    QTemporaryDir m_config;
    TestData t;
    MarchBookings march{t};
    TUserData user;
    QList<EditCall> editCalls;
    std::function<bool()> editEffect;
    std::unique_ptr<TFrmZeitdatenPruefen> window;
};

// Checks both colours of one cell. It uses EXPECT, so a loop over the columns goes on and reports
// each wrong one.
void expectFaultyLook(const QModelIndex& index)
{
    EXPECT_EQ(index.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::yellow)) << "column " << index.column();
    EXPECT_EQ(index.data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::red)) << "column " << index.column();
}

} // namespace

// ---------------------------------------------------------------------------------------
// The period

TEST_F(Pruefen, OpensOnTheCurrentMonthAtTheFirstEmployee)
{
    open();
    const QDate today = QDate::currentDate();
    EXPECT_EQ(window->From(), QDate(today.year(), today.month(), 1));
    EXPECT_EQ(window->To(), QDate(today.year(), today.month(), today.daysInMonth()));
    ASSERT_EQ(employees().rowCount(), 3);
    // Besides the names this checks the order by personnel number and the display form, with a
    // blank after the comma.
    EXPECT_EQ(column(employees(), 1), (QStringList{u"Adler, Anna"_s, u"Berg, Bernd"_s, u"Cramer, Carl"_s}));
    EXPECT_EQ(window->CurrentEmployeeId(), kAdler);
}

// "bis" starts at 10.03.2024 in each case, so a case either expects the end of its month or that
// same date again.
struct PeriodCase
{
    const char* name;
    QDate from;
    QDate toAfter;
};

class PruefenPeriod : public Pruefen, public ::testing::WithParamInterface<PeriodCase>
{
};

TEST_P(PruefenPeriod, TheFirstDayOfAMonthPicksItsLastDay)
{
    const PeriodCase& c = GetParam();
    open();
    // SetPeriod() gives a neutral start, since 20.07.2023 is not the first of a month. The rule is
    // then tried through the input field, as a clerk would reach it.
    window->SetPeriod(QDate(2023, 7, 20), QDate(2024, 3, 10));
    window->fromEdit()->setDate(c.from);
    EXPECT_EQ(window->toEdit()->date(), c.toAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PruefenPeriod,
    ::testing::Values(PeriodCase{"LeapFebruary", QDate(2024, 2, 1), QDate(2024, 2, 29)},
                      PeriodCase{"CommonFebruary", QDate(2023, 2, 1), QDate(2023, 2, 28)},
                      PeriodCase{"MidMonthLeavesBisAlone", QDate(2024, 2, 15), QDate(2024, 3, 10)}),
    [](const ::testing::TestParamInfo<PeriodCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// Checking and evaluating

TEST_F(Pruefen, CheckingAllShowsTheFaultyEmployeeRedAndKeepsTheEvaluatedComponents)
{
    openForMarch();
    // The evaluation creates the components that the later check must leave alone.
    trigger("actAlleAbrechnen");
    const int components = window->componentGrid()->queryModel()->rowCount();
    // With no components the comparisons further down would hold at 0 and prove nothing.
    ASSERT_GT(components, 0);
    // From here on only messages of the check are recorded, which is what the last line of the
    // test looks at.
    t.msgs.clear();

    trigger("actAllePruefen");
    trigger("actAktualisieren");

    for (int c = 0; c < employees().columnCount(); ++c)
        expectFaultyLook(employees().index(rowOf(kCramer), c));
    EXPECT_EQ(employeeCell(kCramer, 2).toString(), u"01.03.2024 - 31.03.2024"_s);
    EXPECT_FALSE(employeeCell(kAdler, 0, Qt::BackgroundRole).isValid());
    EXPECT_EQ(employeeCell(kAdler, 2).toString(), QString());
    // Checking only: Adler's components stay with his calendar until he is evaluated again.
    EXPECT_EQ(window->CurrentEmployeeId(), kAdler);
    EXPECT_EQ(window->componentGrid()->queryModel()->rowCount(), components);
    // Counted in the table too, because the grid could still show rows that the check had deleted.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM ZBKOMP WHERE MAID = ?"_s, {kAdler}), components);

    // Asserted, since the loop below would otherwise read the bookings of the employee selected
    // before.
    ASSERT_TRUE(window->SelectEmployee(kCramer));
    int faulty = 0;
    for (int row = 0; row < bookings().rowCount(); ++row) {
        const int status = bookings().value(row, u"ZS_STAT"_s).toInt();
        // The status text is compared for each row, also for those without a fault. Only a status
        // of 1 or more counts as faulty and needs a text and the warning colours.
        EXPECT_EQ(bookings().index(row, 2).data().toString(), BookingStatusText(status)) << "row " << row;
        if (status < 1)
            continue;
        ++faulty;
        EXPECT_FALSE(BookingStatusText(status).isEmpty());
        for (int c = 0; c < bookings().columnCount(); ++c)
            expectFaultyLook(bookings().index(row, c));
    }
    EXPECT_GE(faulty, 1);
    EXPECT_TRUE(t.msgs.errors().isEmpty()) << t.msgs.errors().join(u'\n').toStdString();
}

TEST_F(Pruefen, ADayClosedByTheAutomaticGoIsMarkedAndCountedByTheCheck)
{
    // Berg forgets to go on 07.03.; his model closes an open day at 20:00.
    t.exec(u"UPDATE WOCHENMOD SET WMOD_AutoGehen = '20:00', WMOD_AutoGehenBis = '23:00', WMOD_Plausib = 1"_s);
    march.book(kBerg, QDate(2024, 3, 7), "07:00 kommt");
    openForMarch();
    ASSERT_TRUE(window->SelectEmployee(kBerg));
    const int row = bookings().findRow(u"ZS_ID"_s, bookingKey(kBerg, QDateTime(QDate(2024, 3, 7), QTime(7, 0))));
    ASSERT_GE(row, 0);
    // Marked before any check of this window: the day is read as a check would see it.
    for (int c = 0; c < bookings().columnCount(); ++c) {
        const QModelIndex index = bookings().index(row, c);
        // A colour of its own, different from the red of a fault: the day is closed by rule and
        // will be credited.
        EXPECT_EQ(index.data(Qt::BackgroundRole).value<QColor>(), QColor(255, 190, 110)) << "column " << c;
        EXPECT_EQ(index.data(Qt::ToolTipRole).toString(), u"automatisch geschlossen um 20:00"_s) << "column " << c;
    }
    EXPECT_EQ(bookings().index(row, 2).data().toString(), u"automatisch geschlossen um 20:00"_s);
    // The other bookings must stay unmarked, otherwise a window that coloured the whole list would
    // pass.
    for (int other = 0; other < bookings().rowCount(); ++other) {
        if (other != row) {
            EXPECT_FALSE(bookings().index(other, 0).data(Qt::BackgroundRole).isValid()) << "row " << other;
        }
    }

    // The check tells which days it closed, with the employee; the credit follows the model.
    t.msgs.clear();
    window->employeeGrid()->selectOnly(rowOf(kBerg));
    trigger("actAuswahlPruefen");
    // Exactly one message is expected, with the count, the employee's name and the day. The name
    // comes from the same lookup the program offers, so its format is not repeated here.
    EXPECT_EQ(t.msgs.texts(), QStringList{u"Prüflauf beendet. 1 Tag(e) ohne Gehen-Buchung wurden automatisch "
                                          "geschlossen und werden so abgerechnet:\n"_s
                                          + t.data->Lookups.EmployeeName(kBerg)
                                          + u": 07.03.2024 automatisch geschlossen um 20:00"_s});
    t.msgs.clear();
    trigger("actAuswahlAbrechnen");
    // From 07:00 to the automatic go at 20:00 is 13 hours, so 780 minutes are credited, with no
    // break taken off.
    EXPECT_EQ(count(u"SELECT MIKAL_IST FROM MIKAL WHERE MIKAL_MAID = ? AND MIKAL_DATE = ?"_s, {kBerg, QDate(2024, 3, 7)}),
              13 * 60);
    window->tabs()->setCurrentWidget(window->calendarGrid());
    const TQueryModel& calendar = *window->calendarGrid()->queryModel();
    ASSERT_EQ(calendar.rowCount(), 31);
    // The calendar has one row per day starting with the 1st, so row 6 is 07.03. Row 5, the day
    // before, has no automatic go and no tool tip.
    EXPECT_EQ(calendar.index(6, 0).data(Qt::ToolTipRole).toString(), u"automatisch geschlossen um 20:00"_s);
    EXPECT_FALSE(calendar.index(5, 0).data(Qt::ToolTipRole).isValid());
}

TEST_F(Pruefen, AnEmployeeWithFaultsOpensAtTheFirstFaultyBookingUnderHisName)
{
    openForMarch();
    trigger("actAllePruefen");
    ASSERT_TRUE(window->SelectEmployee(kCramer));
    int firstFaulty = -1;
    // The loop ends at the first hit through its own condition. firstFaulty stays -1 if there is
    // none, and the assertion below catches that.
    for (int row = 0; row < bookings().rowCount() && firstFaulty < 0; ++row)
        if (bookings().value(row, u"ZS_STAT"_s).toInt() >= 1)
            firstFaulty = row;
    // If the fault were in row 0, opening at the fault and opening at the start of the list could
    // not be told apart.
    ASSERT_GT(firstFaulty, 0) << "the fixture's fault is not the first booking";
    EXPECT_EQ(window->bookingGrid()->currentRow(), firstFaulty);
    EXPECT_TRUE(window->shownEmployeeLabel()->text().contains(employees().value(rowOf(kCramer), u"NAME"_s).toString()))
        << window->shownEmployeeLabel()->text().toStdString();

    // Without faults the list starts at its first booking.
    ASSERT_TRUE(window->SelectEmployee(kAdler));
    EXPECT_EQ(window->bookingGrid()->currentRow(), 0);
    EXPECT_TRUE(window->shownEmployeeLabel()->text().contains(employees().value(rowOf(kAdler), u"NAME"_s).toString()));
}

TEST_F(Pruefen, EvaluatingAllWritesTheResultsAndFillsTheTabs)
{
    openForMarch();
    trigger("actAlleAbrechnen");

    EXPECT_EQ(march.lastEvaluation(kAdler), MarchBookings::kAdlerMarch);
    EXPECT_EQ(march.lastEvaluation(kBerg), MarchBookings::kBergMarch);
    EXPECT_EQ(march.lastEvaluation(kCramer).period, MarchBookings::kAdlerMarch.period);
    // The run passes through all three employees but leaves the first one current, so the tabs
    // below show Adler's results.
    EXPECT_EQ(window->CurrentEmployeeId(), kAdler);

    const TQueryModel& components = *window->componentGrid()->queryModel();
    ASSERT_GT(components.rowCount(), 0);
    EXPECT_EQ(components.index(0, 0).data().toString(), u"01.03.24"_s);
    EXPECT_EQ(components.index(0, 1).data().toString(), u"01.03.24 08:00"_s);
    EXPECT_TRUE(column(components, 4).contains(u"Arbeit"_s));

    // Calendar: one row per day, minutes as h:mm, nothing for zero (Saturday 02.03.). The
    // tabs are read when they are shown.
    EXPECT_EQ(window->calendarGrid()->queryModel()->rowCount(), 0);
    window->tabs()->setCurrentWidget(window->calendarGrid());
    const TQueryModel& calendar = *window->calendarGrid()->queryModel();
    ASSERT_EQ(calendar.rowCount(), 31);
    // Row 0 is 01.03.; its 535 minutes appear as 8:55. Row 1 is the Saturday, where zero is shown
    // as an empty cell and not as 0:00.
    EXPECT_EQ(calendar.index(0, 2).data().toString(), u"8:55"_s);
    EXPECT_EQ(calendar.index(1, 2).data().toString(), QString());
    EXPECT_EQ(calendar.headerData(2, Qt::Horizontal).toString(), u"Ist-Stunden"_s);

    window->tabs()->setCurrentWidget(window->yearGrid());
    const TQueryModel& year = *window->yearGrid()->queryModel();
    EXPECT_TRUE(column(year, 0).contains(u"März"_s)) << column(year, 0).join(u',').toStdString();
    EXPECT_TRUE(t.msgs.errors().isEmpty()) << t.msgs.errors().join(u'\n').toStdString();
}

TEST_F(Pruefen, AReversedPeriodRunsNothingAndKeepsTheLastResults)
{
    openForMarch();
    trigger("actAlleAbrechnen");
    ASSERT_EQ(march.lastEvaluation(kAdler), MarchBookings::kAdlerMarch);
    // Counted over all employees before the refused runs, so that any row added or removed is
    // noticed, whoever it belongs to.
    const int components = count(u"SELECT COUNT(*) FROM ZBKOMP"_s);
    const int bookingStates = count(u"SELECT COUNT(*) FROM ZEITBU WHERE ZS_STAT IS NOT NULL"_s);

    // SetPeriod() takes both dates as they are. Although 01.04. is the first of a month, "bis"
    // stays at 31.03., as the expected message shows.
    window->SetPeriod(QDate(2024, 4, 1), QDate(2024, 3, 31));
    for (const char* action : {"actAlleAbrechnen", "actAuswahlAbrechnen", "actAllePruefen", "actAuswahlPruefen"}) {
        SCOPED_TRACE(action);
        // Cleared in each round, so that the single message expected belongs to the action just
        // triggered.
        t.msgs.clear();
        trigger(action);
        ASSERT_EQ(t.msgs.entries().size(), 1);
        EXPECT_TRUE(t.msgs.entries().first().text.startsWith(u"Der Zeitraum endet am 31.03.2024 vor seinem Anfang am 01.04.2024."_s));
    }
    EXPECT_EQ(march.lastEvaluation(kAdler), MarchBookings::kAdlerMarch);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM ZBKOMP"_s), components);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM ZEITBU WHERE ZS_STAT IS NOT NULL"_s), bookingStates);
}

TEST_F(Pruefen, AHiddenTabIsReadForTheEmployeeCurrentWhenItIsShown)
{
    openForMarch();
    trigger("actAlleAbrechnen");
    // The timeline is the last tab and is reached by position. A tab added behind it would break
    // the tests that do this.
    window->tabs()->setCurrentIndex(window->tabs()->count() - 1);
    // Bars count minutes from midnight, so 8 * 60 is 08:00. Adler works on 01.03. and Berg does
    // not, which makes day 0 tell whose data are shown.
    ASSERT_EQ(window->timeline()->days().value(0).bars.value(0).startMinute, 8 * 60);  // Adler

    // Berg is chosen while the components are shown: the timeline still shows Adler until
    // it is shown again.
    window->tabs()->setCurrentWidget(window->componentGrid());
    ASSERT_TRUE(window->SelectEmployee(kBerg));
    // Still Adler's 08:00: choosing another employee does not read a hidden tab again.
    EXPECT_EQ(window->timeline()->days().value(0).bars.value(0).startMinute, 8 * 60);
    window->tabs()->setCurrentIndex(window->tabs()->count() - 1);
    const QList<TimelineDay>& days = window->timeline()->days();
    ASSERT_EQ(days.size(), 31);
    EXPECT_TRUE(days[0].bars.isEmpty());
    // Day 4 is 05.03., where Berg starts at 07:00, minute 420. Together with the empty day 0 this
    // shows that the bars are now his.
    ASSERT_FALSE(days[4].bars.isEmpty());  // 05.03.
    EXPECT_EQ(days[4].bars.first().startMinute, 7 * 60);

    // The printout reads the calendar of the current employee even when its tab was never shown.
    const reports::ReportData values = window->CalendarReportData();
    const QList<reports::ReportData::Row> rows = values.dataset(u"Kalender"_s);
    ASSERT_EQ(rows.size(), 31);
    // Berg's 05.03. with 480 minutes. Adler's full day has 535, so a report for the wrong employee
    // would be noticed.
    EXPECT_EQ(rows[4].value(u"IST"_s).toInt(), 8 * 60);
}

TEST_F(Pruefen, TheTimelineHasOneDayPerDateWithBarsOnWorkedDays)
{
    openForMarch();
    trigger("actAlleAbrechnen");

    window->tabs()->setCurrentIndex(window->tabs()->count() - 1);
    const QList<TimelineDay>& days = window->timeline()->days();
    ASSERT_EQ(days.size(), 31);
    for (int i = 0; i < days.size(); ++i)
        EXPECT_EQ(days[i].date, kFirst.addDays(i));
    ASSERT_FALSE(days[0].bars.isEmpty());
    EXPECT_EQ(days[0].bars.first().startMinute, 8 * 60);
    // 16 * 60 + 55 is minute 1015. Less the start at 480 this leaves the 535 minutes found in the
    // calendar.
    EXPECT_EQ(days[0].bars.last().endMinute, 16 * 60 + 55);
    EXPECT_TRUE(days[1].bars.isEmpty());  // Saturday
}

TEST_F(Pruefen, SelectionRunsTouchOnlyTheSelectedEmployees)
{
    openForMarch();
    window->employeeGrid()->selectOnly(rowOf(kBerg));
    trigger("actAuswahlAbrechnen");
    EXPECT_EQ(march.lastEvaluation(kBerg), MarchBookings::kBergMarch);
    // Adler stands before Berg in the list and must remain untouched, so the run really went by
    // the selection.
    EXPECT_EQ(march.lastEvaluation(kAdler), MarchBookings::kNotEvaluated);

    window->employeeGrid()->selectOnly(rowOf(kCramer));
    trigger("actAuswahlPruefen");
    // After a run over a selection the chosen employee stays current; the view does not jump back
    // to the first row.
    EXPECT_EQ(window->CurrentEmployeeId(), kCramer);
    EXPECT_EQ(employeeCell(kCramer, 2).toString(), u"01.03.2024 - 31.03.2024"_s);
    EXPECT_TRUE(questions().isEmpty());
}

// ---------------------------------------------------------------------------------------
// Cancelling a run: the button is pressed while the first employee is under way, the
// question comes before the second. All three employees have a faulty booking here, so
// each one checked is marked.

struct CancelCase
{
    const char* name;
    const char* action;
    MsgButton answer;
    QString question;
    // An SQL count over MITARBEITER. For an evaluation it looks for a written period, for a check
    // for the error mark.
    const char* touched;  // counts the employees the run handled
    int expected;
};

class PruefenCancel : public Pruefen, public ::testing::WithParamInterface<CancelCase>
{
};

TEST_P(PruefenCancel, TheAnswerDecidesWhetherTheRunGoesOn)
{
    const CancelCase& c = GetParam();
    // The end of a break that never began makes an otherwise correct month faulty. A check leaves
    // a countable trace only on faulty employees, and Cramer already has a fault from the fixture.
    march.book(kAdler, QDate(2024, 3, 28), "12:00 ausPause");
    march.book(kBerg, QDate(2024, 3, 28), "12:00 ausPause");
    openForMarch();
    t.msgs.answer(c.answer);
    bool pressed = false;
    // A repeating timer, because the progress window exists only while the run is under way. It
    // fires at each chance until runProgress() returns something.
    QTimer presser;
    presser.setInterval(0);
    QObject::connect(&presser, &QTimer::timeout, [&] {
        // pressed keeps it to a single click. Further clicks could bring further questions, and
        // exactly one is expected below.
        if (window->runProgress() && !pressed) {
            pressed = true;
            QTest::mouseClick(window->runProgress()->cancelButton(), Qt::LeftButton);
        }
    });
    presser.start();
    trigger(c.action);
    presser.stop();

    // Without this check a run that never handled events would only show up as a missing question.
    EXPECT_TRUE(pressed);
    EXPECT_EQ(questions(), QStringList{c.question});
    EXPECT_EQ(count(QString::fromLatin1(c.touched)), c.expected);
    // The progress window must be gone after either answer, whether the run was stopped or went on
    // to the end.
    EXPECT_EQ(window->runProgress(), nullptr);
    EXPECT_EQ(window->CurrentEmployeeId(), kAdler);
}

// "Ja" leaves one employee handled, "Nein" all three. The test MA_LASTREDAT > '' is not met by
// NULL or by an empty text, so only employees with a written period are counted.
INSTANTIATE_TEST_SUITE_P(
    Cases, PruefenCancel,
    ::testing::Values(
        CancelCase{"EvaluateJaStops", "actAlleAbrechnen", MsgButton::Yes, kEvaluateQuestion,
                   "SELECT COUNT(*) FROM MITARBEITER WHERE MA_LASTREDAT > ''", 1},
        CancelCase{"EvaluateNeinContinues", "actAlleAbrechnen", MsgButton::No, kEvaluateQuestion,
                   "SELECT COUNT(*) FROM MITARBEITER WHERE MA_LASTREDAT > ''", 3},
        CancelCase{"CheckJaStops", "actAllePruefen", MsgButton::Yes, kCheckQuestion,
                   "SELECT COUNT(*) FROM MITARBEITER WHERE MA_FEHLER = 1", 1},
        CancelCase{"CheckNeinContinues", "actAllePruefen", MsgButton::No, kCheckQuestion,
                   "SELECT COUNT(*) FROM MITARBEITER WHERE MA_FEHLER = 1", 3}),
    [](const ::testing::TestParamInfo<CancelCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// Selecting a group from the pop-up menu

TEST_F(Pruefen, AGroupEntrySelectsExactlyItsListedEmployeesAndKeepsTheCurrentOne)
{
    // The group with the lower GRP_ID gets the higher ABT_NR. The menu captions below follow
    // ABT_NR, so sorting by GRP_ID would fail.
    t.insert(u"GRUPPEN"_s, {u"GRP_ID"_s, 7, u"ABT_NR"_s, 2, u"MAB_ID"_s, 1, u"GRP_KURZ"_s, u"VER"_s, u"GRP_BEZ"_s,
                            u"Versand"_s});
    t.insert(u"GRUPPEN"_s, {u"GRP_ID"_s, 8, u"ABT_NR"_s, 1, u"MAB_ID"_s, 1, u"GRP_KURZ"_s, u"LAG"_s, u"GRP_BEZ"_s,
                            u"Lager"_s});
    march.addEmployee(104, 4, "Dorn", "Dora");
    // Dorn left before March 2024 and is put into group 7 as well. Selecting that group must pass
    // over her, because she is not in the list.
    t.exec(u"UPDATE MITARBEITER SET MA_AUSGESCHIE = 1, MA_AUSTDAT = '31.12.2023' WHERE MA_ID = 104"_s);
    t.exec(u"UPDATE MITARBEITER SET MA_GRPNR = 7 WHERE MA_ID IN (?, ?, 104)"_s, {kAdler, kCramer});
    t.exec(u"UPDATE MITARBEITER SET MA_GRPNR = 8 WHERE MA_ID = ?"_s, {kBerg});
    openForMarch();
    ASSERT_EQ(rowOf(104), -1);  // the leaver is not listed

    QStringList captions;
    for (QAction* a : window->groupMenu()->actions())
        captions << a->text();
    ASSERT_EQ(captions, (QStringList{u"Keinen auswählen"_s, u"Gruppe 1 - Lager auswählen"_s,
                                     u"Gruppe 2 - Versand auswählen"_s}));

    // Berg is deliberately not in group 2: its selection must leave him current although he is not
    // among the selected.
    ASSERT_TRUE(window->SelectEmployee(kBerg));
    window->groupMenu()->actions().at(2)->trigger();
    EXPECT_EQ(window->SelectedEmployeeIds(), (QList<int>{kAdler, kCramer}));
    EXPECT_EQ(window->CurrentEmployeeId(), kBerg);

    window->groupMenu()->actions().at(1)->trigger();
    EXPECT_EQ(window->SelectedEmployeeIds(), QList<int>{kBerg});

    window->groupMenu()->actions().at(0)->trigger();
    // The first entry clears the selection.
    EXPECT_TRUE(window->SelectedEmployeeIds().isEmpty());
}

// ---------------------------------------------------------------------------------------
// Deleting a raw booking

TEST_F(Pruefen, DeletingAsksWithDateTimeAndNameAndNeinKeepsTheBooking)
{
    openForMarch();
    const int key = bookingKey(kAdler, QDateTime(QDate(2024, 3, 5), QTime(8, 0)));
    selectBooking(key);
    const int rows = bookings().rowCount();
    t.msgs.answer(MsgButton::No);

    trigger("actLoeschen");

    // Date, time and name come from the selected booking and its employee. The line breaks in the
    // question are single \r characters.
    EXPECT_EQ(questions(), QStringList{u"Soll die ausgewählte Buchung am 05.03.2024 um 08:00 Uhr\r"
                                       u"für den Mitarbeiter Adler, Anna\rjetzt wirklich gelöscht werden ?"_s});
    EXPECT_EQ(bookings().rowCount(), rows);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM ZEITBU WHERE ZS_ID = ?"_s, {key}), 1);
    // After "Nein" the same booking is still current, so the clerk has not lost his place.
    EXPECT_EQ(currentBookingKey(), key);
}

TEST_F(Pruefen, DeletingWithJaRemovesTheBookingAndSelectsTheFollowingOne)
{
    openForMarch();
    const int key = bookingKey(kAdler, QDateTime(QDate(2024, 3, 5), QTime(8, 0)));
    // Adler's go on the same day, the next row of the list. It is found by its key, because the
    // row numbers shift when the booking before it is deleted.
    const int following = bookingKey(kAdler, QDateTime(QDate(2024, 3, 5), QTime(16, 55)));
    selectBooking(key);
    const int rows = bookings().rowCount();
    t.msgs.answer(MsgButton::Yes);

    trigger("actLoeschen");

    EXPECT_EQ(count(u"SELECT COUNT(*) FROM ZEITBU WHERE ZS_ID = ?"_s, {key}), 0);
    EXPECT_EQ(bookings().rowCount(), rows - 1);
    EXPECT_EQ(currentBookingKey(), following);
}

TEST_F(Pruefen, DeletingTheLastRawBookingLeavesNoRowSelected)
{
    openForMarch();
    ASSERT_TRUE(window->SelectEmployee(kBerg));
    ASSERT_EQ(bookings().rowCount(), 4);
    // Row 3 is the last of Berg's four bookings, so nothing follows it.
    window->bookingGrid()->selectOnly(3);
    const int key = currentBookingKey();
    t.msgs.answer(MsgButton::Yes);

    trigger("actLoeschen");

    EXPECT_EQ(count(u"SELECT COUNT(*) FROM ZEITBU WHERE ZS_ID = ?"_s, {key}), 0);
    EXPECT_EQ(bookings().rowCount(), 3);
    // The selection does not move up to the preceding booking. Both the current row and the
    // selected rows are checked, as a view can have one without the other.
    EXPECT_EQ(window->bookingGrid()->currentRow(), -1);
    EXPECT_TRUE(window->bookingGrid()->selectionModel()->selectedRows().isEmpty());
}

// ---------------------------------------------------------------------------------------
// Adding and editing through the booking edit dialog

TEST_F(Pruefen, EditingPassesTheBookingAndEmployeeAndReopensTheListAtThatBooking)
{
    openForMarch();
    ASSERT_TRUE(window->SelectEmployee(kBerg));
    const int key = bookingKey(kBerg, QDateTime(QDate(2024, 3, 6), QTime(7, 0)));
    selectBooking(key);
    // The dialog moves the booking to 06:30; the reopened list must show it.
    editEffect = [this, key] {
        t.exec(u"UPDATE ZEITBU SET ZS_BUTIME = ? WHERE ZS_ID = ?"_s, {QDateTime(QDate(2024, 3, 6), QTime(6, 30)), key});
        return true;
    };

    trigger("actBearbeiten");

    EXPECT_EQ(editCalls, (QList<EditCall>{{key, u"2"_s, true, kBerg, u"Berg, Bernd"_s}}));
    // The booking now has another time but the same key, and by that key it is found again.
    EXPECT_EQ(currentBookingKey(), key);
    EXPECT_EQ(window->bookingGrid()->currentIndex().siblingAtColumn(0).data().toString(), u"06.03.24 06:30"_s);
}

TEST_F(Pruefen, AddingPassesTheSelectedBookingAsTemplateAndKeepsItSelected)
{
    openForMarch();
    const int key = bookingKey(kAdler, QDateTime(QDate(2024, 3, 4), QTime(16, 55)));
    selectBooking(key);
    editEffect = [this] {
        // 12:00 lies before the selected 16:55, so the new booking pushes that one a row down.
        // Only a selection restored by key passes the check below.
        march.book(kAdler, QDate(2024, 3, 4), "12:00 inPause");
        return true;
    };
    const int rows = bookings().rowCount();

    trigger("actAnlegen");

    EXPECT_EQ(editCalls, (QList<EditCall>{{key, u"1"_s, false, kAdler, u"Adler, Anna"_s}}));
    EXPECT_EQ(bookings().rowCount(), rows + 1);
    EXPECT_EQ(currentBookingKey(), key);
}

TEST_F(Pruefen, DoubleClickingARawBookingEditsIt)
{
    openForMarch();
    const int key = bookingKey(kAdler, QDateTime(QDate(2024, 3, 4), QTime(8, 0)));
    selectBooking(key);
    TQueryGrid* grid = window->bookingGrid();
    // The centre of the current cell in viewport coordinates, which is why the clicks go to
    // viewport() and not to the grid itself.
    const QRect cell = grid->visualRect(grid->currentIndex());
    // A real double click begins with a click; the view only reports the second press.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());

    // Exactly one call: the single click before the double click must not open the dialog. It is
    // asserted because the next lines read element 0.
    ASSERT_EQ(editCalls.size(), 1);
    EXPECT_EQ(editCalls[0].key, key);
    EXPECT_TRUE(editCalls[0].edit);
}

struct RightsCase
{
    const char* name;
    // In the cases below 2 allows adding, 4 deleting and 8 editing; 1 alone allows none of them,
    // and 15 sets all four bits.
    int bits;
    QDate from;  // April has no bookings
    bool add, edit, remove;
};

class PruefenRights : public Pruefen, public ::testing::WithParamInterface<RightsCase>
{
};

TEST_P(PruefenRights, TheBookingActionsFollowTheRightsAndTheLists)
{
    const RightsCase& c = GetParam();
    user.SetAdmin(false);
    // Rights are set before the window is built, so they already apply when it first decides which
    // actions are enabled.
    user.SetRights(kBookingRightsArea, c.bits);
    open();
    window->fromEdit()->setDate(c.from);
    trigger("actAktualisieren");

    EXPECT_EQ(window->action(u"actAnlegen"_s)->isEnabled(), c.add);
    EXPECT_EQ(window->action(u"actBearbeiten"_s)->isEnabled(), c.edit);
    EXPECT_EQ(window->action(u"actLoeschen"_s)->isEnabled(), c.remove);

    // Calling the actions directly does nothing without the right.
    t.msgs.answer(MsgButton::Yes);
    // Deleting comes last, since it is the one call that changes data here: with no editEffect the
    // other two only record that they were reached.
    window->AddBooking();
    window->EditBooking();
    window->DeleteBooking();
    // Each permitted call adds one entry. AddOnly gives 1 + 0 = 1 call and no question, DeleteOnly
    // no call and one question.
    EXPECT_EQ(editCalls.size(), int(c.add) + int(c.edit));
    EXPECT_EQ(questions().size(), int(c.remove));
}

// The last case holds every right but April has no bookings. Adding stays possible with an empty
// list, while editing and deleting need a booking to work on.
INSTANTIATE_TEST_SUITE_P(
    Cases, PruefenRights,
    ::testing::Values(RightsCase{"None", 1, QDate(2024, 3, 1), false, false, false},
                      RightsCase{"AddOnly", 2, QDate(2024, 3, 1), true, false, false},
                      RightsCase{"DeleteOnly", 4, QDate(2024, 3, 1), false, false, true},
                      RightsCase{"EditOnly", 8, QDate(2024, 3, 1), false, true, false},
                      RightsCase{"AllWithoutBookings", 15, QDate(2024, 4, 1), true, false, false}),
    [](const ::testing::TestParamInfo<RightsCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// The stored splitter height and the calendar report

TEST_F(Pruefen, TheRawListsHeightIsRestoredAtTheNextOpening)
{
    open();
    auto* splitter = qobject_cast<QSplitter*>(window->tabs()->parentWidget());
    ASSERT_NE(splitter, nullptr);
    const int total = splitter->sizes().value(0) + splitter->sizes().value(1);
    // Both sizes add up to the space there is. QSplitter would otherwise scale them, and the upper
    // part would not be exactly 150.
    splitter->setSizes({150, total - 150});
    // Confirms that the height was accepted before the window closes; if it were not, the last
    // check would blame the restoring.
    ASSERT_EQ(splitter->sizes().value(0), 150);
    window->close();
    // The first window is gone completely before the second is built. Only the settings directory,
    // which belongs to the fixture, can carry the height across.
    window.reset();

    open();
    splitter = qobject_cast<QSplitter*>(window->tabs()->parentWidget());
    EXPECT_EQ(splitter->sizes().value(0), 150);
}

TEST_F(Pruefen, TheCalendarReportHoldsOneRowPerDayAndTheHeaderVariables)
{
    // Set before the report is asked for, which takes the user's name from these settings into its
    // header.
    t.data->BaseSettings.Anwender = u"Muster GmbH"_s;
    openForMarch();
    trigger("actAlleAbrechnen");

    const reports::ReportData report = window->CalendarReportData();
    const QList<reports::ReportData::Row> rows = report.dataset(u"Kalender"_s);
    ASSERT_EQ(rows.size(), 31);
    EXPECT_EQ(rows[0].value(u"DATUM"_s).toDate(), kFirst);
    // The report carries plain minutes, 535 for 01.03., where the calendar tab shows the same
    // value as 8:55.
    EXPECT_EQ(rows[0].value(u"IST"_s).toInt(), 535);
    EXPECT_EQ(rows[0].value(u"NAME"_s).toString(), u"Adler, Anna"_s);
    EXPECT_EQ(rows[0].value(u"PERSNR"_s).toString(), u"1"_s);
    EXPECT_EQ(rows[30].value(u"DATUM"_s).toDate(), kLast);

    // The header variables carry their single quotes as part of the value, so a text without them
    // would fail here.
    EXPECT_EQ(report.variable(u"Titel"_s).toString(), u"'Mitarbeiterkalender'"_s);
    EXPECT_EQ(report.variable(u"Anwender"_s).toString(), u"'Muster GmbH'"_s);
    EXPECT_EQ(report.variable(u"ZeitRaum"_s).toString(), u"'März 2024'"_s);
    const QString subtitle = report.variable(u"ReportUnterTitel"_s).toString();
    EXPECT_TRUE(subtitle.startsWith(u'\'') && subtitle.endsWith(u'\'')) << subtitle.toStdString();
    // Only the part before the version number is checked, so a new program version does not break
    // the test.
    EXPECT_TRUE(subtitle.contains(u", Tallwerk v"_s)) << subtitle.toStdString();
}

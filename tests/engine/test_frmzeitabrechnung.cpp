// The window "Zeitabrechnung" driven as a clerk would: picking the period, ticking the
// single-employee box, pressing "Start Abrechnung" and "Lauf abbrechen". The results are
// read back from MITARBEITER and from the list the window shows afterwards. The data are
// the March bookings of tests/support/evaluationfixture.h, listed by name.

#include "widgets/datetimefield.h"
#include "engine/ui/frmzeitabrechnung.h"
#include "widgets/querygrid.h"
#include "tests/support/evaluationfixture.h"

#include <QApplication>
#include <QBrush>
#include <QCheckBox>
#include <QDateTime>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

using namespace testing_support;
using namespace Qt::Literals::StringLiterals;

namespace {

// The fixture's dates, keys and expected results get short local names, so a changed value in
// MarchBookings reaches the tests here without a second edit.
const QDate kFirst = MarchBookings::kFirst;
const QDate kLast = MarchBookings::kLast;
// Compared as a whole string with the recorded question, so the \r\n line break and the space
// before the question mark count as well.
const QString kCancelQuestion = u"Soll der Abrechenlauf jetzt\r\nabgebrochen werden ?"_s;

constexpr int kAdler = MarchBookings::kAdler;
constexpr int kBerg = MarchBookings::kBerg;
constexpr int kCramer = MarchBookings::kCramer;

const LastEvaluation kNotEvaluated = MarchBookings::kNotEvaluated;
const LastEvaluation kAdlerMarch = MarchBookings::kAdlerMarch;
const LastEvaluation kBergMarch = MarchBookings::kBergMarch;

// Fills the database before each test but leaves opening the window to the test, because the
// window reads its list on opening and some rows must be changed before that. Results are checked
// twice: through lastEvaluation() in the database and through shown() in the list.
class Zeitabrechnung : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before any window exists, so that user settings go to this test's own temporary
        // directory and not to those of the person running the tests.
        qputenv("TALLWERK_USER_CONFIG", QFile::encodeName(m_config.path()));
        march.fill();
    }
    void TearDown() override
    {
        // The window goes first, while the test data it was built on and the settings directory
        // are still in place.
        window.reset();
        qunsetenv("TALLWERK_USER_CONFIG");
    }

    void open()
    {
        window = std::make_unique<TFrmZeitabrechnung>(*t.data, nullptr);
        window->show();
    }
    // Opens the window with March 2024 picked as the clerk picks it: the first day only.
    void openForMarch()
    {
        open();
        // Only "von" is set. The window itself moves "bis" to 31.03.2024, because the 1st of a
        // month picks the whole month.
        window->fromPicker()->setDate(kFirst);
    }
    // The run takes place inside this click. When start() returns, the results can be read, and
    // whatever must happen during the run has to be scheduled beforehand.
    void start() { QTest::mouseClick(window->startButton(), Qt::LeftButton); }

    LastEvaluation lastEvaluation(int employee) { return march.lastEvaluation(employee); }
    // Looked up by key on each call, since a row number kept from before a run need not fit the
    // list read after it.
    int rowOf(int employee) const { return window->model().findRow(u"MA_ID"_s, employee); }
    QString shown(int employee, int column) const
    {
        return window->model().index(rowOf(employee), column).data().toString();
    }
    int currentRow() const { return window->grid()->currentIndex().row(); }
    // Returns only the confirmations, in the order asked. Notices such as the refused period are
    // left out and are checked through entries().
    QStringList questions() const
    {
        QStringList out;
        for (const ScriptedMessages::Entry& e : t.msgs.entries())
            if (e.kind == MsgKind::Confirmation)
                out << e.text;
        return out;
    }

    // The order of these members matters: march is built on t and must follow it, and window
    // stands last so that it would be destroyed before the data it uses.
    QTemporaryDir m_config;
    TestData t;
    MarchBookings march{t};
    std::unique_ptr<TFrmZeitabrechnung> window;
};

} // namespace

// ---------------------------------------------------------------------------------------
// Opening and the period

TEST_F(Zeitabrechnung, OpensOnTheCurrentMonthWithAllEmployeesByNameAtTheFirstRow)
{
    open();
    const QDate today = QDate::currentDate();
    // No period was picked, so both ends come from the window. daysInMonth() gives the right last
    // day for months of 28 to 31 days.
    EXPECT_EQ(window->fromPicker()->date(), QDate(today.year(), today.month(), 1));
    EXPECT_EQ(window->toPicker()->date(), QDate(today.year(), today.month(), today.daysInMonth()));

    ASSERT_EQ(window->model().rowCount(), 3);
    EXPECT_EQ(window->model().value(0, u"MA_ID"_s).toInt(), kAdler);
    EXPECT_EQ(window->model().value(1, u"MA_ID"_s).toInt(), kBerg);
    EXPECT_EQ(window->model().value(2, u"MA_ID"_s).toInt(), kCramer);
    EXPECT_EQ(shown(kAdler, 1), u"Adler,Anna"_s);
    QStringList headings;
    for (int c = 0; c < window->model().columnCount(); ++c)
        headings << window->model().headerData(c, Qt::Horizontal).toString();
    // Joined into one string, this checks number, order and wording of the columns together. The
    // column numbers passed to shown() rest on it: 4 is "Letzte Abrechnung", 5 is "Stunden".
    EXPECT_EQ(headings.join(u'|').toStdString(),
              "Mitarb. Nr.|Mitarbeiter|Fehler im Zeitraum von|bis|Letzte Abrechnung|Stunden");
    EXPECT_EQ(currentRow(), 0);
    EXPECT_EQ(window->currentEmployeeId(), kAdler);
    EXPECT_FALSE(window->cancelButton()->isEnabled());
}

// "bis" before, the new "von", and "bis" afterwards. Where the rule should act, toBefore differs
// from toAfter, so a window that does nothing fails. Where it should not act, the two are equal.
struct MonthRuleCase
{
    const char* name;
    QDate toBefore;
    QDate from;
    QDate toAfter;
};

class ZeitabrechnungMonthRule : public Zeitabrechnung, public ::testing::WithParamInterface<MonthRuleCase>
{
};

TEST_P(ZeitabrechnungMonthRule, TheFirstDayOfAMonthPicksTheWholeMonth)
{
    const MonthRuleCase& c = GetParam();
    open();
    window->fromPicker()->setDate(QDate(2023, 7, 20));   // a date that triggers nothing
    // Set before the "von" under test, so at the end "bis" holds either this value or what the
    // last setDate() made of it.
    window->toPicker()->setDate(c.toBefore);
    window->fromPicker()->setDate(c.from);
    EXPECT_EQ(window->toPicker()->date(), c.toAfter);
}

// The two cases that leave "bis" alone start at 10.03.2024. If the rule acted wrongly on 15.02. or
// 29.02.2024, "bis" would become 29.02.2024 and the case would fail.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZeitabrechnungMonthRule,
    ::testing::Values(MonthRuleCase{"LeapFebruary", QDate(2024, 5, 5), QDate(2024, 2, 1), QDate(2024, 2, 29)},
                      MonthRuleCase{"CommonFebruary", QDate(2024, 5, 5), QDate(2023, 2, 1), QDate(2023, 2, 28)},
                      MonthRuleCase{"December", QDate(2024, 5, 5), QDate(2024, 12, 1), QDate(2024, 12, 31)},
                      MonthRuleCase{"MidMonthLeavesBisAlone", QDate(2024, 3, 10), QDate(2024, 2, 15),
                                    QDate(2024, 3, 10)},
                      MonthRuleCase{"LastDayLeavesBisAlone", QDate(2024, 3, 10), QDate(2024, 2, 29),
                                    QDate(2024, 3, 10)}),
    [](const ::testing::TestParamInfo<MonthRuleCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// Evaluating every employee

TEST_F(Zeitabrechnung, EvaluatingAllWritesHoursAndPeriodOfEveryEmployee)
{
    openForMarch();
    ASSERT_EQ(window->toPicker()->date(), kLast);
    start();

    EXPECT_EQ(lastEvaluation(kAdler), kAdlerMarch);
    EXPECT_EQ(lastEvaluation(kBerg), kBergMarch);
    // For Cramer only the period is compared. He has a booking error, and his hours are not fixed
    // here.
    EXPECT_EQ(lastEvaluation(kCramer).period, kAdlerMarch.period);
    // A full day is 535 minutes, 08:00 to 16:55. The 18 days found make 18 * 535 = 9630 minutes,
    // which is the 160:30 expected in the list below.
    EXPECT_EQ(t.rows(u"SELECT COUNT(*) FROM MIKAL WHERE MIKAL_MAID = ? AND MIKAL_IST = 535"_s, {kAdler})
                  .value(0).value(0).toInt(), 18);
    // The list shows the new results, is back at its first row, the status line is empty.
    EXPECT_EQ(shown(kAdler, 5), u"160:30"_s);
    EXPECT_EQ(shown(kBerg, 4), u"01.03.2024 - 31.03.2024"_s);
    EXPECT_EQ(currentRow(), 0);
    EXPECT_TRUE(window->statusLine()->text().isEmpty());
    // The bar counts employees, one step for each of the three, and keeps its final value when the
    // run is over.
    EXPECT_EQ(window->progressBar()->maximum(), 3);
    EXPECT_EQ(window->progressBar()->value(), 3);
    EXPECT_TRUE(window->startButton()->isEnabled());
    EXPECT_FALSE(window->cancelButton()->isEnabled());
    EXPECT_TRUE(t.msgs.entries().isEmpty()) << t.msgs.texts().join(u'\n').toStdString();
}

TEST_F(Zeitabrechnung, TheToolButtonStartsTheSameRun)
{
    openForMarch();
    QTest::mouseClick(window->startToolButton(), Qt::LeftButton);
    EXPECT_EQ(lastEvaluation(kAdler), kAdlerMarch);
    EXPECT_EQ(lastEvaluation(kBerg), kBergMarch);
}

TEST_F(Zeitabrechnung, AReversedPeriodIsRefusedBeforeAnythingRuns)
{
    openForMarch();
    // A valid run first, so there are results that the refused one could damage.
    start();
    ASSERT_EQ(lastEvaluation(kAdler), kAdlerMarch);
    // The 2nd and not the 1st, so the month rule leaves "bis" alone and the period really is
    // reversed.
    window->fromPicker()->setDate(QDate(2024, 4, 2));
    window->toPicker()->setDate(QDate(2024, 3, 31));
    start();
    EXPECT_EQ(lastEvaluation(kAdler), kAdlerMarch);
    EXPECT_EQ(lastEvaluation(kBerg), kBergMarch);
    // The valid run gave no message, so the single entry belongs to the refused one.
    ASSERT_EQ(t.msgs.entries().size(), 1);
    EXPECT_TRUE(t.msgs.entries().first().text.startsWith(u"Der Zeitraum endet am 31.03.2024"_s));
    EXPECT_TRUE(window->startButton()->isEnabled());
}

TEST_F(Zeitabrechnung, AnEmployeeWithBookingErrorsIsEvaluatedAndDrawnRed)
{
    // Written before the window opens, so the list already shows the old error when it is first
    // read.
    t.exec(u"UPDATE MITARBEITER SET MA_FEHLER = 1, MA_FEHLERVON = '01.01.2024' WHERE MA_ID = ?"_s, {kBerg});
    openForMarch();
    EXPECT_EQ(window->model().index(rowOf(kBerg), 0).data(Qt::BackgroundRole).value<QBrush>().color(),
              QColor(Qt::red));

    start();

    // Berg's old marker is gone, Cramer's booking error is the new one.
    const QVariant noColour;
    EXPECT_EQ(window->model().index(rowOf(kBerg), 2).data(Qt::BackgroundRole), noColour);
    EXPECT_EQ(window->model().index(rowOf(kAdler), 2).data(Qt::BackgroundRole), noColour);
    // The whole row is red, not just the error columns, so each cell is checked and a failure
    // names its column.
    for (int column = 0; column < window->model().columnCount(); ++column)
        EXPECT_EQ(window->model().index(rowOf(kCramer), column).data(Qt::BackgroundRole).value<QBrush>().color(),
                  QColor(Qt::red))
            << "column " << column;
    // The error columns hold the period of the run, not the date of the faulty booking.
    EXPECT_EQ(shown(kCramer, 2), u"01.03.2024"_s);
    EXPECT_EQ(shown(kCramer, 3), u"31.03.2024"_s);
    EXPECT_EQ(lastEvaluation(kBerg), kBergMarch);   // the faulty one did not stop the run
}

// ---------------------------------------------------------------------------------------
// Only the current employee

TEST_F(Zeitabrechnung, TheSingleEmployeeOptionEvaluatesOnlyTheCurrentOne)
{
    openForMarch();
    window->grid()->selectRow(rowOf(kBerg));
    window->onlySelectedBox()->click();
    start();

    EXPECT_EQ(lastEvaluation(kBerg), kBergMarch);
    EXPECT_EQ(lastEvaluation(kAdler), kNotEvaluated);
    EXPECT_EQ(lastEvaluation(kCramer), kNotEvaluated);
    EXPECT_EQ(shown(kBerg, 5), u"16:00"_s);
    // The list goes back to its first row although Berg was evaluated. A further single run would
    // therefore take Adler unless Berg is picked again.
    EXPECT_EQ(currentRow(), 0);
    EXPECT_TRUE(window->statusLine()->text().isEmpty());
}

// ---------------------------------------------------------------------------------------
// Cancelling

class ZeitabrechnungCancel : public Zeitabrechnung, public ::testing::WithParamInterface<bool>
{
};

// "Lauf abbrechen" is pressed while the first employee (Adler) is under way; the question
// comes before the second.
TEST_P(ZeitabrechnungCancel, TheQuestionComesAtTheNextEmployee)
{
    const bool stop = GetParam();
    openForMarch();
    // The answer is laid down in advance, because the question appears in the middle of start(),
    // where the test cannot step in.
    t.msgs.answer(stop ? MsgButton::Yes : MsgButton::No);
    QString statusWhilePressing;
    // The timer can only fire once the run handles events, so the press lands inside the run. The
    // status text is kept at that moment because it is empty again afterwards.
    QTimer::singleShot(0, window.get(), [this, &statusWhilePressing] {
        statusWhilePressing = window->statusLine()->text();
        QTest::mouseClick(window->cancelButton(), Qt::LeftButton);
    });
    start();

    EXPECT_EQ(statusWhilePressing, u"Adler,Anna"_s);
    EXPECT_EQ(questions(), QStringList{kCancelQuestion});
    EXPECT_EQ(lastEvaluation(kAdler), kAdlerMarch);
    EXPECT_EQ(lastEvaluation(kBerg), stop ? kNotEvaluated : kBergMarch);
    EXPECT_EQ(lastEvaluation(kCramer).period.isEmpty(), stop);
    // After "Ja" the bar stays at 1: Adler was finished, Berg and Cramer were never begun.
    EXPECT_EQ(window->progressBar()->value(), stop ? 1 : 3);
    EXPECT_EQ(currentRow(), 0);
    EXPECT_TRUE(window->statusLine()->text().isEmpty());
    EXPECT_TRUE(window->startButton()->isEnabled());
    EXPECT_FALSE(window->cancelButton()->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Answers, ZeitabrechnungCancel, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "JaStops" : "NeinContinues");
                         });

TEST_F(Zeitabrechnung, ClosingDuringARunOnlyAsksItToStop)
{
    openForMarch();
    t.msgs.answer(MsgButton::Yes);
    // Starts as true, so the test also fails if the timer never fires during the run.
    bool closed = true;
    // close() returns false when the window refuses to close. The refusal counts as a request to
    // cancel, and the usual question follows at the next employee.
    QTimer::singleShot(0, window.get(), [this, &closed] { closed = window->close(); });
    start();

    EXPECT_FALSE(closed);
    EXPECT_EQ(questions(), QStringList{kCancelQuestion});
    EXPECT_EQ(lastEvaluation(kAdler), kAdlerMarch);
    EXPECT_EQ(lastEvaluation(kBerg), kNotEvaluated);
    // With no run under way the same call closes the window.
    EXPECT_TRUE(window->close());
}

// The window "Terminal - Handbuchung" driven as a clerk would: choosing the employee and the
// wage type, typing the order, picking the moment, pressing the booking buttons; the
// bookings and the employee's presence are read back from the database.

#include "widgets/datetimefield.h"
#include "database/timevalue.h"
#include "engine/ui/frmhandbuchung.h"
#include "tests/support/testdata.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using testing_support::TestData;

namespace {

// Decodes the literal as UTF-8, so that expected texts with umlauts, such as "Bitte wählen Sie
// erst eine Lohnart ein!", compare equal to what the window shows.
QString q(const char* text) { return QString::fromUtf8(text); }

// Puts all message texts into one std::string, parted by "|", so that a failed check can stream
// what was reported.
std::string joined(const QStringList& texts) { return texts.join(QLatin1Char('|')).toStdString(); }

// Differs from the day in kOpened, so a booking that took its date from the clock instead of the
// pickers would fail the comparison.
const QDate kDay(2026, 3, 2);
const QDateTime kOpened(QDate(2026, 2, 27), QTime(16, 45, 37));

// One stored booking.
struct Booking
{
    // 1 come, 2 go, 3 into the break, 4 out of the break, 5 and 6 wage type begin and end, 7 and 8
    // order begin and end. The same numbers select the buttons in press(int).
    int kind = 0;
    int employee = 0;
    TimeMs moment = 0;
    // 0 when the booking carries no wage type; a NULL column also reads as 0, so the tests cannot
    // tell the two apart.
    int wageType = 0;
    QString order;
};

// Each test gets a fresh fixture and with it its own TestData, window and clock. Tests act through
// the helpers, which send key and mouse events where a clerk would, and then compare the window
// with the rows read back by bookings() and employeeValue().
class ManualBooking : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before open() creates the window and unset only after TearDown has destroyed it, so
        // the window's whole life falls within this test's temporary directory.
        qputenv("TALLWERK_USER_CONFIG", QFile::encodeName(m_config.path()));
        // Personnel numbers run against the ids: Krause has id 4 and number 7, Weber id 3 and
        // number 12. A drop-down sorted by id would therefore put Weber first and fail the opening
        // test.
        addEmployee(kWeber, "Weber", "Anna", 12, false);
        addEmployee(kKrause, "Krause", "Jonas", 7, false);
        addEmployee(kLeft, "Alt", "Otto", 3, true);
        // Stored in lower case on purpose: the badge field is expected to show "AB12". An empty
        // QVariant leaves that end of the validity open, and badge 32, open on both sides, still
        // has to count as valid.
        addBadge(31, kWeber, "ab12", QDate(2020, 1, 1), QVariant());
        addBadge(32, kKrause, "0815", QVariant(), QVariant());
        addBadge(33, kKrause, "0700", QVariant(), QDate(2021, 12, 31));  // ended long ago
        addWageType(kMontage, 1, "Montage");
        addWageType(kReinigung, 2, "Reinigung");
        // The order matters: the rows must be in the database before the lookup lists are loaded,
        // and the lists must be loaded before open() builds the window.
        data().CommitWork(true);
        data().LoadLookupLists();
        open();
    }
    void TearDown() override
    {
        window.reset();
        qunsetenv("TALLWERK_USER_CONFIG");
    }

    TData& data() { return *t.data; }

    void addEmployee(int id, const char* name, const char* firstName, int number, bool left)
    {
        // The list alternates column name and value, so a new column has to be added together with
        // its value.
        data().Sql.IBInsert(QStringLiteral("MITARBEITER"),
                            {QStringLiteral("MA_ID"), id, QStringLiteral("MA_NAME"), q(name), QStringLiteral("MA_VNAME"),
                             q(firstName), QStringLiteral("MA_NR"), number, QStringLiteral("MA_EINTDAT"),
                             QDate(2020, 1, 1), QStringLiteral("MA_AUSGESCHIE"), left ? 1 : 0});
    }
    void addBadge(int id, int employee, const char* number, const QVariant& begin, const QVariant& end)
    {
        data().Sql.IBInsert(QStringLiteral("AUSWEIS"),
                            {QStringLiteral("AW_ID"), id, QStringLiteral("AW_MAID"), employee, QStringLiteral("AW_NR"),
                             q(number), QStringLiteral("AW_BEGIN"), begin, QStringLiteral("AW_ENDE"), end});
    }
    void addWageType(int id, int number, const char* name)
    {
        data().Sql.IBInsert(QStringLiteral("LOHNARTEN"), {QStringLiteral("LA_ID"), id, QStringLiteral("LA_NR"), number,
                                                          QStringLiteral("LA_NAME"), q(name)});
    }

    void open()
    {
        // The clock function reads the member `now` on every call, so a test can move the time of
        // an already open window by assigning to it. Because it captures the fixture, the window
        // must not outlive it.
        window = std::make_unique<TFrmHandbuchung>(data(), nullptr, [this] { return now; });
        window->show();
    }

    // Chooses the drop-down entry whose value is `value` (0: the empty first entry) with the
    // keyboard, as a user would.
    static void choose(QComboBox* box, int value)
    {
        // The empty entry is taken as index 0 without a lookup, so the helper does not depend on
        // what data that entry carries.
        int index = 0;
        if (value != 0)
            index = box->findData(value);
        // A failing ASSERT here leaves only this helper, not the calling test, which goes on with
        // the old choice; later failures may then be mere consequences of this one.
        ASSERT_GE(index, 0) << "no entry " << value;
        box->setFocus();
        // Home gives a fixed starting point whatever was chosen before. To reach Weber at index 2
        // the box then steps over Krause at index 1, so the window also sees that choice in
        // passing.
        QTest::keyClick(box, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(box, Qt::Key_Down);
        ASSERT_EQ(box->currentIndex(), index);
    }
    void chooseEmployee(int id) { choose(window->employeeBox(), id); }
    void chooseWageType(int id) { choose(window->wageTypeBox(), id); }
    void typeOrder(const char* order)
    {
        // Typing adds to the existing text, so the field is emptied first. Key events, unlike
        // setText(), also pass through the input limit that the test of overlong order numbers
        // relies on.
        window->orderField()->clear();
        QTest::keyClicks(window->orderField(), q(order));
    }
    void pick(const QDate& date, const QTime& time)
    {
        // A booking leaves both pickers as they are, so one call serves all following presses
        // until a test picks another moment.
        window->datePicker()->setDate(date);
        window->timePicker()->setTime(time);
    }
    // The button with exactly this caption.
    QPushButton* button(const char* caption)
    {
        // The text of a button includes the "&" of its shortcut, so callers must write it too:
        // "Auftrag &Beginn" matches, "Auftrag Beginn" does not.
        for (QPushButton* b : window->findChildren<QPushButton*>())
            if (b->text() == q(caption))
                return b;
        // Records the failure without ending the test; press() checks for the null pointer and
        // skips the click.
        ADD_FAILURE() << "no button " << caption;
        return nullptr;
    }
    void press(const char* caption)
    {
        if (QPushButton* b = button(caption))
            QTest::mouseClick(b, Qt::LeftButton);
    }
    void press(int kind) { QTest::mouseClick(window->kindButton(kind), Qt::LeftButton); }
    void clickCurrentTime()
    {
        QCheckBox* box = window->currentTimeBox();
        const int indicator = box->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box);
        // A plain mouseClick() hits the middle of the widget, which may lie beyond the caption
        // when the layout stretches the box, and then nothing toggles. The click goes to the
        // indicator instead: with a width of 13 pixels, x is 13 / 2 + 1 = 7.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(indicator / 2 + 1, box->height() / 2));
    }

    QList<Booking> bookings()
    {
        QList<Booking> out;
        // Sorted by id, so last() is the newest booking and the indexes in the tests follow the
        // order of the presses, even when a later press books an earlier moment.
        data().Sql.IBSelect(QStringLiteral("SELECT ZS_ART, ZS_MAID, ZS_BUTIME, ZS_LAID, ZS_AUFTRAG FROM ZEITBU ORDER BY ZS_ID"));
        const TQuery& r = data().Sql.Query();
        for (int row = 0; row < r.RecordCount(); ++row)
            out.append({r.Value(row, 0).toInt(), r.Value(row, 1).toInt(), tv::fromVariant(r.Value(row, 2)),
                        r.Value(row, 3).toInt(), r.Value(row, 4).toString()});
        // All values are copied into the list before the select is closed, since `r` only refers
        // to the connection's query.
        data().Sql.IBCloseSelect();
        return out;
    }
    int employeeValue(int id, const char* column)
    {
        return data().Sql.IB_Read(QStringLiteral("MITARBEITER"), QString::fromLatin1(column), {QStringLiteral("MA_ID="), id});
    }
    int lastBookingId()
    {
        data().Sql.IBSelect(QStringLiteral("SELECT MAX(ZS_ID) FROM ZEITBU"));
        // MAX over an empty table gives NULL, which becomes 0 here.
        const int id = data().Sql.Query().Value(0, 0).toInt();
        data().Sql.IBCloseSelect();
        return id;
    }
    // Reads the colour from the label's palette, so these checks hold only as long as the window
    // colours the line that way and not through a style sheet.
    QColor infoColour() const { return window->infoLine()->palette().color(QPalette::WindowText); }
    // The wage type, the pickers and the two result lines are left out because they are not part
    // of the reset: the wage type, for one, stays chosen for the next booking.
    void expectFormReset()
    {
        EXPECT_EQ(window->employeeBox()->currentIndex(), 0);
        EXPECT_EQ(window->employeeId(), 0);
        EXPECT_TRUE(window->badgeField()->text().isEmpty()) << window->badgeField()->text().toStdString();
        EXPECT_TRUE(window->orderField()->text().isEmpty()) << window->orderField()->text().toStdString();
    }

    static constexpr int kWeber = 3;
    static constexpr int kKrause = 4;
    static constexpr int kLeft = 5;
    // The ids 21 and 22 are far from the wage type numbers 1 and 2, so a booking that stored the
    // number instead of the id would be noticed.
    static constexpr int kMontage = 21;
    static constexpr int kReinigung = 22;

    QTemporaryDir m_config;
    TestData t;
    QDateTime now = kOpened;
    // Declared last and so destroyed first: the window holds on to the data in `t` and to the
    // clock `now`, which must both still exist while it goes.
    std::unique_ptr<TFrmHandbuchung> window;
};

// ---------------------------------------------------------------------------------------
// Opening and choosing

TEST_F(ManualBooking, OpensWithBothListsNoEmployeeAndThePickersAtNow)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Terminal - Handbuchung"));
    EXPECT_EQ(window->objectName(), QStringLiteral("TFrmHandbuchung"));
    EXPECT_EQ(window->behaviour().helpTopic(), QStringLiteral("Handbuchung.htm"));

    QComboBox* employees = window->employeeBox();
    ASSERT_EQ(employees->count(), 3);  // the employee who left is not offered
    EXPECT_TRUE(employees->itemText(0).isEmpty());
    EXPECT_EQ(employees->itemData(1).toInt(), kKrause);  // by personnel number
    EXPECT_TRUE(employees->itemText(1).contains(QStringLiteral("Krause, Jonas")));
    EXPECT_EQ(employees->itemData(2).toInt(), kWeber);
    EXPECT_EQ(employees->currentIndex(), 0);
    EXPECT_EQ(window->employeeId(), 0);
    EXPECT_TRUE(window->badgeField()->isReadOnly());

    QComboBox* wageTypes = window->wageTypeBox();
    ASSERT_EQ(wageTypes->count(), 3);
    EXPECT_TRUE(wageTypes->itemText(0).isEmpty());
    EXPECT_EQ(wageTypes->itemText(1), QStringLiteral("Montage"));
    EXPECT_EQ(wageTypes->itemData(1).toInt(), kMontage);
    EXPECT_EQ(wageTypes->itemData(2).toInt(), kReinigung);
    EXPECT_EQ(wageTypes->currentIndex(), 0);

    EXPECT_EQ(window->datePicker()->date(), kOpened.date());
    // The clock stands at 16:45:37, but the picker holds whole minutes, so the seconds are
    // expected to be dropped.
    EXPECT_EQ(window->timePicker()->time(), QTime(16, 45));
    EXPECT_TRUE(window->datePicker()->calendarPopup());
    EXPECT_FALSE(window->currentTimeBox()->isChecked());
    EXPECT_TRUE(window->infoLine()->text().isEmpty());
    EXPECT_TRUE(window->timeLine()->text().isEmpty());
}

TEST_F(ManualBooking, ChoosingAnEmployeeShowsTheValidBadgeAndTheEmptyEntryForgetsHim)
{
    // The cases run in one window, one after the other. The last one therefore proves that the
    // empty entry removes Krause's badge, and not merely that the field starts empty.
    struct Case { int employee; const char* badge; };
    const Case cases[] = {
        {kWeber, "AB12"},   // upper case
        {kKrause, "0815"},  // the ended badge is not shown
        {0, ""},
    };
    for (const Case& c : cases) {
        chooseEmployee(c.employee);
        EXPECT_EQ(window->employeeId(), c.employee);
        EXPECT_EQ(window->badgeField()->text(), q(c.badge)) << c.employee;
    }
}

// ---------------------------------------------------------------------------------------
// Booking

TEST_F(ManualBooking, EveryButtonBooksItsKindAtThePickedMoment)
{
    // The rows build on each other, as `presence` is MA_STATUS after that booking: 1 present, 2 in
    // the break, 0 gone. The go in row six sets 0, and the order begin after it brings the
    // employee back to 1.
    struct Case { const char* caption; int kind; int wageType; const char* order; int storedWageType;
                  const char* storedOrder; const char* info; int presence; };
    // Wage type and order are offered to every button: only the kinds that use them store them.
    const Case cases[] = {
        {"&Kommen", 1, kMontage, "A-1", 0, "", "Weber, Anna  -  kommt", 1},
        {"&In Pause", 3, kMontage, "A-1", 0, "", "Weber, Anna  -  In Pause", 2},
        {"&Aus Pause", 4, kMontage, "A-1", 0, "", "Weber, Anna  -  Aus Pause", 1},
        {"&Lohnart Beginn", 5, kReinigung, "A-1", kReinigung, "", "Weber, Anna  -  Lohnart Beginn", 1},
        {"Lohnart E&nde", 6, kReinigung, "A-1", kReinigung, "", "Weber, Anna  -  Lohnart Ende", 1},
        {"&Gehen", 2, kMontage, "A-1", 0, "", "Weber, Anna  -  geht", 0},
        {"Auftrag &Beginn", 7, kMontage, "A-4711", 0, "A-4711", "Weber, Anna  -  geht", 1},
        {"Auftrag &Ende", 8, kMontage, "A-4711", 0, "A-4711", "Weber, Anna  -  geht", 1},
    };
    int minute = 0;
    for (const Case& c : cases) {
        // Each row books seven minutes later than the one before, from 07:07 to 07:56, so an older
        // booking cannot pass for the one just made.
        const QTime time(7, minute += 7);
        // Needed in every round, because the booking before has reset the employee and the order.
        chooseEmployee(kWeber);
        chooseWageType(c.wageType);
        typeOrder(c.order);
        pick(kDay, time);
        press(c.caption);

        const QList<Booking> stored = bookings();
        ASSERT_FALSE(stored.isEmpty()) << c.caption;
        const Booking& b = stored.last();
        EXPECT_EQ(b.kind, c.kind) << c.caption;
        EXPECT_EQ(b.employee, kWeber) << c.caption;
        EXPECT_EQ(b.moment, tv::fromDateAndTime(kDay, time)) << c.caption;
        EXPECT_EQ(b.wageType, c.storedWageType) << c.caption;
        EXPECT_EQ(b.order, q(c.storedOrder)) << c.caption;
        EXPECT_EQ(employeeValue(kWeber, "MA_LASTBUID"), lastBookingId()) << c.caption;
        EXPECT_EQ(employeeValue(kWeber, "MA_STATUS"), c.presence) << c.caption;
        // Order bookings leave both lines as the last presence booking set them.
        EXPECT_EQ(window->infoLine()->text(), q(c.info)) << c.caption;
        EXPECT_EQ(infoColour(), QColor(Qt::black)) << c.caption;
        // Kinds 1 to 6 show their own minute, padded to two digits. Kinds 7 and 8 leave the line
        // alone, so it still shows the go booking of row six: 6 * 7 = 42.
        EXPECT_EQ(window->timeLine()->text(), c.kind <= 6 ? QStringLiteral("02.03.2026 07:%1").arg(minute, 2, 10, QLatin1Char('0'))
                                                          : QStringLiteral("02.03.2026 07:42"))
            << c.caption;
        expectFormReset();
        EXPECT_EQ(window->wageTypeBox()->currentData().toInt(), c.wageType) << "the wage type stays chosen";
    }
    // The loop looks only at the last row each time; the total shows that no press stored a second
    // one.
    EXPECT_EQ(bookings().size(), 8);
    EXPECT_TRUE(t.msgs.entries().isEmpty()) << joined(t.msgs.texts());
}

TEST_F(ManualBooking, CurrentTimeBooksTheClockAndIgnoresThePickers)
{
    // Picked before the box is ticked: the disabled pickers must keep this moment, because the
    // third booking uses it once the box is cleared again.
    pick(kDay, QTime(8, 0));
    clickCurrentTime();
    ASSERT_TRUE(window->currentTimeBox()->isChecked());
    EXPECT_FALSE(window->datePicker()->isEnabled());
    EXPECT_FALSE(window->timePicker()->isEnabled());

    // Moved after the window was opened, so the clock must be read at the press. The seconds count
    // too: 13:14:15 is expected in full, unlike with the pickers.
    now = QDateTime(QDate(2026, 5, 4), QTime(13, 14, 15));
    chooseEmployee(kKrause);
    press(1);
    now = QDateTime(QDate(2026, 5, 4), QTime(13, 20, 59));
    chooseEmployee(kKrause);
    typeOrder("B-7");
    press(7);

    clickCurrentTime();
    EXPECT_TRUE(window->datePicker()->isEnabled());
    EXPECT_TRUE(window->timePicker()->isEnabled());
    chooseEmployee(kKrause);
    press(2);

    const QList<Booking> stored = bookings();
    ASSERT_EQ(stored.size(), 3);
    EXPECT_EQ(stored[0].moment, tv::fromDateAndTime(QDate(2026, 5, 4), QTime(13, 14, 15)));
    EXPECT_EQ(stored[1].moment, tv::fromDateAndTime(QDate(2026, 5, 4), QTime(13, 20, 59)));
    EXPECT_EQ(stored[2].moment, tv::fromDateAndTime(kDay, QTime(8, 0)));
    EXPECT_EQ(window->timeLine()->text(), QStringLiteral("02.03.2026 08:00"));
}

TEST_F(ManualBooking, AMomentOfZeroIsRefusedAndTheFormKept)
{
    struct Case { bool currentTime; QDateTime clock; };
    const Case cases[] = {
        {false, kOpened},     // the pickers at 30.12.1899 00:00
        {true, QDateTime()},  // a clock without a valid moment
    };
    // This date at midnight is the moment whose time value is 0. In the first round the clock is
    // valid, so the refusal can only come from the pickers.
    pick(QDate(1899, 12, 30), QTime(0, 0));
    for (const Case& c : cases) {
        t.msgs.clear();
        if (window->currentTimeBox()->isChecked() != c.currentTime)
            clickCurrentTime();
        now = c.clock;
        chooseEmployee(kWeber);
        typeOrder("A-1");
        // No wage type is chosen, yet kind 5 must report the wrong time and not the missing wage
        // type, so the moment is checked first. The eight presses need no new input because a
        // refusal keeps the form.
        for (int kind = 1; kind <= 8; ++kind)
            press(kind);
        EXPECT_EQ(t.msgs.errors(), QStringList(8, q("Falsche Zeitzeile!"))) << joined(t.msgs.texts());
        EXPECT_EQ(t.msgs.entries().size(), 8);
        EXPECT_EQ(window->employeeId(), kWeber);
        EXPECT_EQ(window->orderField()->text(), QStringLiteral("A-1"));
        EXPECT_TRUE(window->infoLine()->text().isEmpty());
    }
    EXPECT_TRUE(bookings().isEmpty());
}

// ---------------------------------------------------------------------------------------
// Without an employee

TEST_F(ManualBooking, WithoutEmployeeTheInfoLineSaysSoInRedAndNothingIsStored)
{
    // Without a wage type, kind 5 would stop with a warning and never reach the check for the
    // employee. One choice is enough, as it survives the resets.
    chooseWageType(kMontage);
    pick(kDay, QTime(9, 30));
    struct Case { int kind; const char* info; };
    const Case cases[] = {
        {1, "Ausweisnr. falsch  -  kommt"}, {2, "Ausweisnr. falsch  -  geht"},
        {3, "Ausweisnr. falsch  -  In Pause"}, {4, "Ausweisnr. falsch  -  Aus Pause"},
        {5, "Ausweisnr. falsch  -  Lohnart Beginn"}, {6, "Ausweisnr. falsch  -  Lohnart Ende"},
    };
    for (const Case& c : cases) {
        // Typed anew in each round, so that expectFormReset() has something to find cleared.
        typeOrder("A-1");
        press(c.kind);
        EXPECT_EQ(window->infoLine()->text(), q(c.info));
        EXPECT_EQ(infoColour(), QColor(Qt::red)) << c.kind;
        EXPECT_TRUE(window->timeLine()->text().isEmpty()) << c.kind;
        expectFormReset();
    }
    EXPECT_TRUE(bookings().isEmpty());
    EXPECT_TRUE(t.msgs.entries().isEmpty()) << joined(t.msgs.texts());
}

TEST_F(ManualBooking, AfterABookingTheNextPressNeedsTheEmployeeAgain)
{
    pick(kDay, QTime(7, 0));
    chooseEmployee(kWeber);
    EXPECT_EQ(window->badgeField()->text(), QStringLiteral("AB12"));
    press("&Kommen");
    ASSERT_EQ(bookings().size(), 1);
    EXPECT_EQ(window->timeLine()->text(), QStringLiteral("02.03.2026 07:00"));
    expectFormReset();

    // Only the moment is picked again. The employee was forgotten by the first booking, so this
    // press must not book a go for Weber.
    pick(kDay, QTime(16, 0));
    press("&Gehen");
    EXPECT_EQ(bookings().size(), 1);
    EXPECT_EQ(window->infoLine()->text(), QStringLiteral("Ausweisnr. falsch  -  geht"));
    EXPECT_EQ(infoColour(), QColor(Qt::red));
    // The red line also removes the 07:00 of the earlier booking, so an old time cannot stand
    // beside a refusal.
    EXPECT_TRUE(window->timeLine()->text().isEmpty());
    EXPECT_EQ(employeeValue(kWeber, "MA_STATUS"), 1);

    // Order bookings without employee are refused silently by the booking logic.
    typeOrder("A-1");
    press("Auftrag &Beginn");
    // The refused press before has emptied the field. With an empty order the end would raise a
    // warning, and the check for no messages at the end would fail.
    typeOrder("A-1");
    press("Auftrag &Ende");
    EXPECT_EQ(bookings().size(), 1);
    EXPECT_EQ(window->infoLine()->text(), QStringLiteral("Ausweisnr. falsch  -  geht"));
    expectFormReset();
    EXPECT_TRUE(t.msgs.entries().isEmpty()) << joined(t.msgs.texts());
}

// ---------------------------------------------------------------------------------------
// Wage type and order checks

TEST_F(ManualBooking, AWageTypeBeginNeedsAWageTypeTheEndDoesNot)
{
    pick(kDay, QTime(10, 0));
    chooseEmployee(kKrause);
    press("&Lohnart Beginn");
    EXPECT_EQ(t.msgs.texts(), QStringList{q("Bitte wählen Sie erst eine Lohnart ein!")});
    ASSERT_EQ(t.msgs.entries().size(), 1);
    EXPECT_EQ(t.msgs.entries().first().kind, MsgKind::Warning);
    EXPECT_TRUE(bookings().isEmpty());
    EXPECT_EQ(window->employeeId(), kKrause) << "the form is kept";
    EXPECT_EQ(window->badgeField()->text(), QStringLiteral("0815"));
    EXPECT_TRUE(window->infoLine()->text().isEmpty());

    t.msgs.clear();
    // Krause is still chosen after the warning, so adding the wage type is all the second attempt
    // needs.
    chooseWageType(kMontage);
    press("&Lohnart Beginn");
    chooseEmployee(kKrause);
    // The wage type outlives the booking, so it has to be taken back to show that the end is
    // stored without one.
    chooseWageType(0);
    press("Lohnart E&nde");
    EXPECT_TRUE(t.msgs.entries().isEmpty()) << joined(t.msgs.texts());
    const QList<Booking> stored = bookings();
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0].kind, 5);
    EXPECT_EQ(stored[0].wageType, kMontage);
    EXPECT_EQ(stored[1].kind, 6);
    EXPECT_EQ(stored[1].wageType, 0);
}

TEST_F(ManualBooking, AnOrderBeginNeedsAnOrderNumberAndKeepsTheForm)
{
    pick(kDay, QTime(11, 0));
    chooseEmployee(kWeber);
    // Blanks alone count as no order number, but the field must keep them just as typed.
    typeOrder("   ");
    press("Auftrag &Beginn");
    EXPECT_EQ(t.msgs.texts(), QStringList{QStringLiteral("Bitte geben Sie erst eine Auftragnummer ein!")});
    ASSERT_EQ(t.msgs.entries().size(), 1);
    EXPECT_EQ(t.msgs.entries().first().kind, MsgKind::Warning);
    EXPECT_TRUE(bookings().isEmpty());
    EXPECT_EQ(window->employeeId(), kWeber);
    EXPECT_EQ(window->badgeField()->text(), QStringLiteral("AB12"));
    EXPECT_EQ(window->orderField()->text(), QStringLiteral("   "));

    t.msgs.clear();
    typeOrder("A-9");
    press("Auftrag &Beginn");
    EXPECT_TRUE(t.msgs.entries().isEmpty()) << joined(t.msgs.texts());
    ASSERT_EQ(bookings().size(), 1);
    EXPECT_EQ(bookings().first().order, QStringLiteral("A-9"));
}

TEST_F(ManualBooking, AnOrderEndWithAnEmptyOrderIsRefusedByTheBookingLogic)
{
    pick(kDay, QTime(12, 0));
    chooseEmployee(kWeber);
    press("Auftrag &Ende");
    EXPECT_EQ(t.msgs.texts(), QStringList{QStringLiteral("Die Auftragnummer ist leer.")});
    ASSERT_EQ(t.msgs.entries().size(), 1);
    EXPECT_EQ(t.msgs.entries().first().kind, MsgKind::Warning);
    EXPECT_TRUE(bookings().isEmpty());
    // Unlike the order begin without a number, which keeps the form, this refusal clears it.
    expectFormReset();
}

TEST_F(ManualBooking, AnOrderNumberLongerThanItsColumnIsRefusedAndTheFormKept)
{
    pick(kDay, QTime(11, 30));
    chooseEmployee(kWeber);
    // Typing stops at the column's 20 characters.
    typeOrder("A-123456789012345678901234");
    // 26 characters are typed, and "A-" with 18 digits makes the 20 that fit.
    EXPECT_EQ(window->orderField()->text(), QStringLiteral("A-123456789012345678"));

    // A longer text that reached the field some other way is refused before storing.
    window->orderField()->setMaxLength(40);
    // "A-" and 19 digits, 21 characters: exactly one too many.
    const QString tooLong = QStringLiteral("A-1234567890123456789");
    window->orderField()->setText(tooLong);
    for (int kind : {7, 8}) {
        t.msgs.clear();
        press(kind);
        EXPECT_EQ(t.msgs.texts(), QStringList{q("Die Auftragnummer darf höchstens 20 Zeichen lang sein.")}) << kind;
        ASSERT_EQ(t.msgs.entries().size(), 1);
        EXPECT_EQ(t.msgs.entries().first().kind, MsgKind::Warning);
        EXPECT_TRUE(bookings().isEmpty()) << kind;
        EXPECT_EQ(window->employeeId(), kWeber) << "the form is kept";
        EXPECT_EQ(window->badgeField()->text(), QStringLiteral("AB12"));
        EXPECT_EQ(window->orderField()->text(), tooLong);
    }

    t.msgs.clear();
    // The boundary from the other side: exactly 20 characters must be stored unchanged.
    window->orderField()->setText(tooLong.left(20));
    press(7);
    EXPECT_TRUE(t.msgs.entries().isEmpty()) << joined(t.msgs.texts());
    ASSERT_EQ(bookings().size(), 1);
    EXPECT_EQ(bookings().first().order, tooLong.left(20));
    expectFormReset();
}

TEST_F(ManualBooking, ABookingTheDatabaseRefusesShowsNoSuccessAndKeepsTheForm)
{
    // The database refuses go bookings and order ends.
    ASSERT_TRUE(data().Sql.IBExec(QStringLiteral("ALTER TABLE ZEITBU ADD CONSTRAINT TEST_REFUSED CHECK (ZS_ART NOT IN (2, 8))"),
                                  true));
    pick(kDay, QTime(7, 0));
    chooseEmployee(kWeber);
    press("&Kommen");
    ASSERT_EQ(bookings().size(), 1);
    EXPECT_EQ(window->infoLine()->text(), QStringLiteral("Weber, Anna  -  kommt"));

    pick(kDay, QTime(16, 0));
    chooseEmployee(kWeber);
    typeOrder("A-1");
    press("&Gehen");
    ASSERT_EQ(t.msgs.errors().size(), 1) << joined(t.msgs.texts());
    // Only the start is compared, because the rest of the text comes from the database.
    EXPECT_TRUE(t.msgs.errors().first().startsWith(QStringLiteral("Fehler bei SQL Befehl Insert\n")));
    EXPECT_EQ(window->infoLine()->text(), QStringLiteral("Weber, Anna  -  kommt")) << "no success line for the go";
    EXPECT_EQ(window->timeLine()->text(), QStringLiteral("02.03.2026 07:00"));
    EXPECT_EQ(window->employeeId(), kWeber) << "the form is kept";
    EXPECT_EQ(window->badgeField()->text(), QStringLiteral("AB12"));
    EXPECT_EQ(window->orderField()->text(), QStringLiteral("A-1"));
    EXPECT_EQ(bookings().size(), 1);
    // The status stays at 1 from the come booking; a go that was not stored must not mark the
    // employee as gone.
    EXPECT_EQ(employeeValue(kWeber, "MA_STATUS"), 1);

    t.msgs.clear();
    // Employee and order are still in the form from the refused go, so the order end needs no new
    // input.
    press("Auftrag &Ende");
    ASSERT_EQ(t.msgs.errors().size(), 1) << joined(t.msgs.texts());
    EXPECT_EQ(window->employeeId(), kWeber);
    EXPECT_EQ(window->orderField()->text(), QStringLiteral("A-1"));
    EXPECT_EQ(bookings().size(), 1);
}

// ---------------------------------------------------------------------------------------
// Window

TEST_F(ManualBooking, ExecuteShowsTheWindowModallyAndClosingFreesIt)
{
    // Turns null by itself when the window is destroyed, which is how the test learns that closing
    // has freed it.
    QPointer<TFrmHandbuchung> shown;
    bool modal = false;
    // Execute() returns only once its window is closed, so the timer must be running before the
    // call and do the closing from within the modal event loop.
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [&] {
        // The fixture's own window is also a visible top-level window of this class, hence the
        // comparison with window.get().
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<TFrmHandbuchung*>(w); f && f != window.get() && f->isVisible()) {
                // Stopped before the close is triggered, so no further tick looks for the window
                // again. The return right after the trigger matters too: `f` may be deleted by
                // then and must not be touched.
                timer->stop();
                shown = f;
                modal = f->isModal();
                f->closeAction()->trigger();
                return;
            }
    });
    timer->start();
    TFrmHandbuchung::Execute(data(), nullptr);
    delete timer;
    EXPECT_TRUE(modal);
    EXPECT_TRUE(shown.isNull()) << "the window is freed on close";
    EXPECT_EQ(window->closeAction()->text(), q("Fenster schließen"));
}

TEST_F(ManualBooking, EscapeClosesTheWindow)
{
    // Held by a raw pointer because WA_DeleteOnClose lets the window delete itself; a unique_ptr
    // would delete it a second time.
    auto* form = new TFrmHandbuchung(data(), nullptr, [this] { return now; });
    form->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<TFrmHandbuchung> alive(form);
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    form->orderField()->setFocus();
    QTest::keyClicks(form->orderField(), QStringLiteral("A-1"));
    QTest::keyClick(form->orderField(), Qt::Key_Escape);
    QApplication::processEvents();
    // The deletion on close is deferred and may not have run yet, so a hidden window counts as
    // closed too. The delete after it clears up in that case and does nothing if the pointer is
    // already null.
    EXPECT_TRUE(alive.isNull() || !alive->isVisible());
    delete alive.data();
}

TEST_F(ManualBooking, ChoosingAnEmployeeClearsTheRedLine)
{
    pick(kDay, QTime(8, 0));
    // No employee is chosen, so this press produces the red line that the next choice has to
    // clear.
    press("&Kommen");
    ASSERT_EQ(infoColour(), QColor(Qt::red));
    ASSERT_FALSE(window->infoLine()->text().isEmpty());
    chooseEmployee(kKrause);
    EXPECT_TRUE(window->infoLine()->text().isEmpty()) << window->infoLine()->text().toStdString();

    // A success line stays until the next press.
    press("&Kommen");
    EXPECT_EQ(window->infoLine()->text(), QStringLiteral("Krause, Jonas  -  kommt"));
    chooseEmployee(kWeber);
    EXPECT_EQ(window->infoLine()->text(), QStringLiteral("Krause, Jonas  -  kommt"));
    // After the red line the next booking shows its own line in black.
    chooseEmployee(0);
    press("&Gehen");
    chooseEmployee(kWeber);
    press("&Kommen");
    EXPECT_EQ(window->infoLine()->text(), QStringLiteral("Weber, Anna  -  kommt"));
    EXPECT_EQ(infoColour(), QColor(Qt::black));
}

TEST_F(ManualBooking, EveryControlIsShownUncut)
{
    // The booking fills the information and time lines, and the choices after it fill the fields
    // it has reset, so the widths are checked with content in place.
    pick(kDay, QTime(7, 30));
    chooseEmployee(kWeber);
    press(1);
    chooseEmployee(kKrause);
    chooseWageType(kReinigung);
    typeOrder("A-4711");
    // Shrinks the window to the size its layout asks for; in a larger one a control that is too
    // narrow could go unnoticed.
    window->resize(window->sizeHint());
    QApplication::processEvents();
    for (int kind = 1; kind <= 8; ++kind) {
        QPushButton* b = window->kindButton(kind);
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->isVisible()) << kind;
        EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
    }
    for (QLabel* label : window->findChildren<QLabel*>()) {
        // Empty labels have nothing to cut off and are passed over.
        if (!label->text().isEmpty()) {
            EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
        }
    }
    EXPECT_GE(window->currentTimeBox()->width(), window->currentTimeBox()->sizeHint().width());
    EXPECT_GE(window->datePicker()->width(), window->datePicker()->sizeHint().width());
    EXPECT_GE(window->timePicker()->width(), window->timePicker()->sizeHint().width());
    // The longest information line fits the window's width.
    const QString longest = QStringLiteral("Ausweisnr. falsch  -  Lohnart Beginn");
    // Measured with the line's font, because the text shown at this point, "Weber, Anna  -
    // kommt", is shorter than the longest one.
    EXPECT_GE(window->infoLine()->width(), window->infoLine()->fontMetrics().horizontalAdvance(longest));
    // Saves a picture of the filled window only when the variable names a file; a normal run skips
    // it.
    if (const QByteArray path = qgetenv("TALLWERK_SCREENSHOT"); !path.isEmpty())
        window->grab().save(QFile::decodeName(path));
}

} // namespace

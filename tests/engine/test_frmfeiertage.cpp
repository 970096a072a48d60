// The holiday window driven as a clerk would: opening and the initialisation of a year,
// choosing another year, regenerating, closing days through the dialog, deleting, the
// flags in the list, the rights of the holiday area, the day's label and BASIS on close.

#include "widgets/datetimefield.h"
#include "engine/feiertag.h"
#include "engine/feiertagtabelle.h"
#include "engine/ui/frmfeiertage.h"
#include "database/userdata.h"
#include "tests/support/testdata.h"
#include "tests/support/whenshown.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using testing_support::whenShown;

using testing_support::TestData;

namespace {

// Decodes the literal as UTF-8, so names with umlauts or ß compare equal to what the window and
// the database hold.
QString q(const char* text) { return QString::fromUtf8(text); }
// Takes the message constants, which are char16_t strings. Several carry a %1 that the tests fill
// through arg() with the year, so the expected text is built from the same template as the
// window's.
QString msg(const char16_t* text) { return QString::fromUtf16(text); }
std::string joined(const QStringList& texts) { return texts.join(QLatin1Char('|')).toStdString(); }
QString dateText(const QDate& date) { return date.toString(QStringLiteral("dd.MM.yyyy")); }

// Read once at start-up, so all tests work with the same year. It has to stay above
// kStatutoryRows, because constants in one source file are initialised in the order they stand and
// the row count is computed from this year.
const int kThisYear = QDate::currentDate().year();
// The statutory rows a generated year holds.
const int kStatutoryRows = HolidayTableSize(kThisYear);
// The two colours the tests expect: red for an active holiday, in the calendar and on the day's
// label, and navy on the label for an inactive holiday or an ordinary day.
const QColor kRed(Qt::red);
const QColor kNavy(0, 0, 128);

// Takes its argument by value because remove() changes the string in place; the caller's text
// stays as it was.
QString withoutMnemonic(QString text) { return text.remove(QLatin1Char('&')); }

// Types the text key by key (also letters beyond ASCII).
void typeText(QWidget* widget, const QString& text)
{
    // Each character travels as the text of the key event while the key code stays
    // Qt::Key_unknown. A line edit inserts the event's text, so an umlaut needs no key code of its
    // own.
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

// A click on the box itself (the space beside a check box does not toggle it).
void click(QCheckBox* box)
{
    // The style knows how wide the box is drawn. With an indicator of 13 pixels the click lands at
    // x = 13 / 2 + 1 = 7, in the middle of the box, and at half the widget's height.
    const int indicator = box->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(indicator / 2 + 1, box->height() / 2));
}

// A click on the check box of a grid cell.
void clickCheck(QTableView* grid, const QModelIndex& index)
{
    // Scrolling comes first: visualRect() gives viewport coordinates, and for a row scrolled out
    // of sight they would lie outside the viewport, so the click would miss the cell.
    grid->scrollTo(index);
    QStyleOptionViewItem option;
    option.initFrom(grid->viewport());
    option.rect = grid->visualRect(index);
    // The style is asked for the check box's rectangle as the item view would ask when painting.
    // The option has to announce a check indicator, otherwise the style reserves no room for one
    // and the centre taken below would be meaningless.
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect check = grid->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, grid);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, check.center());
}

// Runs `act` on the dialog of type T as soon as it is shown (inside its own modal loop).
class FrmFeiertage : public ::testing::Test
{
protected:
    // Runs after the members are constructed, so the temporary directory already exists when its
    // path goes into the environment. Setting the variable before a test creates a window keeps
    // user settings out of the real profile; TearDown removes it again.
    void SetUp() override
    {
        qputenv("TALLWERK_USER_CONFIG", m_config.path().toLocal8Bit());
        admin.SetAdmin(true);
    }
    void TearDown() override { qunsetenv("TALLWERK_USER_CONFIG"); }

    // The window and the checks work on this same data object, so a test sees what the window has
    // written even before it is committed. Tests that want to prove a commit call RollbackWork()
    // first.
    TData& data() { return *t.data; }

    // The constructor already checks whether the year has holidays and may ask about it. A test
    // therefore generates the year, or sets the answer, before calling this. The returned window
    // is a local of the test and so is destroyed before the fixture's data.
    std::unique_ptr<TFrmFeiertage> open(const TUserData& user)
    {
        auto window = std::make_unique<TFrmFeiertage>(data(), user);
        window->show();
        return window;
    }
    std::unique_ptr<TFrmFeiertage> open() { return open(admin); }

    // ASSERT_TRUE needs a function returning void, and on failure it leaves just this helper, not
    // the calling test. State 0 is the first entry of the state box; it leaves Buß- und Bettag
    // inactive and Fronleichnam active, which later tests build on.
    void generate(int year, int state = 0) { ASSERT_TRUE(GenerateHolidayYear(data(), year, state)); }
    // Conditions are passed as alternating pieces, a column with its "=" followed by the value.
    // ART separates statutory rows from closing days, so a test can show that one kind changed
    // while the other kept its number.
    int count(int year, int art)
    {
        return data().Sql.Ibcount(QStringLiteral("FEIERTAG"), {QStringLiteral("JAHR="), year, QStringLiteral("ART="), art});
    }
    // Reads one integer column of the row with this FID. The tests count on 0 when there is no
    // such row, as after a closing day has been deleted.
    int read(int fid, const char* field)
    {
        return data().Sql.IB_Read(QStringLiteral("FEIERTAG"), q(field), {QStringLiteral("FID="), fid});
    }
    // Finds a row by year and name, with 0 meaning that there is none. Tests look rows up this way
    // again after regenerating, so they do not depend on a row keeping its FID.
    int fidOf(int year, const char* name)
    {
        return data().Sql.IB_Read(QStringLiteral("FEIERTAG"), QStringLiteral("FID"),
                                  {QStringLiteral("JAHR="), year, QStringLiteral("BEZ="), q(name)});
    }
    // The stored BASIS rows as (BID, ISTJAHR, BUNDESLAND, WOCHENTAG).
    QList<QVariantList> basis()
    {
        // The values are copied out before the select is closed, and the close runs whether or not
        // rows were found. toInt() turns each value into an int variant, matching the int literals
        // in the expected lists.
        QList<QVariantList> rows;
        if (data().Sql.IBSelect(QStringLiteral("SELECT BID, ISTJAHR, BUNDESLAND, WOCHENTAG FROM BASIS")) > 0)
            for (const QVariantList& row : data().Sql.Query().Rows())
                rows << QVariantList{row[0].toInt(), row[1].toInt(), row[2].toInt(), row[3].toInt()};
        data().Sql.IBCloseSelect();
        return rows;
    }
    // Clicks the row of the list whose BEZ is `name`; false when the list has none.
    static bool clickRow(TFrmFeiertage& window, const char* name)
    {
        // Goes through a real mouse click instead of setting the selection, so the window reacts
        // as it would for a clerk. The click falls in column 0, the name, which carries no flag,
        // so selecting a row changes nothing in it.
        const int row = window.model().findRow(QStringLiteral("BEZ"), q(name));
        if (row < 0)
            return false;
        const QModelIndex index = window.model().index(row, 0);
        window.grid()->scrollTo(index);
        QTest::mouseClick(window.grid()->viewport(), Qt::LeftButton, {}, window.grid()->visualRect(index).center());
        return true;
    }
    static int columnOf(const TFrmFeiertage& window, const char* field)
    {
        // Looks the column up by database field, so the tests hold no column numbers. An unknown
        // field gives -1, from which the model's index() makes an invalid index.
        for (int c = 0; c < window.model().columnCount(); ++c)
            if (window.model().fieldOf(c) == q(field))
                return c;
        return -1;
    }
    static QStringList items(const QComboBox* box)
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }

    // Members are destroyed in reverse order, so the directory declared first outlives the test
    // data.
    QTemporaryDir m_config;
    TestData t;
    TUserData admin;
};

// ---------------------------------------------------------------------------------------
// Opening

TEST_F(FrmFeiertage, TheWindowOffersItsChoicesAndShowsTheYearsRows)
{
    // With the rows already there, opening has nothing to ask; the last check of this test relies
    // on that.
    generate(kThisYear);
    auto window = open();
    EXPECT_EQ(window->windowTitle(), q("Betriebliche Schließ- und Feiertage"));
    EXPECT_EQ(window->objectName(), QStringLiteral("TFrmFeiertage"));
    EXPECT_EQ(window->behaviour().helpTopic(), QStringLiteral("Feiertage.htm"));
    QStringList years;
    // The box offers six years, from two back to three ahead: in 2024 that would be 2022 to 2027.
    for (int y = kThisYear - 2; y <= kThisYear + 3; ++y)
        years << QString::number(y);
    EXPECT_EQ(items(window->yearBox()), years);
    EXPECT_EQ(items(window->stateBox()), FederalStateNames());
    // Seventeen entries give the indices 0 to 16. The index itself is what BASIS stores as
    // BUNDESLAND, so the order of the names matters as much as their number.
    EXPECT_EQ(window->stateBox()->count(), 17);
    EXPECT_EQ(items(window->weekStartBox()),
              (QStringList{q("Sonntag"), q("Montag"), q("Dienstag"), q("Mittwoch"), q("Donnerstag"), q("Freitag"),
                           q("Samstag")}));
    QStringList months;
    for (int i = 0; i < window->monthList()->count(); ++i)
        months << window->monthList()->item(i)->text();
    EXPECT_EQ(months, (QStringList{q("Januar"), q("Februar"), q("März"), q("April"), q("Mai"), q("Juni"), q("Juli"),
                                   q("August"), q("September"), q("Oktober"), q("November"), q("Dezember")}));
    const struct { const char* name; const char* text; } tools[] = {
        {"actInsert", "Einen betrieblichen Schließtag einfügen"},
        {"actDelete", "Den ausgewählten Schließtag löschen"},
        {"actRecreate", "Feiertagstabelle neu initialisiert"},
        {"actPopupInsert", "Betrieblichen Schließtag einfügen"},
        {"actPopupDelete", "Ausgewählten Termin löschen"},
    };
    for (const auto& tool : tools) {
        ASSERT_NE(window->action(q(tool.name)), nullptr) << tool.name;
        EXPECT_EQ(window->action(q(tool.name))->toolTip(), q(tool.text));
    }
    // Compares the action pointers, so the menu has to hold these two actions in this order and
    // nothing else.
    EXPECT_EQ(window->popupMenu()->actions(),
              (QList<QAction*>{window->action(QStringLiteral("actPopupInsert")),
                               window->action(QStringLiteral("actPopupDelete"))}));
    QStringList headings;
    for (int c = 0; c < window->model().columnCount(); ++c)
        headings << window->model().headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headings, (QStringList{q("Feiertag"), q("Datum"), q("Aktiv"), q("Urlaub"), q("Kurzarb."), q("Unbezahlt")}));
    // An ASSERT, because the checks below read the last row by its number and make no sense with a
    // different row count.
    ASSERT_EQ(window->model().rowCount(), kStatutoryRows);
    // In date order: Neujahr first, 2. Weihnachtstag last.
    EXPECT_EQ(window->model().value(0, QStringLiteral("BEZ")).toString(), QStringLiteral("Neujahr"));
    EXPECT_EQ(window->model().value(kStatutoryRows - 1, QStringLiteral("BEZ")).toString(),
              QStringLiteral("2. Weihnachtstag"));
    EXPECT_TRUE(t.msgs.texts().isEmpty()) << joined(t.msgs.texts());
}

TEST_F(FrmFeiertage, AnEmptyYearAsksToInitialiseIt)
{
    struct Case { MsgButton answer; int rows; bool recreate; };
    const Case cases[] = {{MsgButton::Yes, kStatutoryRows, true}, {MsgButton::No, 0, false}};
    for (const Case& c : cases) {
        // Each case gets its own database, since answering Yes fills the year and the next case
        // would then find nothing to ask.
        TestData fresh;
        // The answer has to be set before the window is constructed, because the question comes
        // from the constructor. The window is not even shown here.
        fresh.msgs.answer(c.answer);
        TFrmFeiertage window(*fresh.data, admin);
        EXPECT_EQ(fresh.msgs.texts(), QStringList{msg(kMsgYearNotInitialised).arg(kThisYear)});
        ASSERT_EQ(fresh.msgs.entries().size(), 1);
        EXPECT_EQ(fresh.msgs.entries()[0].kind, MsgKind::Confirmation);
        EXPECT_EQ(fresh.data->Sql.Ibcount(QStringLiteral("FEIERTAG"), {QStringLiteral("JAHR="), kThisYear,
                                                                       QStringLiteral("ART="), 1}),
                  c.rows);
        EXPECT_EQ(window.model().rowCount(), c.rows);
        // Regenerating is offered when the year has rows. After a No the list is empty and the
        // action stays disabled, although the user is an administrator.
        EXPECT_EQ(window.action(QStringLiteral("actRecreate"))->isEnabled(), c.recreate);
    }
}

TEST_F(FrmFeiertage, OpeningShowsTheYearStateAndWeekStartOfBasis)
{
    struct Case { bool stored; int year; int state; int weekStart; int shownYear; int shownState; int shownWeekStart;
                  Qt::DayOfWeek firstDay; };
    const Case cases[] = {
        {false, 0, 0, 0, kThisYear, 0, 1, Qt::Monday},
        {true, kThisYear + 1, 12, 0, kThisYear + 1, 12, 0, Qt::Sunday},
        {true, kThisYear - 2, 16, 6, kThisYear - 2, 16, 6, Qt::Saturday},
        // A year the box does not offer shows the current year.
        {true, kThisYear - 10, 3, 2, kThisYear, 3, 2, Qt::Tuesday},
    };
    for (const Case& c : cases) {
        TestData fresh;
        // Generates the year that will be shown, not the one stored in BASIS. In the last case
        // these differ, and without rows for the current year the opening would raise the question
        // and break the check for no messages.
        GenerateHolidayYear(*fresh.data, c.shownYear, 0);
        if (c.stored) {
            fresh.data->Sql.IBInsert(QStringLiteral("BASIS"),
                                     {QStringLiteral("BID"), 1, QStringLiteral("ISTJAHR"), c.year,
                                      QStringLiteral("BUNDESLAND"), c.state, QStringLiteral("WOCHENTAG"), c.weekStart});
            fresh.data->CommitWork(true);
        }
        TFrmFeiertage window(*fresh.data, admin);
        EXPECT_EQ(window.year(), c.shownYear) << c.year;
        EXPECT_EQ(window.yearBox()->currentText(), QString::number(c.shownYear));
        EXPECT_EQ(window.stateBox()->currentIndex(), c.shownState);
        EXPECT_EQ(window.weekStartBox()->currentIndex(), c.shownWeekStart);
        // The box starts with Sunday at index 0, while Qt counts Monday as 1 up to Sunday as 7.
        // Indices 1 to 6 therefore equal Qt's numbers, such as 6 for Saturday, and 0 has to become
        // Qt::Sunday.
        EXPECT_EQ(window.calendar()->firstDayOfWeek(), c.firstDay);
        EXPECT_EQ(window.calendar()->yearShown(), c.shownYear);
        // The month comes from today's date even when BASIS brings up another year; calendar
        // months count from 1 and list rows from 0, hence the minus one in the next check.
        EXPECT_EQ(window.calendar()->monthShown(), QDate::currentDate().month());
        EXPECT_EQ(window.monthList()->currentRow(), QDate::currentDate().month() - 1);
        EXPECT_EQ(window.model().rowCount(), HolidayTableSize(c.shownYear));
        EXPECT_TRUE(fresh.msgs.texts().isEmpty()) << joined(fresh.msgs.texts());
    }
}

// ---------------------------------------------------------------------------------------
// Choosing year, month, week start and state

TEST_F(FrmFeiertage, ChoosingAYearSwitchesTheListAndRunsTheCheck)
{
    generate(kThisYear);
    auto window = open();
    ASSERT_EQ(window->model().rowCount(), kStatutoryRows);

    // Set before the key press, because changing the year runs the check at once and the question
    // is answered inside keyClick().
    t.msgs.answer(MsgButton::No);
    QTest::keyClick(window->yearBox(), Qt::Key_Down);
    EXPECT_EQ(window->year(), kThisYear + 1);
    EXPECT_EQ(t.msgs.texts(), QStringList{msg(kMsgYearNotInitialised).arg(kThisYear + 1)});
    EXPECT_EQ(window->model().rowCount(), 0);
    EXPECT_FALSE(window->action(QStringLiteral("actRecreate"))->isEnabled());
    EXPECT_EQ(window->calendar()->yearShown(), kThisYear + 1);
    // The calendar is confined to the year chosen, so a day of a year the list does not show
    // cannot be picked.
    EXPECT_EQ(window->calendar()->minimumDate(), QDate(kThisYear + 1, 1, 1));
    EXPECT_EQ(window->calendar()->maximumDate(), QDate(kThisYear + 1, 12, 31));

    // Drops the recorded question, so the next check sees just what going back raises. The current
    // year has its rows and must ask nothing.
    t.msgs.clear();
    QTest::keyClick(window->yearBox(), Qt::Key_Up);
    EXPECT_TRUE(t.msgs.texts().isEmpty()) << joined(t.msgs.texts());
    EXPECT_EQ(window->model().rowCount(), kStatutoryRows);
    EXPECT_TRUE(window->action(QStringLiteral("actRecreate"))->isEnabled());

    // The state chosen before the year is the one generated.
    window->stateBox()->setCurrentIndex(12);
    t.msgs.answer(MsgButton::Yes);
    // Jumps straight to the target by the year stored with the box's entry. Arrow keys would pass
    // through the next year, which was declined above and is still empty, and its question would
    // come up again.
    window->yearBox()->setCurrentIndex(window->yearBox()->findData(kThisYear + 2));
    EXPECT_EQ(count(kThisYear + 2, kArtGesetzlich), HolidayTableSize(kThisYear + 2));
    // Buß- und Bettag is active for state 12 but not for state 0, so a 1 here proves that the
    // state chosen in the box went into the generated rows.
    EXPECT_EQ(read(fidOf(kThisYear + 2, "Buß- und Bettag"), "AKTIV"), 1);
    EXPECT_EQ(window->model().rowCount(), HolidayTableSize(kThisYear + 2));
    EXPECT_TRUE(window->action(QStringLiteral("actRecreate"))->isEnabled());
}

TEST_F(FrmFeiertage, MonthAndWeekStartChangeOnlyTheDisplay)
{
    generate(kThisYear);
    auto window = open();
    // List rows count from 0 and calendar months from 1: row 7 is August, month 8. Paging on below
    // leads to month 9, which is row 8.
    window->monthList()->setCurrentRow(7);
    EXPECT_EQ(window->calendar()->monthShown(), 8);
    EXPECT_EQ(window->calendar()->yearShown(), kThisYear);
    window->weekStartBox()->setCurrentIndex(0);
    EXPECT_EQ(window->calendar()->firstDayOfWeek(), Qt::Sunday);
    window->weekStartBox()->setCurrentIndex(3);
    EXPECT_EQ(window->calendar()->firstDayOfWeek(), Qt::Wednesday);
    // Paging in the calendar keeps the month list in step.
    window->calendar()->showNextMonth();
    EXPECT_EQ(window->monthList()->currentRow(), 8);
    EXPECT_EQ(window->model().rowCount(), kStatutoryRows);
    EXPECT_TRUE(t.msgs.texts().isEmpty()) << joined(t.msgs.texts());
}

TEST_F(FrmFeiertage, TheDisplayMarksTheHolidaysOfTheStateShown)
{
    generate(kThisYear);
    auto window = open();
    // Both days move with Easter. In 2024 Easter Sunday was 31 March, which puts Fronleichnam on
    // 30 May and Karfreitag on 29 March.
    const QDate corpusChristi = EasterSunday(kThisYear).addDays(60);
    const QDate goodFriday = EasterSunday(kThisYear).addDays(-2);
    const QDate womensDay(kThisYear, 3, 8), childrensDay(kThisYear, 9, 20);
    // dateTextFormat() returns the format set for that single date. The red QCalendarWidget gives
    // weekends belongs to the weekday formats, so a holiday falling on a Sunday is not taken as
    // marked by accident.
    const auto marked = [&](const QDate& day) {
        return window->calendar()->dateTextFormat(day).foreground().color() == kRed;
    };
    struct Case { int state; bool corpusChristiMarked, womensDayMarked, childrensDayMarked; };
    const Case cases[] = {
        {2, false, true, false},   // Berlin
        {1, true, false, false},   // Bayern
        {15, true, false, true},   // Thüringen
        {16, false, false, false},
    };
    // The states are chosen one after another in the same window, so marks left over from the
    // state before would show up: Fronleichnam is marked for 1 and 15 and must be plain again for
    // 16. Karfreitag stays red throughout.
    for (const Case& c : cases) {
        window->stateBox()->setCurrentIndex(c.state);
        EXPECT_EQ(marked(corpusChristi), c.corpusChristiMarked) << c.state;
        EXPECT_EQ(marked(womensDay), c.womensDayMarked) << c.state;
        EXPECT_EQ(marked(childrensDay), c.childrensDayMarked) << c.state;
        EXPECT_EQ(window->calendar()->dateTextFormat(goodFriday).foreground().color(), kRed);
    }
    // Choosing a state changes only the display: the stored year stays as generated.
    EXPECT_EQ(read(fidOf(kThisYear, "Fronleichnam"), "AKTIV"), 1);
}

// ---------------------------------------------------------------------------------------
// Regenerating

TEST_F(FrmFeiertage, RecreateAsksAndKeepsClosingDays)
{
    generate(kThisYear);
    const int closing = InsertClosingDay(data(), QStringLiteral("Betriebsausflug"), QDate(kThisYear, 6, 12), true,
                                         false, false, false);
    ASSERT_GT(closing, 0);
    const int newYear = fidOf(kThisYear, "Neujahr");
    auto window = open();
    // Switches Neujahr off by hand. Regenerating sets it back to active, so this one flag tells
    // whether the year was really written anew, which the row counts alone could not show.
    const QModelIndex active = window->model().index(window->model().findRow(QStringLiteral("FID"), newYear),
                                                     columnOf(*window, "AKTIV"));
    clickCheck(window->grid(), active);
    ASSERT_EQ(read(newYear, "AKTIV"), 0);

    struct Case { MsgButton answer; bool regenerated; };
    // No comes first because it leaves the hand-made change in place for the Yes pass to
    // overwrite. The question is the same both times.
    for (const Case& c : {Case{MsgButton::No, false}, Case{MsgButton::Yes, true}}) {
        t.msgs.clear();
        t.msgs.answer(c.answer);
        window->action(QStringLiteral("actRecreate"))->trigger();
        EXPECT_EQ(t.msgs.texts(), QStringList{msg(kMsgYearInitialised).arg(kThisYear)});
        EXPECT_EQ(count(kThisYear, kArtGesetzlich), kStatutoryRows);
        EXPECT_EQ(count(kThisYear, kArtSchliesstag), 1);
        EXPECT_EQ(read(closing, "ART"), kArtSchliesstag);
        EXPECT_EQ(read(fidOf(kThisYear, "Neujahr"), "AKTIV"), c.regenerated ? 1 : 0);
        // The extra row is the closing day, which has to survive regenerating.
        EXPECT_EQ(window->model().rowCount(), kStatutoryRows + 1);
    }
}

TEST_F(FrmFeiertage, RecreateUsesTheStateOfTheLastYearChoice)
{
    generate(kThisYear, 0);
    auto window = open();
    // Choosing a state does not yet affect regenerating. The window still works with state 0,
    // taken over when it opened, so Buß- und Bettag stays inactive.
    window->stateBox()->setCurrentIndex(12);
    t.msgs.answer(MsgButton::Yes);
    window->action(QStringLiteral("actRecreate"))->trigger();
    EXPECT_EQ(read(fidOf(kThisYear, "Buß- und Bettag"), "AKTIV"), 0);
    // Choosing the year again takes the state shown.
    QTest::keyClick(window->yearBox(), Qt::Key_Down);
    QTest::keyClick(window->yearBox(), Qt::Key_Up);
    t.msgs.clear();
    t.msgs.answer(MsgButton::Yes);
    window->action(QStringLiteral("actRecreate"))->trigger();
    EXPECT_EQ(read(fidOf(kThisYear, "Buß- und Bettag"), "AKTIV"), 1);
}

// ---------------------------------------------------------------------------------------
// Closing days

TEST_F(FrmFeiertage, TheDialogStoresAClosingDay)
{
    // The expected flags after the clicks. A click toggles, and the dialog opens with just the
    // active box ticked, so for Inventur the click on it stores 0, while the clicks on vacation
    // and unpaid store 1.
    struct Flags { bool active, vacation, shortTime, unpaid; };
    struct Entry { const char* name; bool accept; bool clickActive, clickVacation, clickShortTime, clickUnpaid;
                   Flags stored; };
    const Entry entries[] = {
        {"Betriebsferien", true, false, false, false, false, {true, false, false, false}},
        {"Inventur", true, true, true, false, true, {false, true, false, true}},
        {"Brückentag", true, false, false, true, false, {true, false, true, false}},
        {"Verworfen", false, false, true, true, true, {}},
    };
    generate(kThisYear);
    auto window = open();
    int closingDays = 0;
    for (const Entry& e : entries) {
        // The day selected in the calendar has to be the one the dialog opens with. It differs
        // from the day stored later, so the two cannot be confused.
        const QDate preset(kThisYear, 12, 23);
        window->calendar()->setSelectedDate(preset);
        // Counts on from 27 December, giving the 27th, 28th and 29th for the stored entries. The
        // days lie after 2. Weihnachtstag, so each new row has its date to itself and the label
        // can name it.
        const QDate day(kThisYear, 12, 27 + closingDays);
        QString caption;
        QDate shownDate;
        // Both start with the opposite of what is expected, so the checks fail if the dialog does
        // not appear and the function below is not run.
        bool activeTicked = false, othersTicked = true;
        // Has to be registered before the action is triggered: trigger() returns only after the
        // modal dialog has closed. The captured locals are still alive then, as the function runs
        // inside that call.
        whenShown<TDlgSchliesstag>([&](TDlgSchliesstag* d) {
            caption = d->windowTitle();
            shownDate = d->dateEdit()->date();
            activeTicked = d->activeBox()->isChecked();
            othersTicked = d->vacationBox()->isChecked() || d->shortTimeBox()->isChecked() || d->unpaidBox()->isChecked();
            typeText(d->nameEdit(), q(e.name));
            d->dateEdit()->setDate(day);
            if (e.clickActive) click(d->activeBox());
            if (e.clickVacation) click(d->vacationBox());
            if (e.clickShortTime) click(d->shortTimeBox());
            if (e.clickUnpaid) click(d->unpaidBox());
            click(e.accept ? d->okButton() : d->cancelButton());
        });
        window->action(QStringLiteral("actInsert"))->trigger();
        EXPECT_EQ(caption, q("Einfügen Schließtag"));
        EXPECT_EQ(shownDate, preset);
        EXPECT_TRUE(activeTicked);
        EXPECT_FALSE(othersTicked);
        const int fid = fidOf(kThisYear, e.name);
        if (!e.accept) {
            // Cancel discards the entry although its name, date and three flags were filled in.
            EXPECT_EQ(fid, 0);
            EXPECT_EQ(count(kThisYear, kArtSchliesstag), closingDays);
            continue;
        }
        ++closingDays;
        ASSERT_GT(fid, 0) << e.name;
        EXPECT_EQ(read(fid, "ART"), kArtSchliesstag);
        EXPECT_EQ(read(fid, "JAHR"), kThisYear);
        EXPECT_EQ(data().Sql.Reads(QStringLiteral("FEIERTAG"), QStringLiteral("DATUM"), {QStringLiteral("FID="), fid}),
                  dateText(day));
        EXPECT_EQ(read(fid, "AKTIV"), e.stored.active ? 1 : 0) << e.name;
        EXPECT_EQ(read(fid, "URLAUB"), e.stored.vacation ? 1 : 0) << e.name;
        EXPECT_EQ(read(fid, "KURZARB"), e.stored.shortTime ? 1 : 0) << e.name;
        EXPECT_EQ(read(fid, "UNBEZ"), e.stored.unpaid ? 1 : 0) << e.name;
        // The list shows the new row, selected, and the calendar its day.
        EXPECT_EQ(window->model().rowCount(), kStatutoryRows + closingDays);
        EXPECT_EQ(window->selectedKey(), fid);
        EXPECT_EQ(window->calendar()->selectedDate(), day);
        EXPECT_EQ(window->holidayLabel()->text(), q(e.name));
    }
    EXPECT_TRUE(t.msgs.texts().isEmpty()) << joined(t.msgs.texts());
}

TEST_F(FrmFeiertage, TheDialogLabelsItsFields)
{
    // Built directly and opened with show(), so no modal loop runs and the fields can be examined
    // in the test itself.
    TDlgSchliesstag dialog(data(), QDate(2024, 3, 5));
    dialog.show();
    EXPECT_EQ(dialog.objectName(), QStringLiteral("TDlgSchliesstag"));
    EXPECT_TRUE(dialog.dateEdit()->calendarPopup());
    EXPECT_EQ(dialog.dateEdit()->date(), QDate(2024, 3, 5));
    EXPECT_EQ(dialog.nameEdit()->maxLength(), kHolidayNameLength);
    QStringList labels;
    // Labels are compared without the & of their keyboard shortcut. The checks ask whether a text
    // is among them, so further labels in the dialog do no harm.
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        labels << withoutMnemonic(label->text());
    EXPECT_TRUE(labels.contains(QStringLiteral("Bezeichnung"))) << joined(labels);
    EXPECT_TRUE(labels.contains(QStringLiteral("Datum"))) << joined(labels);
    EXPECT_EQ((QStringList{withoutMnemonic(dialog.activeBox()->text()), withoutMnemonic(dialog.vacationBox()->text()),
                           withoutMnemonic(dialog.shortTimeBox()->text()), withoutMnemonic(dialog.unpaidBox()->text())}),
              (QStringList{q("Aktiv"), q("Urlaub"), q("Kurzarbeit"), q("Unbezahlt")}));
}

TEST_F(FrmFeiertage, DeletingAStatutoryHolidayOnlyWarns)
{
    generate(kThisYear);
    auto window = open();
    ASSERT_TRUE(clickRow(*window, "Ostermontag"));
    window->action(QStringLiteral("actDelete"))->trigger();
    // An ASSERT, because the next two lines read the first entry. Just one message of kind warning
    // means that the user was not asked for a confirmation.
    ASSERT_EQ(t.msgs.entries().size(), 1);
    EXPECT_EQ(t.msgs.entries()[0].kind, MsgKind::Warning);
    EXPECT_EQ(t.msgs.entries()[0].text, msg(kMsgStatutoryNotDeletable));
    EXPECT_EQ(count(kThisYear, kArtGesetzlich), kStatutoryRows);
    EXPECT_GT(fidOf(kThisYear, "Ostermontag"), 0);
    EXPECT_EQ(window->model().rowCount(), kStatutoryRows);
}

TEST_F(FrmFeiertage, DeletingAClosingDayNeedsJa)
{
    generate(kThisYear);
    const QDate day(kThisYear, 8, 14);
    const int closing = InsertClosingDay(data(), QStringLiteral("Betriebsferien"), day, true, true, false, false);
    ASSERT_GT(closing, 0);
    auto window = open();
    struct Case { MsgButton answer; int left; };
    // No comes first, so the row is still there for the Yes pass. The row is clicked again in each
    // pass, so deleting does not depend on what the selection was after the first answer.
    for (const Case& c : {Case{MsgButton::No, 1}, Case{MsgButton::Yes, 0}}) {
        t.msgs.clear();
        t.msgs.answer(c.answer);
        ASSERT_TRUE(clickRow(*window, "Betriebsferien"));
        window->action(QStringLiteral("actDelete"))->trigger();
        // The question names the entry and its date, with carriage returns as line breaks and two
        // blanks between name and date.
        EXPECT_EQ(t.msgs.texts(), QStringList{q("Soll der Eintrag\rBetriebsferien  %1\rjetzt gelöscht werden ?")
                                                  .arg(dateText(day))});
        EXPECT_EQ(count(kThisYear, kArtSchliesstag), c.left);
        EXPECT_EQ(count(kThisYear, kArtGesetzlich), kStatutoryRows);
        EXPECT_EQ(window->model().rowCount(), kStatutoryRows + c.left);
    }
    EXPECT_EQ(read(closing, "FID"), 0);
}

TEST_F(FrmFeiertage, ThePopupOnListAndCalendarOffersInsertAndDelete)
{
    generate(kThisYear);
    auto window = open();
    // QCalendarWidget draws its days in an inner table view, whose viewport receives the mouse
    // events, so the request for the menu has to be sent there and not to the calendar.
    QTableView* calendarView = window->calendar()->findChild<QTableView*>();
    ASSERT_NE(calendarView, nullptr);
    for (QWidget* target : {window->grid()->viewport(), calendarView->viewport()}) {
        const QPoint at(target->width() / 2, target->height() / 3);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
        // sendEvent() delivers at once and returns when the handler is done. The menu must open
        // without blocking, otherwise the test would hang here until someone closed it.
        QApplication::sendEvent(target, &event);
        EXPECT_TRUE(window->popupMenu()->isVisible());
        // Hidden again so that the second pass proves the calendar opens the menu itself.
        window->popupMenu()->hide();
    }
    // The pop-up's delete is the tool bar's: a statutory holiday is kept.
    ASSERT_TRUE(clickRow(*window, "Neujahr"));
    window->action(QStringLiteral("actPopupDelete"))->trigger();
    EXPECT_EQ(t.msgs.texts(), QStringList{msg(kMsgStatutoryNotDeletable)});
    EXPECT_EQ(count(kThisYear, kArtGesetzlich), kStatutoryRows);
}

// ---------------------------------------------------------------------------------------
// The list

TEST_F(FrmFeiertage, TogglingAFlagInTheListWritesOneOrZero)
{
    generate(kThisYear);
    auto window = open();
    const int fid = fidOf(kThisYear, "Pfingstmontag");
    const int row = window->model().findRow(QStringLiteral("FID"), fid);
    ASSERT_GE(row, 0);
    struct Case { const char* field; int before; };
    const Case cases[] = {{"AKTIV", 1}, {"URLAUB", 0}, {"KURZARB", 0}, {"UNBEZ", 0}};
    for (const Case& c : cases) {
        const QModelIndex cell = window->model().index(row, columnOf(*window, c.field));
        ASSERT_TRUE(cell.isValid()) << c.field;
        // Checks the flag as the list shows it, where Qt::Checked is 2, while the database holds 1
        // or 0.
        EXPECT_EQ(cell.data(Qt::CheckStateRole).toInt(), c.before ? Qt::Checked : Qt::Unchecked) << c.field;
        clickCheck(window->grid(), cell);
        // The expected value is the opposite of the start value: AKTIV goes from 1 to 0, the
        // others from 0 to 1. The second click has to bring both the row and the box back.
        EXPECT_EQ(read(fid, c.field), 1 - c.before) << c.field;
        EXPECT_EQ(cell.data(Qt::CheckStateRole).toInt(), c.before ? Qt::Unchecked : Qt::Checked) << c.field;
        clickCheck(window->grid(), cell);
        EXPECT_EQ(read(fid, c.field), c.before) << c.field;
    }
    // Closing commits the change: a rollback afterwards keeps it. Other rows are untouched.
    clickCheck(window->grid(), window->model().index(row, columnOf(*window, "URLAUB")));
    window->close();
    data().RollbackWork();
    EXPECT_EQ(read(fid, "URLAUB"), 1);
    EXPECT_EQ(read(fidOf(kThisYear, "Ostermontag"), "URLAUB"), 0);
    EXPECT_TRUE(t.msgs.texts().isEmpty()) << joined(t.msgs.texts());
}

TEST_F(FrmFeiertage, StatutoryRowsLieOnTheToolTipColour)
{
    generate(kThisYear);
    ASSERT_GT(InsertClosingDay(data(), QStringLiteral("Inventur"), QDate(kThisYear, 1, 2), true, false, false, false), 0);
    auto window = open();
    const QPalette palette = QGuiApplication::palette();
    // A precondition for the rest: if the palette gave both roles the same colour, the comparison
    // below could not tell a statutory row from a closing day.
    ASSERT_NE(palette.color(QPalette::ToolTipBase), palette.color(QPalette::Base));
    struct Case { const char* name; QPalette::ColorRole role; };
    for (const Case& c : {Case{"Neujahr", QPalette::ToolTipBase}, Case{"Inventur", QPalette::Base}}) {
        const int row = window->model().findRow(QStringLiteral("BEZ"), q(c.name));
        ASSERT_GE(row, 0) << c.name;
        for (int column = 0; column < window->model().columnCount(); ++column)
            EXPECT_EQ(window->model().index(row, column).data(Qt::BackgroundRole).value<QBrush>().color(),
                      palette.color(c.role))
                << c.name << " column " << column;
    }
}

// ---------------------------------------------------------------------------------------
// Rights of area 9

TEST_F(FrmFeiertage, EachControlFollowsTheRightsOfTheHolidayArea)
{
    generate(kThisYear);
    struct Case { int bits; bool insert, remove, change; };
    // The bits as the cases show them: 2 allows inserting, 4 deleting and 8 changing, with 1 set
    // throughout. For example 1 | 4 | 8 = 13 allows deleting and changing but not inserting.
    const Case cases[] = {
        {15, true, true, true}, {1, false, false, false}, {1 | 2, true, false, false},
        {1 | 4, false, true, false}, {1 | 8, false, false, true}, {1 | 4 | 8, false, true, true},
    };
    const int fid = fidOf(kThisYear, "Karfreitag");
    for (const Case& c : cases) {
        TUserData user;
        user.SetRights(TFrmFeiertage::kRightsArea, c.bits);
        // Another area's rights do not count.
        user.SetRights(TFrmFeiertage::kRightsArea + 1, 15);
        auto window = open(user);
        EXPECT_EQ(window->action(QStringLiteral("actInsert"))->isEnabled(), c.insert) << c.bits;
        EXPECT_EQ(window->action(QStringLiteral("actPopupInsert"))->isEnabled(), c.insert) << c.bits;
        EXPECT_EQ(window->action(QStringLiteral("actDelete"))->isEnabled(), c.remove) << c.bits;
        EXPECT_EQ(window->action(QStringLiteral("actPopupDelete"))->isEnabled(), c.remove) << c.bits;
        EXPECT_EQ(window->action(QStringLiteral("actRecreate"))->isEnabled(), c.change) << c.bits;
        EXPECT_TRUE(window->action(QStringLiteral("actClose"))->isEnabled());
        // Read afresh for each case, since they share one database and each permitted click flips
        // the flag: 15 sets it to 1, 9 back to 0 and 13 to 1 again.
        const int before = read(fid, "URLAUB");
        const QModelIndex cell = window->model().index(window->model().findRow(QStringLiteral("FID"), fid),
                                                       columnOf(*window, "URLAUB"));
        clickCheck(window->grid(), cell);
        EXPECT_EQ(read(fid, "URLAUB") != before, c.change) << c.bits;
        // Disabled actions do nothing even when called.
        window->action(QStringLiteral("actRecreate"))->trigger();
        ASSERT_TRUE(clickRow(*window, "Karfreitag"));
        // Calls the method directly, past the disabled action, so the method itself has to check
        // the right.
        window->DeleteSelected();
        // Silence is expected just for the cases with neither right, 1 and 3. With the right to
        // change, regenerating asks its question, and with the right to delete, the statutory
        // Karfreitag brings the warning.
        if (!c.remove && !c.change) {
            EXPECT_TRUE(t.msgs.texts().isEmpty()) << c.bits << joined(t.msgs.texts());
        }
        t.msgs.clear();
        window->close();
    }
}

// ---------------------------------------------------------------------------------------
// The day's label

TEST_F(FrmFeiertage, TheLabelNamesTheSelectedDaysHolidayInRedOrNavy)
{
    generate(kThisYear, 12);   // Sachsen: Heilige 3 Könige is listed but inactive
    // Pfingstmontag is 50 days after Easter Sunday: from 31 March 2024 that is 20 May.
    const QDate whitMonday = EasterSunday(kThisYear).addDays(50);
    struct Case { QDate day; QString text; QColor colour; bool rowSelected; };
    // Active holidays are red, a listed but inactive one is navy, and a day without a holiday
    // shows its German long date, such as "Dienstag, 12. März 2024". 12 March lies before the
    // earliest possible Karfreitag, 20 March, so no Easter holiday can fall on it.
    const Case cases[] = {
        {QDate(kThisYear, 12, 25), q("1. Weihnachtstag"), kRed, true},
        {whitMonday, q("Pfingstmontag"), kRed, true},
        {QDate(kThisYear, 1, 6), q("Heilige 3 Könige"), kNavy, true},
        {QDate(kThisYear, 3, 12),
         QLocale(QLocale::German, QLocale::Germany).toString(QDate(kThisYear, 3, 12), QStringLiteral("dddd, d. MMMM yyyy")),
         kNavy, false},
    };
    auto window = open();
    for (const Case& c : cases) {
        window->calendar()->setSelectedDate(c.day);
        EXPECT_EQ(window->holidayLabel()->text(), c.text) << dateText(c.day).toStdString();
        EXPECT_EQ(window->holidayLabel()->palette().color(QPalette::WindowText), c.colour) << dateText(c.day).toStdString();
        // A key of 0 means that no row is selected. The day without a holiday stands last, so a
        // row still selected from the day before it would be noticed.
        EXPECT_EQ(window->selectedKey() != 0, c.rowSelected);
        EXPECT_EQ(window->monthList()->currentRow(), c.day.month() - 1);
    }
    // A click on a row shows its day.
    ASSERT_TRUE(clickRow(*window, "Tag der deutschen Einheit"));
    EXPECT_EQ(window->calendar()->selectedDate(), QDate(kThisYear, 10, 3));
    EXPECT_EQ(window->holidayLabel()->text(), q("Tag der deutschen Einheit"));
    EXPECT_EQ(window->holidayLabel()->palette().color(QPalette::WindowText), kRed);
    // Switching the day inactive in the list turns the label navy.
    clickCheck(window->grid(), window->model().index(window->grid()->currentIndex().row(), columnOf(*window, "AKTIV")));
    EXPECT_EQ(window->holidayLabel()->palette().color(QPalette::WindowText), kNavy);
}

// ---------------------------------------------------------------------------------------
// Closing

TEST_F(FrmFeiertage, ClosingInsertsBasisThenUpdatesIt)
{
    generate(kThisYear);
    // The next year is generated too, so that moving between the two years asks nothing and the
    // final check for no messages can hold.
    generate(kThisYear + 1);
    ASSERT_TRUE(basis().isEmpty());
    {
        auto window = open();
        window->stateBox()->setCurrentIndex(12);
        window->weekStartBox()->setCurrentIndex(0);
        QTest::keyClick(window->yearBox(), Qt::Key_Down);
        window->close();
    }
    data().RollbackWork();   // closing committed
    EXPECT_EQ(basis(), (QList<QVariantList>{{1, kThisYear + 1, 12, 0}}));
    {
        auto window = open();
        // The second window starts from the year the first one stored, so the Up key below leads
        // back to the current year.
        EXPECT_EQ(window->year(), kThisYear + 1);
        window->stateBox()->setCurrentIndex(16);
        window->weekStartBox()->setCurrentIndex(6);
        QTest::keyClick(window->yearBox(), Qt::Key_Up);
        window->close();
    }
    data().RollbackWork();
    // Still one row with BID 1, now with the new values: the second close updated the row instead
    // of adding another.
    EXPECT_EQ(basis(), (QList<QVariantList>{{1, kThisYear, 16, 6}}));
    EXPECT_TRUE(t.msgs.texts().isEmpty()) << joined(t.msgs.texts());
}

TEST_F(FrmFeiertage, GeneratingAYearKeepsItsStateForTheEvaluationAtOnce)
{
    generate(kThisYear);
    auto window = open();
    // The state has to be chosen before the year, because the year change generates at once with
    // the state shown at that moment.
    window->stateBox()->setCurrentIndex(12);
    t.msgs.answer(MsgButton::Yes);
    QTest::keyClick(window->yearBox(), Qt::Key_Down);   // not initialised: generated for Sachsen
    ASSERT_EQ(count(kThisYear + 1, 1), HolidayTableSize(kThisYear + 1));
    data().RollbackWork();   // generating committed
    // The window is still open, so this row was written by generating and not by closing. The 1 at
    // the end is Monday, the week start shown while BASIS was empty.
    EXPECT_EQ(basis(), (QList<QVariantList>{{1, kThisYear + 1, 12, 1}}));

    // An evaluation meeting a year without holidays generates it for that state.
    t.msgs.clear();
    TFeiertag holidays(data());
    // This year has no rows, so loading it generates them for state 12, read from the row written
    // above, and reports year and state in a message. Afterwards the year no longer counts as one
    // without holidays.
    holidays.LoadYear(kThisYear + 2);
    EXPECT_EQ(t.msgs.texts(), QStringList{HolidaysGeneratedText(kThisYear + 2, 12)});
    EXPECT_EQ(count(kThisYear + 2, 1), HolidayTableSize(kThisYear + 2));
    EXPECT_TRUE(holidays.YearsWithoutHolidays().isEmpty());
}

} // namespace

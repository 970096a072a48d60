// The year planner: every day of a year in the column of its weekday, days found again
// under the mouse, a range selected by mouse and keyboard inside the shown year, colours,
// hints and days off as painted and told, and the year changed by its arrows.

#include "widgets/yearplanner.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Drives a year planner widget with mouse and key events and checks its selection, its marks and
// the pixels it paints. Dates are turned into positions by the planner's own dayRect, which the
// first test checks against dateAt for whole years; the mouse and picture tests rely on that
// mapping. Selection and marks are held inside the shown year, so a test has to set the year
// before the dates it uses.
class Planner : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The cells get their place from the widget's size, so it is resized before a test asks
        // for a rectangle. The fixed year keeps the expected weekdays independent of the current
        // date.
        planner.resize(planner.sizeHint());
        planner.setYear(2025);
    }

    void click(const QDate& date, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(&planner, Qt::LeftButton, modifiers, planner.dayRect(date).center());
    }

    void drag(const QDate& from, const QDate& to)
    {
        QTest::mousePress(&planner, Qt::LeftButton, Qt::NoModifier, planner.dayRect(from).center());
        // The move is built by hand to carry the left button as held: a move has no button of its
        // own, and the set of held buttons is what marks it as a drag.
        QMouseEvent move(QEvent::MouseMove, planner.dayRect(to).center(), planner.mapToGlobal(planner.dayRect(to).center()),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&planner, &move);
        QTest::mouseRelease(&planner, Qt::LeftButton, Qt::NoModifier, planner.dayRect(to).center());
    }

    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(&planner, static_cast<Qt::Key>(key), modifiers);
    }

    std::pair<QDate, QDate> selection() const { return {planner.selectionFirst(), planner.selectionLast()}; }

    // Renders into an image of the widget's current size, so after a resize a new picture has to
    // be taken.
    QImage picture()
    {
        QImage image(planner.size(), QImage::Format_RGB32);
        planner.render(&image);
        return image;
    }

    TYearPlanner planner;
};

TEST_F(Planner, EveryDayOfAYearStandsInItsWeekdayColumnAndIsFoundUnderTheMouse)
{
    // 2023 begins on a Sunday (its 31 January needs the last column), 2024 is a leap year.
    for (int year : {2023, 2024, 2025, 2026}) {
        SCOPED_TRACE(year);
        planner.setYear(year);
        // Collects the position of each cell. Two days drawn in one place would make the set
        // smaller than the number of days in the year.
        QSet<QPair<int, int>> cells;
        QHash<int, int> columnsOfWeekday;
        for (QDate d(year, 1, 1); d.year() == year; d = d.addDays(1)) {
            const QRect cell = planner.dayRect(d);
            ASSERT_TRUE(planner.rect().contains(cell)) << d.toString(Qt::ISODate).toStdString();
            EXPECT_EQ(planner.dateAt(cell.center()), d);
            cells.insert({cell.x(), cell.y()});
            // Counts the column from 1 January and adds that day's weekday offset; this needs
            // cells of equal width. In 2025, 1 January is a Wednesday, offset 2. The 31st lies 30
            // cells further right, column 32, and 32 % 7 = 4 is Friday.
            const int column = (cell.x() - planner.dayRect(QDate(year, 1, 1)).x()) / cell.width()
                               + QDate(year, 1, 1).dayOfWeek() - 1;
            EXPECT_EQ(column % 7, d.dayOfWeek() - 1) << d.toString(Qt::ISODate).toStdString();
        }
        EXPECT_EQ(cells.size(), QDate(year, 1, 1).daysInYear());
    }
    // The slots before the first and after the last day of a month hold no day.
    planner.setYear(2025);
    // One cell to the left of Wednesday the 1st is the empty Tuesday slot, and one to the right of
    // Friday the 31st is the empty Saturday slot.
    const QRect wednesday1st = planner.dayRect(QDate(2025, 1, 1));
    EXPECT_FALSE(planner.dateAt(wednesday1st.center() - QPoint(wednesday1st.width(), 0)).isValid());
    const QRect friday31st = planner.dayRect(QDate(2025, 1, 31));
    EXPECT_FALSE(planner.dateAt(friday31st.center() + QPoint(friday31st.width(), 0)).isValid());
    // A day outside the shown year has no rectangle.
    EXPECT_FALSE(planner.dayRect(QDate(2024, 12, 31)).isValid());
}

TEST_F(Planner, TheMouseSelectsARangeByDraggingAndExtendsItWithShift)
{
    QSignalSpy changed(&planner, &TYearPlanner::selectionChanged);
    // Dragged backwards on purpose: the selection and the signal still give the earlier day first.
    drag(QDate(2025, 3, 12), QDate(2025, 3, 5));
    EXPECT_EQ(selection(), std::make_pair(QDate(2025, 3, 5), QDate(2025, 3, 12)));
    // Only the last signal is compared, because a drag may report steps in between.
    ASSERT_FALSE(changed.isEmpty());
    EXPECT_EQ(changed.last().at(0).toDate(), QDate(2025, 3, 5));
    EXPECT_EQ(changed.last().at(1).toDate(), QDate(2025, 3, 12));

    click(QDate(2025, 6, 2));
    EXPECT_EQ(selection(), std::make_pair(QDate(2025, 6, 2), QDate(2025, 6, 2)));
    // The plain click on 2 June sets the fixed end, and Shift moves the other one.
    click(QDate(2025, 7, 15), Qt::ShiftModifier);
    EXPECT_EQ(selection(), std::make_pair(QDate(2025, 6, 2), QDate(2025, 7, 15)));
    // A drag across a month end, into the next row.
    drag(QDate(2025, 1, 30), QDate(2025, 2, 3));
    EXPECT_EQ(selection(), std::make_pair(QDate(2025, 1, 30), QDate(2025, 2, 3)));
}

TEST_F(Planner, AClickBesideTheDaysKeepsTheSelection)
{
    click(QDate(2025, 4, 10));
    const QRect first = planner.dayRect(QDate(2025, 4, 1));
    // 1 April 2025 is a Tuesday, so the Monday slot before it is empty. The second click goes to
    // the corner of the widget.
    QTest::mouseClick(&planner, Qt::LeftButton, Qt::NoModifier, first.center() - QPoint(first.width(), 0));
    QTest::mouseClick(&planner, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    EXPECT_EQ(selection(), std::make_pair(QDate(2025, 4, 10), QDate(2025, 4, 10)));
}

struct KeyCase
{
    const char* name;
    // The single day selected before the key is pressed; first and last are the range expected
    // after it.
    QDate start;
    int key;
    Qt::KeyboardModifiers modifiers;
    QDate first, last;
};

// Without Shift both ends move to the new day; with Shift the start day stays as one end. Down
// from 31 January gives 28 February, as the shorter month has no 31st. A step that would leave the
// year, such as Up from 10 January, changes nothing.
const KeyCase kKeyCases[] = {
    {"right", {2025, 3, 31}, Qt::Key_Right, Qt::NoModifier, {2025, 4, 1}, {2025, 4, 1}},
    {"shift right", {2025, 3, 31}, Qt::Key_Right, Qt::ShiftModifier, {2025, 3, 31}, {2025, 4, 1}},
    {"shift left", {2025, 3, 3}, Qt::Key_Left, Qt::ShiftModifier, {2025, 3, 2}, {2025, 3, 3}},
    {"down: same day next month", {2025, 1, 31}, Qt::Key_Down, Qt::NoModifier, {2025, 2, 28}, {2025, 2, 28}},
    {"shift up", {2025, 5, 20}, Qt::Key_Up, Qt::ShiftModifier, {2025, 4, 20}, {2025, 5, 20}},
    {"home", {2025, 5, 20}, Qt::Key_Home, Qt::NoModifier, {2025, 5, 1}, {2025, 5, 1}},
    {"shift end", {2025, 5, 20}, Qt::Key_End, Qt::ShiftModifier, {2025, 5, 20}, {2025, 5, 31}},
    {"ctrl shift end", {2025, 5, 20}, Qt::Key_End, Qt::ShiftModifier | Qt::ControlModifier, {2025, 5, 20}, {2025, 12, 31}},
    {"right on the last day stays in the year", {2025, 12, 31}, Qt::Key_Right, Qt::NoModifier, {2025, 12, 31}, {2025, 12, 31}},
    {"up in january stays in the year", {2025, 1, 10}, Qt::Key_Up, Qt::NoModifier, {2025, 1, 10}, {2025, 1, 10}},
};

TEST_F(Planner, TheKeyboardMovesAndExtendsTheSelectionInsideTheYear)
{
    planner.setFocus();
    for (const KeyCase& c : kKeyCases) {
        SCOPED_TRACE(c.name);
        // Sets both ends anew, so no case depends on the one before it.
        planner.setSelection(c.start, c.start);
        key(c.key, c.modifiers);
        EXPECT_EQ(selection(), std::make_pair(c.first, c.last));
    }
    // A run of keys: Shift+Right three times from a Friday.
    planner.setSelection(QDate(2025, 8, 1), QDate(2025, 8, 1));
    // Each press goes on from the end moved last, reaching Monday 4 August across the weekend.
    // Stepping from the fixed start each time would stop at 2 August.
    for (int i = 0; i < 3; ++i)
        key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(selection(), std::make_pair(QDate(2025, 8, 1), QDate(2025, 8, 4)));
}

TEST_F(Planner, TheSelectionIsMovedIntoTheShownYearAndResetToToday)
{
    // Each end is moved separately to the nearest day of 2025: 20 December 2024 becomes 1 January,
    // and 5 January 2026 becomes 31 December.
    planner.setSelection(QDate(2024, 12, 20), QDate(2026, 1, 5));
    EXPECT_EQ(selection(), std::make_pair(QDate(2025, 1, 1), QDate(2025, 12, 31)));

    const QDate today = QDate::currentDate();
    // Today can only be selected while its own year is shown, so the year is set first.
    planner.setYear(today.year());
    planner.setSelection(QDate(today.year(), 2, 1), QDate(today.year(), 3, 1));
    planner.resetSelection();
    EXPECT_EQ(selection(), std::make_pair(today, today));
    planner.setYear(today.year() + 1);
    // Today lies before the new year, so both ends land on its 1 January.
    EXPECT_EQ(selection(), std::make_pair(QDate(today.year() + 1, 1, 1), QDate(today.year() + 1, 1, 1)));
}

TEST_F(Planner, ChangingTheYearClearsItsMarksAndTellsTheNewYear)
{
    QSignalSpy years(&planner, &TYearPlanner::yearChanged);
    planner.setDayColor(QDate(2025, 5, 5), Qt::green);
    planner.setDayHint(QDate(2025, 5, 5), QStringLiteral("Urlaub"));
    planner.setDayOff(QDate(2025, 5, 1), TYearPlanner::DayOff::Holiday, QStringLiteral("Maifeiertag"));

    // The arrows are found by object name; renaming them in the planner would make findChild
    // return null here.
    planner.findChild<QToolButton*>(QStringLiteral("btnFolgejahr"))->click();
    EXPECT_EQ(planner.year(), 2026);
    planner.setFocus();
    key(Qt::Key_PageUp);
    key(Qt::Key_PageUp);
    EXPECT_EQ(planner.year(), 2024);
    planner.findChild<QToolButton*>(QStringLiteral("btnVorjahr"))->click();
    EXPECT_EQ(planner.year(), 2023);
    // One signal for each step: 2026 by the arrow, 2025 and 2024 by Page Up, 2023 by the other
    // arrow.
    ASSERT_EQ(years.size(), 4);
    EXPECT_EQ(years.at(0).at(0).toInt(), 2026);
    EXPECT_EQ(years.at(3).at(0).toInt(), 2023);

    // Coming back to 2025 does not bring the marks back; a caller has to set them again after a
    // change of year.
    planner.setYear(2025);
    EXPECT_FALSE(planner.dayColor(QDate(2025, 5, 5)).isValid());
    EXPECT_TRUE(planner.dayHint(QDate(2025, 5, 5)).isEmpty());
    EXPECT_EQ(planner.dayOff(QDate(2025, 5, 1)), TYearPlanner::DayOff::None);
    years.clear();
    // Setting the year already shown reports nothing.
    planner.setYear(2025);
    EXPECT_TRUE(years.isEmpty());
}

TEST_F(Planner, MarksStayInTheShownYearAndClearingThemKeepsTheDaysOff)
{
    // Marks for 2024 and 2026 are dropped silently while 2025 is shown.
    planner.setDayColor(QDate(2024, 5, 5), Qt::green);
    planner.setDayHint(QDate(2026, 5, 5), QStringLiteral("Krank"));
    planner.setDayColor(QDate(2025, 5, 6), Qt::green);
    planner.setDayHint(QDate(2025, 5, 6), QStringLiteral("Urlaub"));
    planner.setDayOff(QDate(2025, 12, 24), TYearPlanner::DayOff::ClosingDay, QStringLiteral("Betriebsruhe"));
    EXPECT_FALSE(planner.dayColor(QDate(2024, 5, 5)).isValid());
    EXPECT_TRUE(planner.dayHint(QDate(2026, 5, 5)).isEmpty());
    EXPECT_EQ(planner.dayColor(QDate(2025, 5, 6)), QColor(Qt::green));

    // The tip has the weekday and date on its first line, then the hint or the name of the day
    // off.
    EXPECT_EQ(planner.toolTipFor(QDate(2025, 5, 6)), QStringLiteral("Di 06.05.2025\nUrlaub"));
    EXPECT_EQ(planner.toolTipFor(QDate(2025, 12, 24)), QStringLiteral("Mi 24.12.2025\nBetriebsruhe"));
    EXPECT_TRUE(planner.toolTipFor(QDate(2024, 12, 24)).isEmpty());

    // Colours and hints go together, while days off have their own call to clear them.
    planner.clearMarks();
    EXPECT_FALSE(planner.dayColor(QDate(2025, 5, 6)).isValid());
    EXPECT_TRUE(planner.dayHint(QDate(2025, 5, 6)).isEmpty());
    EXPECT_EQ(planner.dayOff(QDate(2025, 12, 24)), TYearPlanner::DayOff::ClosingDay);
    planner.clearDaysOff();
    EXPECT_EQ(planner.dayOff(QDate(2025, 12, 24)), TYearPlanner::DayOff::None);
}

TEST_F(Planner, ThePictureShowsColoursWeekendsAndDaysOff)
{
    // Puts the selection on a day away from the compared cells, so its painting cannot change
    // their colours.
    planner.setSelection(QDate(2025, 11, 3), QDate(2025, 11, 3));
    const QColor sick(0x80, 0x00, 0x80);
    planner.setDayColor(QDate(2025, 6, 10), sick);
    planner.setDayOff(QDate(2025, 10, 3), TYearPlanner::DayOff::Holiday, QStringLiteral("Tag der deutschen Einheit"));
    planner.setDayOff(QDate(2025, 12, 29), TYearPlanner::DayOff::ClosingDay, QStringLiteral("Betriebsruhe"));
    const QImage image = picture();
    // Just inside a cell's frame lies its shade; the colour of a day fills its middle.
    auto shade = [&](const QDate& d) { return QColor(image.pixel(planner.dayRect(d).topLeft() + QPoint(1, 1))); };
    auto inner = [&](const QDate& d) { return QColor(image.pixel(planner.dayRect(d).topLeft() + QPoint(4, 4))); };
    const QColor weekday = shade(QDate(2025, 6, 11));
    EXPECT_EQ(inner(QDate(2025, 6, 10)), sick);
    EXPECT_NE(inner(QDate(2025, 6, 11)), sick);
    EXPECT_NE(shade(QDate(2025, 6, 14)), weekday);  // a Saturday
    EXPECT_NE(shade(QDate(2025, 10, 3)), weekday);
    // 3 October is a Friday and 29 December a Monday, so their shades cannot come from the
    // weekend. Holiday, closing day and weekday must all differ, and a holiday must also differ
    // from a Saturday.
    EXPECT_NE(shade(QDate(2025, 10, 3)), shade(QDate(2025, 12, 29)));
    EXPECT_NE(shade(QDate(2025, 10, 3)), shade(QDate(2025, 6, 14)));
    EXPECT_NE(inner(QDate(2025, 11, 3)), inner(QDate(2025, 11, 4)));  // the selection

    // The legend lies below December and names the kinds after the fixed entries.
    planner.setLegend({{QStringLiteral("Krank"), sick}});
    ASSERT_EQ(planner.legend().size(), 1);
    // The size hint is asked again because the legend needs room below the months.
    planner.resize(planner.sizeHint());
    const QImage withLegend = picture();
    bool swatchFound = false;
    // The search starts below the December row. The marked 10 June has the same colour but lies
    // above it, so a match can only come from the legend.
    for (int y = planner.dayRect(QDate(2025, 12, 1)).bottom() + 1; y < withLegend.height() && !swatchFound; ++y)
        for (int x = 0; x < withLegend.width() && !swatchFound; ++x)
            swatchFound = QColor(withLegend.pixel(x, y)) == sick;
    EXPECT_TRUE(swatchFound);
}

TEST(PlannerColour, ColourValuesKeepBlueInTheHighByte)
{
    EXPECT_EQ(TYearPlanner::FromColorValue(0xFFFF), QColor(255, 255, 0));
    EXPECT_EQ(TYearPlanner::FromColorValue(0xFF00), QColor(0, 255, 0));
    EXPECT_EQ(TYearPlanner::FromColorValue(0xFF0000), QColor(0, 0, 255));
    // Red is in the low byte: 0x0080FF gives red 0xFF = 255, green 0x80 = 128 and blue 0.
    EXPECT_EQ(TYearPlanner::FromColorValue(0x0080FF), QColor(255, 128, 0));
}

} // namespace

// The day timeline painted offscreen: bars in their colours at the hours they cover, weekend
// rows shaded, the texts of the rows and of a bar under the mouse, and a preferred height
// that follows the number of days.

#include "engine/ui/daytimelinewidget.h"

#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QToolTip>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int h(int hours, int minutes = 0) { return hours * 60 + minutes; }

// The rows are not consecutive dates: row 2 is the Saturday, five days after row 0. The tests
// address rows by this index, not by weekday.
const QDate kMonday(2026, 3, 2);
const QDate kTuesday(2026, 3, 3);
const QDate kSaturday(2026, 3, 7);

QList<TimelineDay> week()
{
    return {
        {kMonday, {{h(8), h(12), TimelineBar::Work}, {h(12), h(12, 30), TimelineBar::Break},
                   {h(12, 30), h(16, 30), TimelineBar::Work}}},
        {kTuesday, {{h(0), h(6), TimelineBar::Night}, {h(20), h(22), TimelineBar::Work},
                    {h(22), h(24), TimelineBar::Night}}},
        {kSaturday, {}},
    };
}

class DayTimelineWidget : public ::testing::Test
{
protected:
    // The order matters: the preferred height depends on the number of days, so the days are set
    // before sizeHint() is asked, and the image is taken only at the final size. Each test gets
    // its own fixture and so its own picture.
    void SetUp() override
    {
        w.setDays(week());
        w.resize(w.sizeHint());
        image = w.grab().toImage();
    }

    // Reads the middle of the row, away from its borders. Widget coordinates are used directly as
    // image coordinates, which holds at a device pixel ratio of 1.
    QColor pixel(int dayIndex, int minute) const
    {
        return image.pixelColor(w.xOfMinute(minute), w.rowRect(dayIndex).center().y());
    }
    QPoint at(int dayIndex, int minute) const { return {w.xOfMinute(minute), w.rowRect(dayIndex).center().y()}; }

    TDayTimeline w;
    QImage image;
};

} // namespace

TEST_F(DayTimelineWidget, BarsHaveTheirKindsColourAtTheHoursTheyCover)
{
    const QColor work = TDayTimeline::barColor(TimelineBar::Work);
    const QColor pause = TDayTimeline::barColor(TimelineBar::Break);
    const QColor night = TDayTimeline::barColor(TimelineBar::Night);
    // With equal colours the pixel checks below could not tell the kinds apart, so the test ends
    // here in that case.
    ASSERT_NE(work, pause);
    ASSERT_NE(work, night);
    struct Case { int day; int minute; QColor colour; const char* name; };
    // Minute h(24) - 1 is 1439, the last one a bar up to midnight covers, since the end minute
    // itself is exclusive.
    const Case cases[] = {
        {0, h(10), work, "Monday morning work"},
        {0, h(12, 15), pause, "Monday lunch break"},
        {0, h(14), work, "Monday afternoon work"},
        {1, h(2), night, "Tuesday night after midnight"},
        {1, h(21), work, "Tuesday evening work"},
        {1, h(23), night, "Tuesday night before midnight"},
        {1, h(24) - 1, night, "the last minute of a bar ending at midnight"},
        {1, h(0), night, "the first minute of a bar starting at midnight"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pixel(c.day, c.minute), c.colour) << c.name;
}

TEST_F(DayTimelineWidget, FreeHoursShowTheRowBackgroundShadedOnWeekends)
{
    const QColor base = w.palette().color(QPalette::Base);
    ASSERT_NE(base, TDayTimeline::weekendColor());
    EXPECT_EQ(pixel(0, h(7)), base) << "before the first bar";
    EXPECT_EQ(pixel(0, h(19, 30)), base) << "after the last bar";
    EXPECT_EQ(pixel(1, h(10)), base) << "between the night bars";
    EXPECT_EQ(pixel(2, h(10)), TDayTimeline::weekendColor()) << "Saturday";
    // A bar from midnight does not reach into the date column.
    EXPECT_NE(image.pixelColor(w.xOfMinute(0) - 2, w.rowRect(1).center().y()),
              TDayTimeline::barColor(TimelineBar::Night));
}

TEST_F(DayTimelineWidget, TheWholeDayFitsIntoThePreferredWidth)
{
    // Minute 0 has to lie to the right of the widest thing before it, a row label, measured in the
    // widget's own font.
    EXPECT_GT(w.xOfMinute(0), w.rowRect(0).left() + w.fontMetrics().horizontalAdvance(u"Mo 02.03."_s));
    EXPECT_LT(w.xOfMinute(h(24)), w.width());
}

TEST_F(DayTimelineWidget, ABarNamesItsTimesAndKindUnderTheMouse)
{
    // The text gives the times of the whole bar, not of the mouse: pointing at 23:00 yields 22:00
    // to 24:00, with the closing midnight written as 24:00.
    EXPECT_EQ(w.toolTipAt(at(1, h(23))), u"22:00 \u2013 24:00 Nacht"_s);
    EXPECT_EQ(w.toolTipAt(at(0, h(12, 15))), u"12:00 \u2013 12:30 Pause"_s);
    EXPECT_EQ(w.toolTipAt(at(1, h(21))), u"20:00 \u2013 22:00 Arbeit"_s);
    EXPECT_EQ(w.toolTipAt(at(0, h(19, 30))), QString()) << "no bar";
    EXPECT_EQ(w.toolTipAt(at(2, h(10))), QString()) << "empty day";

    w.show();
    // Sends the event Qt itself would send, with the local position to find the bar and the global
    // one to place the tip. This checks the event handling, while the calls above checked only the
    // text.
    QHelpEvent help(QEvent::ToolTip, at(1, h(23)), w.mapToGlobal(at(1, h(23))));
    QApplication::sendEvent(&w, &help);
    EXPECT_EQ(QToolTip::text(), u"22:00 \u2013 24:00 Nacht"_s);
    // QToolTip is shared by the whole application, so the tip is taken down before the next test.
    QToolTip::hideText();
}

TEST(DayTimelineTexts, RowsAreLabelledWithTheGermanWeekdayAndDate)
{
    struct Case { QDate date; const char* expected; };
    const Case cases[] = {
        {QDate(2026, 3, 2), "Mo 02.03."},
        {QDate(2026, 3, 4), "Mi 04.03."},
        {QDate(2026, 3, 7), "Sa 07.03."},
        {QDate(2026, 3, 8), "So 08.03."},
        {QDate(2026, 12, 31), "Do 31.12."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TDayTimeline::dayLabel(c.date).toStdString(), c.expected);
}

TEST(DayTimelineSize, ThePreferredHeightGrowsWithTheDays)
{
    TDayTimeline w;
    w.setDays(week());
    const int threeDays = w.sizeHint().height();
    QList<TimelineDay> month;
    for (int i = 0; i < 31; ++i)
        month.append({QDate(2026, 3, 1).addDays(i), {}});
    w.setDays(month);
    // 31 days against three make 28 more rows. The distance between two row tops is used instead
    // of a row's height, so that a gap between rows would count too.
    EXPECT_GE(w.sizeHint().height() - threeDays, 28 * (w.rowRect(1).top() - w.rowRect(0).top()));
}

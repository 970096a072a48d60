#pragma once

#include "engine/daytimeline.h"

#include <QColor>
#include <QList>
#include <QRect>
#include <QWidget>

// The evaluated day as a picture: one row per date over the hours 0-24 with bars for work,
// breaks, night work and uncounted presence, the date at the left, the calendar's actual
// time at the right, weekends shaded, a legend at the bottom.
// Hovering a bar shows its times and kind. The preferred height grows with the number of
// days, so the widget belongs in a scroll area.
class TDayTimeline : public QWidget
{
    Q_OBJECT

public:
    explicit TDayTimeline(QWidget* parent = nullptr);

    void setDays(const QList<TimelineDay>& days);
    const QList<TimelineDay>& days() const { return m_days; }
    // The day drawn marked (in the highlight colour); an invalid date marks none.
    void setSelectedDate(const QDate& date);
    const QDate& selectedDate() const { return m_selected; }
    // The row of a date; -1 when it is not shown.
    int rowOfDate(const QDate& date) const;

    static QColor barColor(TimelineBar::Kind kind);
    static QColor weekendColor();
    // "Mo 02.03.": the German weekday and the date.
    static QString dayLabel(const QDate& date);
    // "hh:mm – hh:mm Arbeit"
    static QString barText(const TimelineBar& bar);
    // The calendar's actual time as "h:mm", empty for a day without one.
    static QString actualText(const TimelineDay& day);

    // The layout as painted at the current size.
    QRect rowRect(int dayIndex) const;
    int xOfMinute(int minute) const;
    QRect barRect(int dayIndex, const TimelineBar& bar) const;
    // The text of the bar under a point, empty where there is none.
    QString toolTipAt(const QPoint& pos) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent*) override;

private:
    int labelWidth() const;
    int headerHeight() const;
    int rowHeight() const;
    int legendHeight() const;
    int timelineLeft() const;
    int timelineRight() const;
    int actualWidth() const;

    void paintHeader(QPainter& p) const;
    void paintRow(QPainter& p, int dayIndex) const;
    void paintHourLines(QPainter& p, const QRect& row) const;
    void paintLegend(QPainter& p) const;

    QList<TimelineDay> m_days;
    QDate m_selected;
};

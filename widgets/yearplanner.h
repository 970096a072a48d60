#pragma once

#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <array>

class QToolButton;

// The year planner of the absence and vacation windows: the twelve months of one year, one
// row per month, the days standing in the columns of their weekdays, so that every column
// is one weekday. Weekends, holidays and closing days are shaded, today is framed; every day
// can carry a colour and a hint text (shown as the day's tool tip); a legend below the
// months explains the colours. The clerk selects a range of days with the mouse (press and
// drag, Shift+click extends) or the keyboard (arrow keys, Home/End, Shift extends), and
// changes the year with the arrows beside it or Page Up/Page Down.
//
// The selection always lies inside the shown year.
class TYearPlanner : public QWidget
{
    Q_OBJECT
public:
    // What kind of day off a date is; the shading of its cell.
    enum class DayOff { None, Holiday, ClosingDay };

    struct LegendEntry
    {
        QString text;
        QColor color;
    };

    explicit TYearPlanner(QWidget* parent = nullptr);

    int year() const { return m_year; }
    // Shows another year: its day marks and days off are cleared and the selection is
    // reset (resetSelection). Emits yearChanged when the year changes.
    void setYear(int year);

    // The selection's first and last day, in date order.
    QDate selectionFirst() const { return std::min(m_anchor, m_cursor); }
    QDate selectionLast() const { return std::max(m_anchor, m_cursor); }
    // Selects first..last (either order), each day moved into the shown year.
    void setSelection(const QDate& first, const QDate& last);
    // Selects today alone, or 1 January when today lies in another year.
    void resetSelection();

    // Removes every day's colour and hint.
    void clearMarks();
    // A day's colour and hint; days outside the shown year are ignored. An invalid colour
    // removes the day's colour.
    void setDayColor(const QDate& date, const QColor& color);
    void setDayHint(const QDate& date, const QString& hint);
    QColor dayColor(const QDate& date) const;
    QString dayHint(const QDate& date) const;

    // Marks a day of the shown year as holiday or closing day with its name.
    void setDayOff(const QDate& date, DayOff kind, const QString& name);
    void clearDaysOff();
    DayOff dayOff(const QDate& date) const;

    // The entries of the legend after the fixed ones (weekend, holiday, closing day).
    void setLegend(const QList<LegendEntry>& entries);
    const QList<LegendEntry>& legend() const { return m_legend; }

    // The cell of a day at the current size (empty outside the shown year), the day under a
    // point (invalid where there is none), the tool tip of a day.
    QRect dayRect(const QDate& date) const;
    QDate dateAt(const QPoint& pos) const;
    QString toolTipFor(const QDate& date) const;

    // A colour value as the database keeps it (blue, green, red from the high byte down:
    // 0x00FFFF is yellow) as a colour.
    static QColor FromColorValue(int value);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void yearChanged(int year);
    void selectionChanged(const QDate& first, const QDate& last);

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    struct Day
    {
        QColor color;
        QString hint;
        DayOff off = DayOff::None;
        QString offName;
    };
    struct Layout
    {
        int titleHeight = 0;
        int headerTop = 0;
        int gridLeft = 0;
        int gridTop = 0;
        int cellWidth = 0;
        int cellHeight = 0;
        int legendTop = 0;
    };

    Day* dayOf(const QDate& date);
    const Day* dayOf(const QDate& date) const;
    QDate clampToYear(const QDate& date) const;
    // Column of the first day of a month: the weekday slot (Monday 0) it stands in.
    int firstColumn(int month) const;
    void computeLayout();
    // The layout of the current size; a hidden widget gets its resize event only when shown.
    const Layout& layout() const;
    int legendHeight(int width) const;
    QList<LegendEntry> allLegendEntries() const;
    void placeButtons();
    void moveCursor(const QDate& to, bool extend);
    void changeSelection(const QDate& anchor, const QDate& cursor);

    void paintTitle(QPainter& p) const;
    void paintHeader(QPainter& p) const;
    void paintMonth(QPainter& p, int month) const;
    void paintLegend(QPainter& p) const;
    QColor offColor(const QDate& date, const Day& day) const;

    int m_year;
    QDate m_anchor;
    QDate m_cursor;
    std::array<Day, 366> m_days;
    QList<LegendEntry> m_legend;
    Layout m_layout;
    QSize m_layoutSize;
    QToolButton* m_previous;
    QToolButton* m_next;
};

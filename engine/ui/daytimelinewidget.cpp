/*
 * Draws one row per day with bars over a scale of 0 to 24 hours and tells which bar lies under the
 * mouse. setDays takes the data and asks for a new layout; paintEvent then draws header, rows and
 * legend in that order. Painting and tooltips share the same geometry: rowRect and xOfMinute turn
 * a day index and a minute into pixels, and barRect joins them. No positions are cached, so they
 * follow the current width and font at each call.
 */
#include "engine/ui/daytimelinewidget.h"

#include <QEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace {

constexpr int kMargin = 6;
constexpr int kHourStep = 3;
constexpr int kMinPixelsPerHour = 22;
constexpr int kBarInset = 3;   // free pixels above and below a bar within its row

QString clockText(int minute)
{
    // Hours are not wrapped at midnight, so a bar ending at minute 1440 reads 24:00, and minute 65
    // reads 01:05.
    return QStringLiteral("%1:%2").arg(minute / 60, 2, 10, QLatin1Char('0')).arg(minute % 60, 2, 10, QLatin1Char('0'));
}

QString kindText(TimelineBar::Kind kind)
{
    switch (kind) {
    case TimelineBar::Work: return QStringLiteral("Arbeit");
    case TimelineBar::Break: return QStringLiteral("Pause");
    case TimelineBar::Night: return QStringLiteral("Nacht");
    case TimelineBar::Uncounted: return QStringLiteral("anwesend, nicht gewertet");
    }
    return {};
}

// Qt counts Monday as 1 and Sunday as 7; an invalid date gives 0 and so is no weekend.
bool isWeekend(const QDate& date) { return date.dayOfWeek() >= Qt::Saturday; }

} // namespace

TDayTimeline::TDayTimeline(QWidget* parent) : QWidget(parent)
{
    // With the vertical policy Minimum, the height from sizeHint is the least a layout gives, so a
    // scroll area scrolls the rows instead of cutting them off.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
}

void TDayTimeline::setDays(const QList<TimelineDay>& days)
{
    m_days = days;
    // The number of days changes sizeHint, so the layout has to ask again; update alone would only
    // repaint at the old height.
    updateGeometry();
    update();
}

void TDayTimeline::setSelectedDate(const QDate& date)
{
    m_selected = date;
    update();
}

int TDayTimeline::rowOfDate(const QDate& date) const
{
    for (int i = 0; i < m_days.size(); ++i)
        if (m_days[i].date == date)
            return i;
    return -1;
}

QColor TDayTimeline::barColor(TimelineBar::Kind kind)
{
    switch (kind) {
    case TimelineBar::Work: return QColor(0x5b, 0xa1, 0x6e);
    case TimelineBar::Break: return QColor(0xf2, 0xa9, 0x2c);
    case TimelineBar::Night: return QColor(0x1f, 0x35, 0x6e);
    case TimelineBar::Uncounted: return QColor(0xc8, 0xc8, 0xc8);
    }
    return {};
}

QColor TDayTimeline::weekendColor() { return QColor(0xee, 0xee, 0xf2); }

QString TDayTimeline::dayLabel(const QDate& date)
{
    static const char* const kWeekdays[] = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
    // This check must come first: dayOfWeek is 0 for an invalid date and would index before the
    // start of the table.
    if (!date.isValid())
        return {};
    return QString::fromLatin1(kWeekdays[date.dayOfWeek() - 1]) + QLatin1Char(' ') + date.toString(QStringLiteral("dd.MM."));
}

QString TDayTimeline::barText(const TimelineBar& bar)
{
    return clockText(bar.startMinute) + QStringLiteral(" \u2013 ") + clockText(bar.endMinute) + QLatin1Char(' ')
        + kindText(bar.kind);
}

// ---------------------------------------------------------------------------------------------
// Layout

int TDayTimeline::labelWidth() const { return fontMetrics().horizontalAdvance(QStringLiteral("Mo 00.00.")) + 2 * kMargin; }
int TDayTimeline::headerHeight() const { return fontMetrics().height() + 2 * kMargin; }
int TDayTimeline::rowHeight() const { return fontMetrics().height() + 2 * kBarInset + 4; }
int TDayTimeline::legendHeight() const { return fontMetrics().height() + 3 * kMargin; }

int TDayTimeline::timelineLeft() const { return kMargin + labelWidth(); }
// The day's actual time stands right of the hours.
int TDayTimeline::actualWidth() const { return fontMetrics().horizontalAdvance(QStringLiteral("000:00")) + 2 * kMargin; }
// Room for the half of "24" that stands beyond the last hour line.
int TDayTimeline::timelineRight() const
{
    return width() - kMargin - actualWidth() - fontMetrics().horizontalAdvance(QStringLiteral("24")) / 2;
}

QString TDayTimeline::actualText(const TimelineDay& day)
{
    // A negative value stands for no actual time, while 0 is shown as 0:00. Hours are not padded:
    // 125 minutes give 2:05.
    if (day.actualMinutes < 0)
        return {};
    return QStringLiteral("%1:%2").arg(day.actualMinutes / 60).arg(day.actualMinutes % 60, 2, 10, QLatin1Char('0'));
}

QRect TDayTimeline::rowRect(int dayIndex) const
{
    return QRect(kMargin, headerHeight() + dayIndex * rowHeight(), width() - 2 * kMargin, rowHeight());
}

int TDayTimeline::xOfMinute(int minute) const
{
    const int span = timelineRight() - timelineLeft();
    // Multiplied before dividing, so the fraction is not lost, and in 64 bits, so the product does
    // not overflow. Minute 0 falls on timelineLeft and kTimelineDayMinutes exactly on
    // timelineRight.
    return timelineLeft() + static_cast<int>(qint64(span) * minute / kTimelineDayMinutes);
}

QRect TDayTimeline::barRect(int dayIndex, const TimelineBar& bar) const
{
    const QRect row = rowRect(dayIndex);
    const int left = xOfMinute(bar.startMinute);
    const int right = std::max(xOfMinute(bar.endMinute), left + 1);  // a short bar stays visible
    // QRect includes both corners, hence right - 1: a bar ending at x 300 fills up to 299, and the
    // next one can start at 300 without overlap. If start and end fall on the same pixel, one
    // column is left.
    return QRect(QPoint(left, row.top() + kBarInset), QPoint(right - 1, row.bottom() - kBarInset));
}

QString TDayTimeline::toolTipAt(const QPoint& pos) const
{
    for (int i = 0; i < m_days.size(); ++i) {
        if (!rowRect(i).contains(pos))
            continue;
        // barRect is also what paintRow fills, so the hover area matches the picture; the gaps
        // above and below a bar give no text.
        for (const TimelineBar& bar : m_days[i].bars)
            if (barRect(i, bar).contains(pos))
                return barText(bar);
    }
    return {};
}

QSize TDayTimeline::sizeHint() const
{
    // Leaves at least 24 * 22 = 528 pixels for the hours after timelineRight has taken off its
    // share.
    const int width = timelineLeft() + 24 * kMinPixelsPerHour + fontMetrics().horizontalAdvance(QStringLiteral("24"))
                    + actualWidth() + kMargin;
    return QSize(width, headerHeight() + int(m_days.size()) * rowHeight() + legendHeight());
}

QSize TDayTimeline::minimumSizeHint() const
{
    // 8 steps of 3 hours at 6 pixels an hour make 144 pixels for the scale. The height counts no
    // rows.
    return QSize(timelineLeft() + 8 * kHourStep * 6 + actualWidth(), headerHeight() + legendHeight());
}

// ---------------------------------------------------------------------------------------------
// Painting

bool TDayTimeline::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(e);
        const QString text = toolTipAt(help->pos());
        if (text.isEmpty()) {
            QToolTip::hideText();
            // An ignored tooltip event is passed on to the parent widget, which may have a tooltip
            // of its own.
            e->ignore();
        } else {
            QToolTip::showText(help->globalPos(), text, this);
        }
        return true;
    }
    return QWidget::event(e);
}

void TDayTimeline::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().base());
    paintHeader(p);
    for (int i = 0; i < m_days.size(); ++i)
        paintRow(p, i);
    paintLegend(p);
}

void TDayTimeline::paintHeader(QPainter& p) const
{
    p.setPen(palette().color(QPalette::Text));
    const int baseline = headerHeight() - kMargin - fontMetrics().descent();
    for (int hour = 0; hour <= 24; hour += kHourStep) {
        const QString text = QString::number(hour);
        const int x = xOfMinute(hour * 60) - fontMetrics().horizontalAdvance(text) / 2;
        p.drawText(x, baseline, text);
    }
    const QString actual = QStringLiteral("Ist");
    p.drawText(width() - kMargin - fontMetrics().horizontalAdvance(actual), baseline, actual);
}

void TDayTimeline::paintRow(QPainter& p, int dayIndex) const
{
    const TimelineDay& day = m_days[dayIndex];
    const QRect row = rowRect(dayIndex);
    if (isWeekend(day.date))
        p.fillRect(row, weekendColor());
    // Without the validity check, a row without a date would equal an unset selection and be
    // marked.
    if (day.date.isValid() && day.date == m_selected) {
        QColor marked = palette().color(QPalette::Highlight);
        // Translucent, so that a selected weekend keeps its shading visible underneath.
        marked.setAlpha(60);
        p.fillRect(row, marked);
    }
    p.setPen(palette().color(QPalette::Text));
    p.drawText(QRect(row.left(), row.top(), labelWidth(), row.height()), Qt::AlignLeft | Qt::AlignVCenter,
               day.label.isEmpty() ? dayLabel(day.date) : day.label);
    paintHourLines(p, row);
    for (const TimelineBar& bar : day.bars)
        p.fillRect(barRect(dayIndex, bar), barColor(bar.kind));
    p.setPen(palette().color(QPalette::Text));
    p.drawText(QRect(row.right() - actualWidth(), row.top(), actualWidth(), row.height()),
               Qt::AlignRight | Qt::AlignVCenter, actualText(day));
    p.setPen(palette().color(QPalette::Midlight));
    p.drawLine(row.left(), row.bottom(), row.right(), row.bottom());
}

// Thin lines at every labelled hour, under the bars.
void TDayTimeline::paintHourLines(QPainter& p, const QRect& row) const
{
    QColor line = palette().color(QPalette::Mid);
    line.setAlpha(90);
    p.setPen(line);
    for (int hour = 0; hour <= 24; hour += kHourStep) {
        const int x = xOfMinute(hour * 60);
        p.drawLine(x, row.top(), x, row.bottom());
    }
}

void TDayTimeline::paintLegend(QPainter& p) const
{
    // Four pixels smaller than the text height and set two pixels lower, the box sits centred
    // beside its caption.
    const int box = fontMetrics().height() - 4;
    const int top = headerHeight() + int(m_days.size()) * rowHeight() + 2 * kMargin;
    int x = timelineLeft();
    for (TimelineBar::Kind kind : {TimelineBar::Work, TimelineBar::Break, TimelineBar::Night, TimelineBar::Uncounted}) {
        const QRect swatch(x, top + 2, box, box);
        p.fillRect(swatch, barColor(kind));
        x = swatch.right() + kMargin;
        const QString text = kindText(kind);
        p.setPen(palette().color(QPalette::Text));
        p.drawText(QRect(x, top, fontMetrics().horizontalAdvance(text) + 1, fontMetrics().height()),
                   Qt::AlignLeft | Qt::AlignVCenter, text);
        x += fontMetrics().horizontalAdvance(text) + 3 * kMargin;
    }
}

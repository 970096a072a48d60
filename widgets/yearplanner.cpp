/*
 * Draws one year as twelve month rows aligned by weekday and lets the user select a range of days
 * by mouse or keyboard. computeLayout() caches the geometry in m_layout, which painting, dayRect()
 * and dateAt() share, so drawing and hit testing agree. Day marks and days off are kept in m_days
 * by day of the year; setYear() wipes them, so they have to be set again for the new year. The
 * selection runs between m_anchor and m_cursor, and each change of it goes through
 * changeSelection().
 */
#include "widgets/yearplanner.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QToolTip>

namespace {

constexpr int kMargin = 4;
// Columns of a month row: a month starting on a Sunday with 31 days reaches the 37th slot.
constexpr int kColumns = 37;
// Free pixels after each legend text, counted in the entry's width when lines are wrapped.
constexpr int kLegendSpacing = 14;

const char16_t* const kMonthNames[] = {u"Januar", u"Februar", u"März",      u"April",   u"Mai",      u"Juni",
                                       u"Juli",   u"August",  u"September", u"Oktober", u"November", u"Dezember"};
// Starts with Monday, so the index is QDate::dayOfWeek() - 1 as well as the grid column modulo 7.
const char16_t* const kWeekdayNames[] = {u"Mo", u"Di", u"Mi", u"Do", u"Fr", u"Sa", u"So"};

const QColor kWeekendColor(0xE2, 0xE2, 0xE2);
const QColor kHolidayColor(0xFF, 0xC4, 0xC4);
const QColor kClosingDayColor(0xD9, 0xCC, 0xF2);
const QColor kTodayFrame(0x1F, 0x3A, 0x93);

QString weekdayName(const QDate& date) { return QString::fromUtf16(kWeekdayNames[date.dayOfWeek() - 1]); }

// Dark text on light colours, white text on dark ones.
QColor textOn(const QColor& fill)
{
    // qGray weighs red, green and blue 11:16:5. Pure red gives 87 and gets white text, pure green
    // gives 127 and gets black.
    return qGray(fill.rgb()) < 110 ? QColor(Qt::white) : QColor(Qt::black);
}

} // namespace

TYearPlanner::TYearPlanner(QWidget* parent)
    : QWidget(parent), m_year(QDate::currentDate().year()), m_previous(new QToolButton(this)),
      m_next(new QToolButton(this))
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
    // Qt does not erase the background then, so paintEvent() has to fill the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_previous->setObjectName(QStringLiteral("btnVorjahr"));
    m_previous->setArrowType(Qt::LeftArrow);
    m_previous->setToolTip(QStringLiteral("Vorjahr"));
    m_previous->setAutoRaise(true);
    // Without focus on the buttons, the arrow keys keep moving the day cursor after a click on
    // them.
    m_previous->setFocusPolicy(Qt::NoFocus);
    m_next->setObjectName(QStringLiteral("btnFolgejahr"));
    m_next->setArrowType(Qt::RightArrow);
    m_next->setToolTip(QStringLiteral("Folgejahr"));
    m_next->setAutoRaise(true);
    m_next->setFocusPolicy(Qt::NoFocus);
    connect(m_previous, &QToolButton::clicked, this, [this] { setYear(m_year - 1); });
    connect(m_next, &QToolButton::clicked, this, [this] { setYear(m_year + 1); });
    resetSelection();
    // Needs both buttons, because it reads their size and places them.
    computeLayout();
}

// Year and selection

void TYearPlanner::setYear(int year)
{
    // Page Up in year 1 asks for 0, is clamped back to 1 and ends below without a signal.
    year = std::clamp(year, 1, 9999);
    if (year == m_year)
        return;
    m_year = year;
    // The entries are indexed by day of the year and would land on other dates: 1 March is day 60
    // in 2023 but day 61 in 2024.
    m_days.fill(Day{});
    // Relies on the new m_year. selectionChanged is therefore emitted before yearChanged.
    resetSelection();
    // The year number may have another width now; the rest of the layout does not depend on the
    // year.
    placeButtons();
    update();
    emit yearChanged(m_year);
}

// Moves a date outside the year to the nearer end and an invalid one to 1 January. With 2024
// shown, a selection from 20.12.2023 to 05.01.2024 becomes 01.01. to 05.01.
QDate TYearPlanner::clampToYear(const QDate& date) const
{
    const QDate first(m_year, 1, 1);
    const QDate last(m_year, 12, 31);
    if (!date.isValid())
        return first;
    return std::clamp(date, first, last);
}

void TYearPlanner::setSelection(const QDate& first, const QDate& last)
{
    changeSelection(clampToYear(first), clampToYear(last));
}

void TYearPlanner::resetSelection()
{
    const QDate today = QDate::currentDate();
    const QDate day = today.year() == m_year ? today : QDate(m_year, 1, 1);
    changeSelection(day, day);
}

void TYearPlanner::changeSelection(const QDate& anchor, const QDate& cursor)
{
    // Dragging within one cell asks for the same selection again and again; this saves the repaint
    // and the signal.
    if (anchor == m_anchor && cursor == m_cursor)
        return;
    m_anchor = anchor;
    m_cursor = cursor;
    update();
    emit selectionChanged(selectionFirst(), selectionLast());
}

void TYearPlanner::moveCursor(const QDate& to, bool extend)
{
    // Dates outside the year are refused, not clamped: the left arrow on 1 January leaves the
    // selection as it is.
    if (!to.isValid() || to.year() != m_year)
        return;
    // When extending, the anchor stays and the cursor alone moves; otherwise both meet on the new
    // day.
    changeSelection(extend ? m_anchor : to, to);
}

// Day marks

TYearPlanner::Day* TYearPlanner::dayOf(const QDate& date)
{
    // Null for invalid dates and other years, so the setters ignore such dates and the getters
    // return their empty defaults.
    if (!date.isValid() || date.year() != m_year)
        return nullptr;
    return &m_days[date.dayOfYear() - 1];
}

const TYearPlanner::Day* TYearPlanner::dayOf(const QDate& date) const
{
    return const_cast<TYearPlanner*>(this)->dayOf(date);
}

// Removes colours and hints but keeps the days off, which clearDaysOff() resets separately.
void TYearPlanner::clearMarks()
{
    for (Day& day : m_days) {
        day.color = QColor();
        day.hint.clear();
    }
    update();
}

void TYearPlanner::setDayColor(const QDate& date, const QColor& color)
{
    if (Day* day = dayOf(date)) {
        day->color = color;
        update(dayRect(date));
    }
}

void TYearPlanner::setDayHint(const QDate& date, const QString& hint)
{
    // No repaint, since the hint appears in the tooltip and not in the cell.
    if (Day* day = dayOf(date))
        day->hint = hint;
}

QColor TYearPlanner::dayColor(const QDate& date) const
{
    const Day* day = dayOf(date);
    return day ? day->color : QColor();
}

QString TYearPlanner::dayHint(const QDate& date) const
{
    const Day* day = dayOf(date);
    return day ? day->hint : QString();
}

void TYearPlanner::setDayOff(const QDate& date, DayOff kind, const QString& name)
{
    if (Day* day = dayOf(date)) {
        day->off = kind;
        // A name passed along with None is dropped, so the tooltip cannot show a name for an
        // ordinary day.
        day->offName = kind == DayOff::None ? QString() : name;
        update(dayRect(date));
    }
}

void TYearPlanner::clearDaysOff()
{
    for (Day& day : m_days) {
        day.off = DayOff::None;
        day.offName.clear();
    }
    update();
}

TYearPlanner::DayOff TYearPlanner::dayOff(const QDate& date) const
{
    const Day* day = dayOf(date);
    return day ? day->off : DayOff::None;
}

void TYearPlanner::setLegend(const QList<LegendEntry>& entries)
{
    m_legend = entries;
    // More legend lines leave less height for the month rows, and the size hints change as well.
    computeLayout();
    updateGeometry();
    update();
}

// legendHeight() and paintLegend() both walk this list, so the reserved height includes the three
// fixed entries.
QList<TYearPlanner::LegendEntry> TYearPlanner::allLegendEntries() const
{
    QList<LegendEntry> entries{{QStringLiteral("Wochenende"), kWeekendColor},
                               {QStringLiteral("Feiertag"), kHolidayColor},
                               {QStringLiteral("Schließtag"), kClosingDayColor}};
    entries << m_legend;
    return entries;
}

QColor TYearPlanner::FromColorValue(int value)
{
    // Red sits in the lowest byte: 0x0080FF gives red 255, green 128, blue 0. Bits above the
    // lowest 24 are ignored.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

QString TYearPlanner::toolTipFor(const QDate& date) const
{
    const Day* day = dayOf(date);
    if (!day)
        return QString();
    QStringList lines{weekdayName(date) + QLatin1Char(' ') + date.toString(QStringLiteral("dd.MM.yyyy"))};
    if (!day->offName.isEmpty())
        lines << day->offName;
    if (!day->hint.isEmpty())
        lines << day->hint;
    return lines.join(QLatin1Char('\n'));
}

// Layout

int TYearPlanner::firstColumn(int month) const
{
    // The number of empty cells before the 1st: 0 for a Monday, 6 for a Sunday.
    return QDate(m_year, month, 1).dayOfWeek() - 1;
}

int TYearPlanner::legendHeight(int width) const
{
    const QFontMetrics fm = fontMetrics();
    const int box = fm.height() - 2;
    int lines = 1;
    int x = 0;
    for (const LegendEntry& entry : allLegendEntries()) {
        const int w = box + kMargin + fm.horizontalAdvance(entry.text) + kLegendSpacing;
        // Must wrap exactly as paintLegend() does. With a width of 300 and entries of 120, the
        // third would end at 360 and opens line two. An entry wider than the line stays on its own
        // line, as x > 0 prevents a break before it.
        if (x > 0 && x + w > width) {
            ++lines;
            x = 0;
        }
        x += w;
    }
    return lines * (fm.height() + kMargin);
}

const TYearPlanner::Layout& TYearPlanner::layout() const
{
    // A hidden widget gets its resize event only when shown, so the size is compared here before
    // the cached geometry is used.
    if (m_layoutSize != size())
        const_cast<TYearPlanner*>(this)->computeLayout();
    return m_layout;
}

void TYearPlanner::computeLayout()
{
    const QFontMetrics fm = fontMetrics();
    m_layoutSize = size();
    Layout& l = m_layout;
    l.titleHeight = std::max(m_previous->sizeHint().height(), fm.height() + 6);
    l.headerTop = kMargin + l.titleHeight + 2;
    l.gridLeft = kMargin + fm.horizontalAdvance(QStringLiteral("September")) + 10;
    l.gridTop = l.headerTop + fm.height() + 4;
    const int legend = legendHeight(width() - 2 * kMargin);
    // The division drops the remainder: 916 free pixels give 37 cells of 24 and leave 28 unused at
    // the right. The lower bound keeps room for two digits and makes the cell width non-zero for
    // dateAt(); a narrower widget cuts the grid off.
    l.cellWidth = std::max(fm.horizontalAdvance(QStringLiteral("00")) + 6, (width() - l.gridLeft - kMargin) / kColumns);
    // The 6 is the gap above the legend, added again in legendTop. The lower bounds of both cell
    // sizes match minimumSizeHint().
    l.cellHeight = std::max(fm.height() + 4, (height() - l.gridTop - legend - kMargin - 6) / 12);
    l.legendTop = l.gridTop + 12 * l.cellHeight + 6;
    placeButtons();
}

void TYearPlanner::placeButtons()
{
    QFont bold = font();
    bold.setBold(true);
    const int yearWidth = QFontMetrics(bold).horizontalAdvance(QString::number(m_year));
    const QSize button = m_previous->sizeHint();
    // Centred over the grid, not the widget, and measured in bold, because paintTitle() draws the
    // year that way between the buttons.
    const int centre = m_layout.gridLeft + kColumns * m_layout.cellWidth / 2;
    const int top = kMargin + (m_layout.titleHeight - button.height()) / 2;
    m_previous->setGeometry(centre - yearWidth / 2 - 8 - button.width(), top, button.width(), button.height());
    m_next->setGeometry(centre + yearWidth / 2 + 8, top, button.width(), button.height());
}

QSize TYearPlanner::sizeHint() const
{
    const QFontMetrics fm = fontMetrics();
    // gridLeft and gridTop depend on the font and the button size, not on the widget's size, so
    // the hint does not change with resizing.
    const int width = m_layout.gridLeft + kColumns * std::max(26, fm.horizontalAdvance(QStringLiteral("00")) + 10) + kMargin;
    const int cell = fm.height() + 8;
    return {width, m_layout.gridTop + 12 * cell + 6 + legendHeight(width - 2 * kMargin) + kMargin};
}

QSize TYearPlanner::minimumSizeHint() const
{
    const QFontMetrics fm = fontMetrics();
    const int width = m_layout.gridLeft + kColumns * (fm.horizontalAdvance(QStringLiteral("00")) + 6) + kMargin;
    return {width, m_layout.gridTop + 12 * (fm.height() + 4) + 6 + legendHeight(width - 2 * kMargin) + kMargin};
}

QRect TYearPlanner::dayRect(const QDate& date) const
{
    if (!date.isValid() || date.year() != m_year)
        return QRect();
    const Layout& l = layout();
    // 1 March 2024 is a Friday, so its column is 4 and the 15th lies in column 4 + 15 - 1 = 18.
    // dateAt() reverses this: 18 - 4 + 1 = 15.
    const int column = firstColumn(date.month()) + date.day() - 1;
    return QRect(l.gridLeft + column * l.cellWidth, l.gridTop + (date.month() - 1) * l.cellHeight, l.cellWidth,
                 l.cellHeight);
}

QDate TYearPlanner::dateAt(const QPoint& pos) const
{
    const Layout& l = layout();
    // Has to come before the divisions: they round towards zero, so a point just left of the grid
    // would count as column 0.
    if (pos.x() < l.gridLeft || pos.y() < l.gridTop)
        return QDate();
    const int column = (pos.x() - l.gridLeft) / l.cellWidth;
    const int month = (pos.y() - l.gridTop) / l.cellHeight + 1;
    // The month must be known to be valid before firstColumn() and the date below are built from
    // it.
    if (column >= kColumns || month > 12)
        return QDate();
    const int day = column - firstColumn(month) + 1;
    const QDate first(m_year, month, 1);
    // The cells before the 1st and after the last day of the month belong to no date.
    if (day < 1 || day > first.daysInMonth())
        return QDate();
    return QDate(m_year, month, day);
}

// Events

void TYearPlanner::resizeEvent(QResizeEvent* e)
{
    computeLayout();
    QWidget::resizeEvent(e);
}

bool TYearPlanner::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        const QString text = toolTipFor(dateAt(help->pos()));
        if (text.isEmpty()) {
            QToolTip::hideText();
            // An ignored tooltip event is passed on to the parent widget.
            e->ignore();
        } else {
            // With the cell as its area, the tip disappears when the mouse leaves the day.
            QToolTip::showText(help->globalPos(), text, this, dayRect(dateAt(help->pos())));
        }
        return true;
    }
    // layout() notices a changed size but not a changed font, on which nearly all measures depend.
    if (e->type() == QEvent::FontChange) {
        computeLayout();
        updateGeometry();
    }
    return QWidget::event(e);
}

void TYearPlanner::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(e);
    setFocus(Qt::MouseFocusReason);
    const QDate date = dateAt(e->position().toPoint());
    // Shift extends from the existing anchor. A click beside the days leaves the selection
    // unchanged.
    if (date.isValid())
        moveCursor(date, e->modifiers() & Qt::ShiftModifier);
}

void TYearPlanner::mouseMoveEvent(QMouseEvent* e)
{
    if (!(e->buttons() & Qt::LeftButton))
        return QWidget::mouseMoveEvent(e);
    const QDate date = dateAt(e->position().toPoint());
    // Dragging outside the days keeps the last day reached.
    if (date.isValid())
        moveCursor(date, true);
}

void TYearPlanner::keyPressEvent(QKeyEvent* e)
{
    const bool extend = e->modifiers() & Qt::ShiftModifier;
    const bool wholeYear = e->modifiers() & Qt::ControlModifier;
    const QDate c = m_cursor;
    switch (e->key()) {
    case Qt::Key_Left: moveCursor(c.addDays(-1), extend); break;
    case Qt::Key_Right: moveCursor(c.addDays(1), extend); break;
    // addMonths() shortens to the length of the month: up from 31 March gives the last day of
    // February, and down from there does not return to the 31st.
    case Qt::Key_Up: moveCursor(c.addMonths(-1), extend); break;
    case Qt::Key_Down: moveCursor(c.addMonths(1), extend); break;
    case Qt::Key_Home: moveCursor(wholeYear ? QDate(m_year, 1, 1) : QDate(m_year, c.month(), 1), extend); break;
    case Qt::Key_End:
        moveCursor(wholeYear ? QDate(m_year, 12, 31) : QDate(m_year, c.month(), c.daysInMonth()), extend);
        break;
    // Shift has no effect here, as setYear() resets the selection to today or 1 January.
    case Qt::Key_PageUp: setYear(m_year - 1); break;
    case Qt::Key_PageDown: setYear(m_year + 1); break;
    default: QWidget::keyPressEvent(e); return;
    }
    e->accept();
}

// Painting

void TYearPlanner::paintEvent(QPaintEvent*)
{
    // Brings m_layout up to date, because the paint methods below read it directly.
    layout();
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    paintTitle(p);
    paintHeader(p);
    for (int month = 1; month <= 12; ++month)
        paintMonth(p, month);
    paintLegend(p);
}

void TYearPlanner::paintTitle(QPainter& p) const
{
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    p.setPen(palette().color(QPalette::WindowText));
    const QRect title(m_layout.gridLeft, kMargin, kColumns * m_layout.cellWidth, m_layout.titleHeight);
    p.drawText(title, Qt::AlignCenter, QString::number(m_year));
    // The header, the months and the legend are drawn with the same painter and expect the normal
    // font.
    p.setFont(font());
}

void TYearPlanner::paintHeader(QPainter& p) const
{
    const int height = m_layout.gridTop - m_layout.headerTop;
    for (int column = 0; column < kColumns; ++column) {
        // The 37 columns are five weeks and two days, so the header ends with Mo and Di.
        const int weekday = column % 7;
        p.setPen(weekday >= 5 ? QColor(0xA0, 0x20, 0x20) : palette().color(QPalette::WindowText));
        p.drawText(QRect(m_layout.gridLeft + column * m_layout.cellWidth, m_layout.headerTop, m_layout.cellWidth, height),
                   Qt::AlignCenter, QString::fromUtf16(kWeekdayNames[weekday]));
    }
}

QColor TYearPlanner::offColor(const QDate& date, const Day& day) const
{
    // The order sets the priority: a holiday or closing day on a weekend shows its own colour
    // instead of the weekend's.
    if (day.off == DayOff::Holiday)
        return kHolidayColor;
    if (day.off == DayOff::ClosingDay)
        return kClosingDayColor;
    if (date.dayOfWeek() >= 6)
        return kWeekendColor;
    return palette().color(QPalette::Base);
}

void TYearPlanner::paintMonth(QPainter& p, int month) const
{
    const Layout& l = m_layout;
    const int top = l.gridTop + (month - 1) * l.cellHeight;
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(QRect(kMargin, top, l.gridLeft - kMargin - 4, l.cellHeight), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromUtf16(kMonthNames[month - 1]));

    const QDate today = QDate::currentDate();
    const QDate first = selectionFirst();
    const QDate last = selectionLast();
    QColor selection = palette().color(QPalette::Highlight);
    // Translucent, so that marks and days off remain recognisable under the selection.
    selection.setAlpha(110);
    const QColor grid = palette().color(QPalette::Mid);
    const QDate firstOfMonth(m_year, month, 1);
    const int column0 = firstColumn(month);
    const int days = firstOfMonth.daysInMonth();
    for (int d = 1; d <= days; ++d) {
        const QDate date(m_year, month, d);
        const Day& day = m_days[date.dayOfYear() - 1];
        const QRect cell(l.gridLeft + (column0 + d - 1) * l.cellWidth, top, l.cellWidth, l.cellHeight);
        const QColor background = offColor(date, day);
        p.fillRect(cell, background);
        QColor text = day.off == DayOff::Holiday ? QColor(0xB0, 0x00, 0x00) : QColor(Qt::black);
        // The inset of 3 pixels leaves a border in the background colour, so a marked holiday can
        // still be seen as one.
        if (day.color.isValid()) {
            p.fillRect(cell.adjusted(3, 3, -3, -3), day.color);
            text = textOn(day.color);
        }
        // Painted after the fills and before the frames and the number, which thus stay clear.
        if (date >= first && date <= last)
            p.fillRect(cell, selection);
        p.setPen(grid);
        // drawRect() with a one-pixel pen reaches one pixel beyond the rectangle's width and
        // height; the smaller rectangle keeps the line inside the cell.
        p.drawRect(cell.adjusted(0, 0, -1, -1));
        if (date == today) {
            p.setPen(QPen(kTodayFrame, 2));
            p.drawRect(cell.adjusted(1, 1, -1, -1));
        }
        p.setPen(text);
        p.drawText(cell, Qt::AlignCenter, QString::number(d));
    }
}

void TYearPlanner::paintLegend(QPainter& p) const
{
    const QFontMetrics fm = fontMetrics();
    const int box = fm.height() - 2;
    const int lineHeight = fm.height() + kMargin;
    const int width = this->width() - 2 * kMargin;
    int x = 0;
    int y = m_layout.legendTop;
    for (const LegendEntry& entry : allLegendEntries()) {
        const int w = box + kMargin + fm.horizontalAdvance(entry.text) + kLegendSpacing;
        // The same wrapping rule as in legendHeight(). If the two differed, the legend would need
        // another height than the layout reserved.
        if (x > 0 && x + w > width) {
            x = 0;
            y += lineHeight;
        }
        const QRect swatch(kMargin + x, y + 1, box, box);
        p.fillRect(swatch, entry.color);
        p.setPen(palette().color(QPalette::Mid));
        p.drawRect(swatch.adjusted(0, 0, -1, -1));
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(QRect(swatch.right() + kMargin, y, w, fm.height()), Qt::AlignLeft | Qt::AlignVCenter, entry.text);
        x += w;
    }
}

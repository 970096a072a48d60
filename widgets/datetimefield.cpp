/*
 * Keeps a typed text and a valid date or time side by side in one line edit. Typing changes only
 * the text; commit() checks it through problem() and passes the parsed value to setDate() or
 * setTime(), which rewrite the text in its fixed format and signal a change. Enter, leaving the
 * field, stepping and opening the calendar all go through that check, so the stored value stays
 * the last accepted one. A refused text brings a message and returns the focus.
 */
#include "widgets/datetimefield.h"

#include "database/formatting.h"
#include "database/messages.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

namespace {

// commit() compares the text with the output of these formats, and the maximum lengths of 10 and 5
// set in the constructor match them.
const QString kDateFormat = QStringLiteral("dd.MM.yyyy");
const QString kTimeFormat = QStringLiteral("HH:mm");

// A small calendar sheet for the field's button; the icon themes of a plain desktop do not
// always carry one.
QIcon calendarIcon()
{
    QPixmap sheet(16, 16);
    sheet.fill(Qt::transparent);
    QPainter painter(&sheet);
    painter.setPen(QColor(70, 70, 70));
    painter.setBrush(Qt::white);
    painter.drawRect(1, 2, 13, 12);
    painter.fillRect(2, 3, 12, 3, QColor(190, 40, 40));
    // Draws the day marks, 2 pixels square, at x 3, 7 and 11 in rows y 8 and 11.
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column)
            painter.fillRect(3 + column * 4, 8 + row * 3, 2, 2, QColor(70, 70, 70));
    return QIcon(sheet);
}

} // namespace

TDateTimeField::TDateTimeField(Kind kind, QWidget* parent)
    : QLineEdit(parent), m_kind(kind)
{
    if (kind == Kind::Date) {
        m_date = QDate::currentDate();
        setMaxLength(10);
        auto* open = addAction(calendarIcon(), QLineEdit::TrailingPosition);
        open->setToolTip(QStringLiteral("Kalender (F4)"));
        connect(open, &QAction::triggered, this, &TDateTimeField::showCalendar);
    } else {
        m_time = QTime(0, 0);
        setMaxLength(5);
    }
    setText(formatted());
    // Measured with one digit more than the longest text; the date adds 40 pixels instead of 16
    // because the calendar button sits inside the edit.
    const int width = fontMetrics().horizontalAdvance(kind == Kind::Date ? QStringLiteral("00.00.00000")
                                                                         : QStringLiteral("00:000"));
    setMinimumWidth(width + (kind == Kind::Date ? 40 : 16));
}

// An invalid date clears an optional field and is ignored by any other. The range is not checked
// here but in problem() and step(). The text is set before the signal, so a receiver already sees
// the new state, and setting an equal date only rewrites the text.
void TDateTimeField::setDate(const QDate& date)
{
    if (!date.isValid()) {
        if (m_optional)
            clearValue();
        return;
    }
    const bool changed = date != m_date;
    m_date = date;
    setText(formatted());
    if (changed)
        emit dateChanged(m_date);
}

void TDateTimeField::setTime(const QTime& time)
{
    if (!time.isValid()) {
        if (m_optional)
            clearValue();
        return;
    }
    const bool changed = time != m_time;
    m_time = time;
    setText(formatted());
    if (changed)
        emit timeChanged(m_time);
}

// An invalid bound leaves its side open. A date outside the new range moves to the nearer bound
// and is signalled: with 01.03. to 31.03., 15.04. becomes 31.03.
void TDateTimeField::setDateRange(const QDate& first, const QDate& last)
{
    m_first = first;
    m_last = last;
    if (m_calendar)
        m_calendar->setDateRange(first, last);
    if (m_first.isValid() && m_date < m_first)
        setDate(m_first);
    if (m_last.isValid() && m_date > m_last)
        setDate(m_last);
}

QString TDateTimeField::formatted() const
{
    if (isEmptyValue())
        return {};
    return m_kind == Kind::Date ? m_date.toString(kDateFormat) : m_time.toString(kTimeFormat);
}

bool TDateTimeField::typedEmpty() const
{
    const QString typed = text().trimmed();
    return typed.isEmpty() || (m_kind == Kind::Time && typed == QLatin1String(":"));
}

// Whether there was a value must be noted before both members are reset. Receivers get an invalid
// date or time as the sign for empty.
void TDateTimeField::clearValue()
{
    const bool changed = !isEmptyValue();
    m_date = QDate();
    m_time = QTime();
    setText(QString());
    if (!changed)
        return;
    if (m_kind == Kind::Date)
        emit dateChanged(m_date);
    else
        emit timeChanged(m_time);
}

QString TDateTimeField::problem() const
{
    if (m_optional && typedEmpty())
        return {};
    const QString typed = text().trimmed();
    if (m_kind == Kind::Time) {
        if (ParseTypedTime(typed).isValid())
            return {};
        return QStringLiteral("\"%1\" ist keine gültige Uhrzeit.\nBitte als SS:MM eingeben, zum Beispiel 14:00.")
            .arg(typed);
    }
    // commit() parses with the same reference date; a different one there could give another date
    // than the one checked here.
    const QDate date = ParseTypedDate(typed, m_date.isValid() ? m_date : QDate::currentDate());
    if (!date.isValid())
        return QStringLiteral("\"%1\" ist kein gültiges Datum.\nBitte als TT.MM.JJJJ eingeben, zum Beispiel 15.10.2025.")
            .arg(typed);
    if ((m_first.isValid() && date < m_first) || (m_last.isValid() && date > m_last))
        return QStringLiteral("Das Datum %1 liegt nicht zwischen %2 und %3.")
            .arg(date.toString(kDateFormat), m_first.toString(kDateFormat), m_last.toString(kDateFormat));
    return {};
}

bool TDateTimeField::commit()
{
    // An untouched text keeps the value as it was set, seconds included.
    if (text().trimmed() == formatted())
        return true;
    const QString message = problem();
    if (!message.isEmpty()) {
        refuse(message);
        return false;
    }
    if (m_optional && typedEmpty()) {
        clearValue();
        return true;
    }
    if (m_kind == Kind::Date)
        setDate(ParseTypedDate(text().trimmed(), m_date.isValid() ? m_date : QDate::currentDate()));
    else
        setTime(ParseTypedTime(text().trimmed()));
    // Setting the text also resets the edit's modified flag and undo history, so Escape in a
    // TBaseDialog no longer takes back an accepted value.
    setText(formatted());
    return true;
}

void TDateTimeField::refuse(const QString& message)
{
    // The message box runs its own event loop and takes the focus, so the field can get here again
    // while it is open; the flag prevents a second message.
    if (m_refusing)
        return;
    m_refusing = true;
    messages().warning(message);
    m_refusing = false;
    // The window may have been closed while the message was open.
    if (isVisible()) {
        setFocus(Qt::OtherFocusReason);
        selectAll();
    }
}

// Typed text is committed first, so the step starts from what the field shows; a refused text
// stops it.
void TDateTimeField::step(int amount)
{
    if (!commit())
        return;
    if (isEmptyValue()) {
        // An empty field starts stepping from today or midnight.
        if (m_kind == Kind::Date)
            setDate(QDate::currentDate());
        else
            setTime(QTime(0, 0));
    } else if (m_kind == Kind::Date) {
        // A step beyond a bound is dropped and the date stays. Month ends carry over: 31.01. plus
        // one day is 01.02.
        const QDate next = m_date.addDays(amount);
        if ((!m_first.isValid() || next >= m_first) && (!m_last.isValid() || next <= m_last))
            setDate(next);
    } else {
        // QTime wraps at midnight: 23:59 plus one minute is 00:00, and 00:00 minus one is 23:59.
        setTime(m_time.addSecs(amount * 60));
    }
    selectAll();
}

void TDateTimeField::showCalendar()
{
    if (m_kind != Kind::Date)
        return;
    // Built on first use, so a range set earlier is applied here; the calendar needs both ends,
    // hence the fixed dates for an open side.
    if (!m_calendar) {
        m_calendar = new QCalendarWidget(this);
        m_calendar->setWindowFlags(Qt::Popup);
        m_calendar->setGridVisible(true);
        if (m_first.isValid() || m_last.isValid())
            m_calendar->setDateRange(m_first.isValid() ? m_first : QDate(1900, 1, 1),
                                     m_last.isValid() ? m_last : QDate(7999, 12, 31));
        connect(m_calendar, &QCalendarWidget::activated, this, [this](const QDate& date) {
            setDate(date);
            m_calendar->hide();
            setFocus(Qt::PopupFocusReason);
        });
        connect(m_calendar, &QCalendarWidget::clicked, this, [this](const QDate& date) {
            setDate(date);
            m_calendar->hide();
        });
    }
    // An impossible text falls back to the last value here, because commit() would open a message
    // instead of the calendar.
    if (!problem().isEmpty())
        setText(formatted());
    else
        commit();
    m_calendar->setSelectedDate(m_date);
    m_calendar->move(mapToGlobal(QPoint(0, height())));
    m_calendar->show();
    m_calendar->setFocus(Qt::PopupFocusReason);
}

void TDateTimeField::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A refused value must not reach the dialog's default button.
        if (!commit()) {
            event->accept();
            return;
        }
        break;
    case Qt::Key_Up:
        step(1);
        return;
    case Qt::Key_Down:
        if (event->modifiers() & Qt::AltModifier) {
            showCalendar();
            return;
        }
        step(-1);
        return;
    case Qt::Key_F4:
        showCalendar();
        return;
    default:
        break;
    }
    QLineEdit::keyPressEvent(event);
}

void TDateTimeField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    const Qt::FocusReason reason = event->reason();
    // Opening a popup or switching to another window does not count as leaving the field, so
    // unfinished text stays as typed.
    if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason || m_refusing)
        return;
    if (problem().isEmpty()) {
        commit();
        return;
    }
    // Shown after the focus has moved on, so the message box does not fight the focus change.
    QTimer::singleShot(0, this, [this] {
        // Checked again because the text may have been corrected or the field hidden by now.
        // commit() is called for its refusal, which shows the message and brings the focus back.
        if (isVisible() && !problem().isEmpty())
            commit();
    });
}

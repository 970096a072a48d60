#pragma once

#include <QDate>
#include <QLineEdit>
#include <QTime>

class QCalendarWidget;

// The one field for a date or a time of day in every window. It takes what a clerk types in
// one go ("15.10.2025", "151025", "1400", "14:00", "7:5"), shows it as "dd.MM.yyyy" or
// "HH:mm" once the field is left, and refuses an impossible value with a message while the
// field keeps the focus. Tab leaves the field; Up and Down step by a day or a minute; a date
// field opens a calendar with Alt+Down, F4 or its button.
class TDateTimeField : public QLineEdit
{
    Q_OBJECT
public:
    enum class Kind { Date, Time };

    explicit TDateTimeField(Kind kind, QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }
    QDate date() const { return m_date; }
    QTime time() const { return m_time; }
    void setDate(const QDate& date);
    void setTime(const QTime& time);
    // An optional field may be left empty: an empty text (or a lone ":" in a time field)
    // clears its value, and setDate/setTime with an invalid value show it empty.
    void setOptional(bool optional) { m_optional = optional; }
    bool isOptional() const { return m_optional; }
    // Whether the field holds no value (only an optional field can).
    bool isEmptyValue() const { return m_kind == Kind::Date ? !m_date.isValid() : !m_time.isValid(); }
    // Dates outside the range are refused like impossible ones.
    void setDateRange(const QDate& first, const QDate& last);
    bool calendarPopup() const { return m_kind == Kind::Date; }
    void showCalendar();
    QCalendarWidget* calendar() const { return m_calendar; }

    // Takes the typed text as the field's value (a typed time has no seconds). False, with the message shown and the
    // focus kept, when the text is no possible value; the last valid value stays.
    bool commit();
    // The message for the current text, empty when it is a possible value.
    QString problem() const;

signals:
    void dateChanged(const QDate& date);
    void timeChanged(const QTime& time);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString formatted() const;
    void step(int amount);
    void refuse(const QString& message);
    bool typedEmpty() const;
    void clearValue();

    Kind m_kind;
    QDate m_date;
    QTime m_time;
    QDate m_first;
    QDate m_last;
    QCalendarWidget* m_calendar = nullptr;
    bool m_refusing = false;
    bool m_optional = false;
};

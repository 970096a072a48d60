#pragma once

#include <QDate>
#include <QDialog>

class QCalendarWidget;
class QLabel;
class QLineEdit;
class QSpinBox;
class QToolButton;

// The date picker pop-up "Datum auswählen" beside a date field: one month, stepped with
// "vorheriger Monat"/"nächster Monat", chosen from the month menu or by year ("wechsle
// Jahr"); double-clicking the "Heute:" line jumps to today. Double-clicking a day (or Enter)
// writes it into the field as "dd.MM.yyyy" and closes the pop-up.
class TKalenderForm : public QDialog
{
    Q_OBJECT
public:
    // Starts on the field's date, or today when its text is no date. The field must
    // outlive the pop-up.
    explicit TKalenderForm(QLineEdit* edit, QWidget* parent = nullptr);

    // Opens the pop-up for the field at the screen position; true when a date was chosen.
    static bool Pick(QLineEdit* edit, const QPoint& screenPos);
    // Reads "d.M.yyyy" (or "d.M.yy", taken as 1930-2029); an invalid date when the text is none.
    static QDate ParseDate(const QString& text);

    QDate selectedDate() const;
    QCalendarWidget* calendar() const { return m_calendar; }
    QToolButton* monthButton() const { return m_month; }
    QSpinBox* yearBox() const { return m_year; }
    QToolButton* previousButton() const { return m_previous; }
    QToolButton* nextButton() const { return m_next; }
    QLabel* todayLabel() const { return m_today; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* navigationBar();
    void showPage(int year, int month);
    void pageShown(int year, int month);
    void choose(const QDate& date);

    QLineEdit* m_edit;
    QCalendarWidget* m_calendar;
    QToolButton* m_previous;
    QToolButton* m_month;
    QSpinBox* m_year;
    QToolButton* m_next;
    QLabel* m_today;
};

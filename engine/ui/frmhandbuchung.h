#pragma once

#include "widgets/baseform.h"

#include <QDateTime>
#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class TDateTimeField;
class QLabel;
class QLineEdit;
class QPushButton;
class TData;

// The window "Terminal - Handbuchung": a clerk books for an employee as the employee would
// at a terminal (come, go, break, wage type, order) at the current moment or at a picked
// date and time. Each button stores one booking through InsertBooking/InsertOrderBooking
// and then empties the form, so every booking needs the employee chosen anew; a booking the
// database refuses leaves the form as typed. Escape closes the window.
class TFrmHandbuchung : public TBaseForm
{
    Q_OBJECT
public:
    // Fills both drop-downs from data.Lookups, selects no employee, sets both pickers to now.
    // clock is the source of "now" (empty: the current local time); it is asked on opening
    // and on every press with "Aktuelle Zeit" ticked.
    explicit TFrmHandbuchung(TData& data, QWidget* parent = nullptr, std::function<QDateTime()> clock = {});

    // Shows the window modally; it is freed when it closes.
    static void Execute(TData& data, QWidget* parent);

    // Presses the button of a booking kind 1..8 (the buttons call this).
    void Book(int kind);

    // The button of a booking kind 1..8; nullptr for another kind.
    QPushButton* kindButton(int kind) const;
    QLineEdit* badgeField() const { return m_badge; }
    QComboBox* employeeBox() const { return m_employee; }
    QLineEdit* orderField() const { return m_order; }
    TDateTimeField* datePicker() const { return m_date; }
    TDateTimeField* timePicker() const { return m_time; }
    QCheckBox* currentTimeBox() const { return m_currentTime; }
    QComboBox* wageTypeBox() const { return m_wageType; }
    QLabel* infoLine() const { return m_info; }
    QLabel* timeLine() const { return m_timeLine; }
    QAction* closeAction() const { return m_close; }
    // The remembered employee's id; 0 when none is chosen.
    int employeeId() const { return m_employeeId; }

private:
    QWidget* buildFields();
    QWidget* buildButtons();
    void employeeChosen(int index);
    void currentTimeToggled(bool ticked);
    void showInfo(const QString& text, const QColor& colour);
    void resetForm();

    TData& m_data;
    std::function<QDateTime()> m_clock;
    int m_employeeId = 0;
    bool m_infoIsError = false;  // the information line shows the red "no employee" line
    QLineEdit* m_badge = nullptr;
    QComboBox* m_employee = nullptr;
    QLineEdit* m_order = nullptr;
    TDateTimeField* m_date = nullptr;
    TDateTimeField* m_time = nullptr;
    QCheckBox* m_currentTime = nullptr;
    QComboBox* m_wageType = nullptr;
    QLabel* m_info = nullptr;
    QLabel* m_timeLine = nullptr;
    QAction* m_close = nullptr;
    QPushButton* m_buttons[8] = {};
};

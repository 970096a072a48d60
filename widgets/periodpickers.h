#pragma once

class QDateEdit;
class QWidget;

// The "von"/"bis" date pickers of the windows that work on a period.

// A date picker with a calendar pop-up showing "dd.MM.yyyy".
QDateEdit* NewDatePicker(QWidget* parent);
// Sets the pickers to the first and last day of the current month and keeps the month rule
// from then on: choosing the first day of a month as "von" sets "bis" to that month's last
// day; any other day leaves "bis" alone.
void StartWithCurrentMonth(QDateEdit* from, QDateEdit* to);

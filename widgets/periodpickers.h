#pragma once

#include "widgets/datetimefield.h"

class QWidget;

// The "von"/"bis" date fields of the windows that work on a period.

// A date field with its calendar.
TDateTimeField* NewDatePicker(QWidget* parent);
// A time-of-day field ("HH:mm").
TDateTimeField* NewTimePicker(QWidget* parent);
// Sets the fields to the first and last day of the current month and keeps the month rule
// from then on: choosing the first day of a month as "von" sets "bis" to that month's last
// day; any other day leaves "bis" alone.
void StartWithCurrentMonth(TDateTimeField* from, TDateTimeField* to);
// Takes both typed dates and checks that the period does not end before it begins. On a
// reversed period the clerk is told so, the "bis" field gets the focus, and false is
// returned: nothing may run on such a period.
bool AcceptPeriod(TDateTimeField* from, TDateTimeField* to);

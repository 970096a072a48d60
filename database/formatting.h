#pragma once

#include <QString>

// Durations in whole minutes as text, by the "ReportZeitFormat" kind: 1 "h:mm", 2 decimal
// hours with the locale's decimal separator and two digits of hundredths, anything else the
// plain number of minutes. Negative values get "-" before the formatted absolute value.
QString FormatMinutes(int kind, int minutes);
// Makes German Qt's default locale, whatever the machine's: numbers, month and day names
// and the editors' formats then read as a German clerk expects. Called first thing at
// start-up.
void UseGermanLocale();

// A number typed with either decimal separator: the last "." or "," is the decimal
// separator, other separators are dropped, everything but signs and digits is ignored.
// 0 when no number remains.
double ParseNumber(const QString& text);

// The integer at the start of a text after skipping everything up to the first sign or
// digit; 0 when there is none.
int ParseLeadingInt(const QString& text);

#pragma once

#include <QString>

#include <optional>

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
// The program's reader of a number the clerk typed, used by every number field: digits with
// at most a leading sign and the separators, blanks around ("27,5", "27.5", "1.234,56",
// "-3", ",5"); "7,5" and "7.5" are both seven and a half. std::nullopt for anything else
// ("", "abc", "12a", "-", ",", "1e3"), so that a typo is refused instead of being read as 0.
std::optional<double> TryParseNumber(const QString& text);

// The integer at the start of a text after skipping everything up to the first sign or
// digit; 0 when there is none.
int ParseLeadingInt(const QString& text);

class QDate;
class QTime;

// A date as a clerk types it, read against a reference day for what is left out:
// "15.10.2025", "15.10.25", "15.10." or "15.10", "15", and the same digits without
// separators ("151025", "15102025", "1510", "15"). A two-digit year lies in the hundred
// years around the reference year (up to 49 ahead). An invalid QDate when the text is no
// possible date ("31.02.2026", "151").
QDate ParseTypedDate(const QString& text, const QDate& reference);
// A time of day as a clerk types it: "14:00", "7:5" (07:05), "14", "7", "730", "1400";
// "." and "," separate like ":". An invalid QTime when the text is no possible time
// ("25:00", "2500", "7:60").
QTime ParseTypedTime(const QString& text);

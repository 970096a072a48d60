#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

class TData;

// What the absence and vacation bookings share: the working weekdays of a selected range,
// the question before marks are removed, and the writing of marks onto an employee's
// calendar days.

// A calendar day of an employee with the mark the windows colour it by (an absence kind,
// a vacation state).
struct TTagesmarke
{
    QDate date;
    int value = 0;

    bool operator==(const TTagesmarke&) const = default;
};

// Monday to Friday of first..last in date order; Saturdays and Sundays are skipped,
// holidays are not. Empty when last lies before first or a date is invalid.
QList<QDate> WorkingWeekdays(const QDate& first, const QDate& last);

// "Soll die <subject>  vom <first> bis <last><line break>jetzt gelöscht werden ?", with
// " am <day>" for a single day; dates as "dd.MM.yyyy".
QString RemoveQuestion(const QString& subject, const QDate& first, const QDate& last, const QString& lineBreak);

// Creates the employee's calendar rows of every year from first to last that has none.
// False when a creation failed (reported by the shared SQL operations).
bool EnsureCalendarYears(TData& data, int employeeId, const QDate& first, const QDate& last);

// Sets `columnValues` (column names and values alternating) in the employee's calendar row
// of every day, then runs `afterwards` (may be empty), all in one transaction that is
// committed at the end. The monthly flexitime sums are recomputed once per touched month.
// A failing statement or a false `afterwards` rolls everything back; false then, the
// failure having been reported.
bool UpdateCalendarDays(TData& data, int employeeId, const QList<QDate>& days, const QVariantList& columnValues,
                        const std::function<bool()>& afterwards = {});

// The absence kind under which vacation shows among the absences (gutschrift.h); 0 when
// there is none (or after a reported error).
int VacationKindId(TData& data);
// Whether the absence kind belongs to the class "Urlaub".
bool IsVacationKind(TData& data, int kindId);
// Takes an absence kind of the class "Urlaub" off the employee's days first..last, without
// own transaction. False after a reported error.
bool ClearVacationKind(TData& data, int employeeId, const QDate& first, const QDate& last);

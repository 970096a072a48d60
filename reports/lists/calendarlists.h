#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace reports {

// The absence list: every calendar day with an absence in the period, by date and employee.
// Parameters: first and last day (whole days).
QStringList AbsenceListStatement();

// The vacation list: calendar days with planned vacation, by date and employee, working days
// only. Parameters: first and last day (whole days).
QStringList VacationListStatement();
// Switches the vacation list between planned and taken vacation by its line that begins
// with "WHERE ".
void SetVacationKind(QStringList& statement, bool taken);

// The "Zeitraum" of a list: "Zeitraum vom <von> bis <bis>", or, for a single day, `singleDay`
// (such as "Urlaub am ") followed by the date.
QString ListPeriodText(const QDate& from, const QDate& to, const QString& singleDay);

} // namespace reports

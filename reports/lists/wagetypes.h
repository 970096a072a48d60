#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace reports {

// The wage-type evaluation: the evaluated work of the period per employee and wage type
// (overview) or per employee, wage type, cost centre and cost unit (list).

// The employees with work components of a wage type between two days (parameters), by
// surname and first name.
QStringList WageTypeEmployeeStatement();
// "   12 Müller, Max": the personnel number right-aligned in six places, then the name.
QString WageTypeEmployeeText(const QString& number, const QString& name, const QString& firstName);

// The work components (status 1; breaks are no wage-type time) between two days, of the
// given employees or, with none given, of all; parameters: first day, last day, then the
// employees. One row per component, by employee and wage type.
QStringList WageTypeComponentStatement(int employeeCount);
QVariantList WageTypeComponentParams(const QDate& from, const QDate& to, const QList<int>& employees);

// One component as read by WageTypeComponentStatement.
struct TComponent {
    int employeeId = 0;
    QString number, name, firstName;
    int wageType = 0;
    QString wageTypeName, costCentre, costUnit;
    qint64 minutes = 0; // the stretch from begin to end, rounded to whole minutes
};
TComponent ComponentOf(const QVariantMap& row);

// The printed rows: per employee (in the order of the components) and wage type the summed
// minutes with the share of the employee's total; `withCostCentres` splits them further by
// cost centre and cost unit. The overview adds, as a last group "Zusammen nach Lohnarten",
// every wage type once with its total over all employees. Fields: GRUPPE (the group's
// title), MAID, MA_NR, NAME, LA_NR, LA_NAME, KST, KTR, MINUTEN, DAUER ("8:05 Std."),
// PROZENT ("12,50"), GESAMT (the minutes on employee rows, 0 on the summary rows).
QList<QVariantMap> WageTypeRows(const QList<TComponent>& components, bool withCostCentres);

} // namespace reports

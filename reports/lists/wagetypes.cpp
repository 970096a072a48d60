/*
 * Supplies the SQL texts of the wage type list and sums the components read into printable rows.
 * WageTypeComponentStatement and WageTypeComponentParams belong together, ComponentOf converts
 * each record, and WageTypeRows sums the components per employee and wage type, on request also
 * per cost centre and cost unit. Without cost centres a summary over all employees follows. The
 * summing relies on the order of the statement, in which the components of an employee are
 * adjacent.
 */
#include "reports/lists/wagetypes.h"

#include "reports/lists/attendance.h"

#include <QLocale>
#include <QMap>
#include <cmath>

namespace reports {

namespace {

const QString kSummaryTitle = QStringLiteral("Zusammen nach Lohnarten");

QString duration(qint64 minutes)
{
    return HoursMinutes(minutes) + QStringLiteral(" Std.");
}

QString percent(qint64 part, qint64 whole)
{
    QLocale german(QLocale::German, QLocale::Germany);
    // Without any minutes the share is 0,00 instead of a division by zero; 120 of 480 minutes give
    // 25,00.
    return german.toString(whole == 0 ? 0.0 : 100.0 * double(part) / double(whole), 'f', 2);
}

QString fullName(const TComponent& c)
{
    return c.firstName.isEmpty() ? c.name : c.name + QStringLiteral(", ") + c.firstName;
}

// The key a row sums under within its employee.
QString keyOf(const TComponent& c, bool withCostCentres)
{
    // Padded to ten digits because the map compares the keys as text: 20 has to come before 100,
    // while "100" sorts before "20".
    QString key = QStringLiteral("%1").arg(c.wageType, 10, 10, QLatin1Char('0'));
    // The separator keeps the parts apart: cost centre "1" with unit "23" must not share a key
    // with "12" and "3".
    if (withCostCentres)
        key += QLatin1Char('\x1f') + c.costCentre + QLatin1Char('\x1f') + c.costUnit;
    return key;
}

QVariantMap rowOf(const QString& group, const TComponent& c, qint64 minutes, qint64 total, bool counts)
{
    return {{QStringLiteral("GRUPPE"), group},
            {QStringLiteral("MAID"), c.employeeId},
            {QStringLiteral("MA_NR"), c.number},
            {QStringLiteral("NAME"), fullName(c)},
            {QStringLiteral("LA_NR"), c.wageType},
            {QStringLiteral("LA_NAME"), c.wageTypeName},
            {QStringLiteral("KST"), c.costCentre},
            {QStringLiteral("KTR"), c.costUnit},
            {QStringLiteral("MINUTEN"), minutes},
            {QStringLiteral("DAUER"), duration(minutes)},
            {QStringLiteral("PROZENT"), percent(minutes, total)},
            {QStringLiteral("GESAMT"), counts ? minutes : 0}};
}

} // namespace

QStringList WageTypeEmployeeStatement()
{
    // DISTINCT since an employee has a row for each component. The join to LOHNARTEN selects
    // nothing but drops components without an existing wage type, as the component statement does,
    // so nobody is offered whose list would be empty for that reason.
    return {QStringLiteral("SELECT DISTINCT M.MA_ID, M.MA_NR, M.MA_NAME, M.MA_VNAME FROM ZBKOMP K"),
            QStringLiteral("JOIN LOHNARTEN L ON L.LA_ID = K.LAID JOIN MITARBEITER M ON M.MA_ID = K.MAID"),
            QStringLiteral("WHERE K.DATUM BETWEEN ? AND ? AND K.STATUS = 1"),
            QStringLiteral("ORDER BY M.MA_NAME, M.MA_VNAME, M.MA_ID")};
}

QString WageTypeEmployeeText(const QString& number, const QString& name, const QString& firstName)
{
    // The number is padded to six places, so "42" gets four leading blanks; a longer one is not
    // cut.
    return number.rightJustified(6) + QLatin1Char(' ') + name + QStringLiteral(", ") + firstName;
}

QStringList WageTypeComponentStatement(int employeeCount)
{
    QStringList statement = {
        QStringLiteral("SELECT K.MAID, M.MA_NR, M.MA_NAME, M.MA_VNAME, L.LA_NR, L.LA_NAME, K.KST, K.KTR, K.BEGIN_ZEIT, K.ENDE_ZEIT"),
        QStringLiteral("FROM ZBKOMP K JOIN LOHNARTEN L ON L.LA_ID = K.LAID JOIN MITARBEITER M ON M.MA_ID = K.MAID"),
        QStringLiteral("WHERE K.DATUM BETWEEN ? AND ? AND K.STATUS = 1")};
    // A count of 0 adds no condition and so selects all employees. Otherwise there is one question
    // mark per employee: 3 gives "IN (?, ?, ?)".
    if (employeeCount > 0) {
        QStringList marks;
        for (int i = 0; i < employeeCount; ++i)
            marks.append(QStringLiteral("?"));
        statement.append(QStringLiteral("AND M.MA_ID IN (%1)").arg(marks.join(QStringLiteral(", "))));
    }
    statement.append(QStringLiteral("ORDER BY M.MA_NAME, M.MA_VNAME, M.MA_ID, L.LA_NR, K.KST, K.KTR"));
    return statement;
}

QVariantList WageTypeComponentParams(const QDate& from, const QDate& to, const QList<int>& employees)
{
    // The dates come first, as in the statement; the number of employees must equal the count
    // given to WageTypeComponentStatement.
    QVariantList params = {from, to};
    for (int id : employees)
        params.append(id);
    return params;
}

TComponent ComponentOf(const QVariantMap& row)
{
    const auto text = [&](const char* f) { return row.value(QString::fromLatin1(f)).toString(); };
    TComponent c;
    c.employeeId = row.value(QStringLiteral("MAID")).toInt();
    c.number = text("MA_NR");
    c.name = text("MA_NAME");
    c.firstName = text("MA_VNAME");
    c.wageType = row.value(QStringLiteral("LA_NR")).toInt();
    c.wageTypeName = text("LA_NAME");
    c.costCentre = text("KST");
    c.costUnit = text("KTR");
    const QDateTime begin = row.value(QStringLiteral("BEGIN_ZEIT")).toDateTime();
    const QDateTime end = row.value(QStringLiteral("ENDE_ZEIT")).toDateTime();
    // Rounded per component, not over the sum: 90 seconds count as 2 minutes. If a time is
    // missing, the minutes keep their initial value.
    if (begin.isValid() && end.isValid())
        c.minutes = std::llround(double(begin.msecsTo(end)) / 60000.0);
    return c;
}

QList<QVariantMap> WageTypeRows(const QList<TComponent>& components, bool withCostCentres)
{
    QList<QVariantMap> rows;
    QMap<int, QPair<TComponent, qint64>> allWageTypes; // by wage type number
    qsizetype i = 0;
    while (i < components.size()) {
        const int employee = components[i].employeeId;
        QMap<QString, QPair<TComponent, qint64>> sums; // in key order: wage type, cost centre, cost unit
        qint64 total = 0;
        // Collects one run of the same employee. Components in another order would give an
        // employee several blocks, each with its own total and percentages.
        for (; i < components.size() && components[i].employeeId == employee; ++i) {
            const TComponent& c = components[i];
            auto& sum = sums[keyOf(c, withCostCentres)];
            // The last component supplies the texts of the row, while the minutes add up from 0 in
            // a new entry.
            sum.first = c;
            sum.second += c.minutes;
            total += c.minutes;
            auto& all = allWageTypes[c.wageType];
            all.first = c;
            all.second += c.minutes;
        }
        // The shares can only be worked out now that the employee's total is known: 300 and 180
        // minutes give 62,50 and 37,50. The pair is a copy, so clearing its cost fields leaves the
        // map alone.
        for (auto [c, minutes] : sums) {
            if (!withCostCentres)
                c.costCentre.clear(), c.costUnit.clear();
            rows.append(rowOf(QStringLiteral("Mitarbeiter: ") + fullName(c), c, minutes, total, true));
        }
    }
    if (!withCostCentres && !allWageTypes.isEmpty()) {
        qint64 total = 0;
        for (const auto& [c, minutes] : allWageTypes)
            total += minutes;
        for (const auto& [c, minutes] : allWageTypes) {
            // GESAMT is 0 in the summary rows, so adding up that column counts the minutes once
            // and not again here.
            QVariantMap row = rowOf(kSummaryTitle, c, minutes, total, false);
            // The component is just the last one seen for the wage type, so its cost centre and
            // employee must not show in a row that stands for everyone.
            row[QStringLiteral("KST")] = QString();
            row[QStringLiteral("KTR")] = QString();
            row[QStringLiteral("MAID")] = 0;
            row[QStringLiteral("MA_NR")] = QString();
            row[QStringLiteral("NAME")] = QString();
            rows.append(row);
        }
    }
    return rows;
}

} // namespace reports

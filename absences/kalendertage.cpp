/*
 * Holds the steps that the absence and vacation bookings share when they change marks on calendar
 * days. A booking turns its range into weekdays, makes sure the calendar years exist, and passes
 * column values to UpdateCalendarDays, which writes them day by day in one transaction. Errors are
 * read from the state of data.Sql, which these functions share with their callers.
 */
#include "absences/kalendertage.h"

#include "database/data.h"
#include "database/gutschrift.h"
#include "database/monatssummen.h"
#include "masterdata/sharedtransaction.h"

namespace {

QString dateText(const QDate& date) { return date.toString(QStringLiteral("dd.MM.yyyy")); }

} // namespace

QList<QDate> WorkingWeekdays(const QDate& first, const QDate& last)
{
    QList<QDate> days;
    if (!first.isValid() || !last.isValid())
        return days;
    // Qt numbers Monday 1 to Sunday 7, so this keeps 1 to 5. Thursday to the following Tuesday
    // gives four days: Thursday, Friday, Monday, Tuesday.
    for (QDate day = first; day <= last; day = day.addDays(1))
        if (day.dayOfWeek() <= Qt::Friday)
            days.append(day);
    return days;
}

QString RemoveQuestion(const QString& subject, const QDate& first, const QDate& last, const QString& lineBreak)
{
    const QString days = first == last ? QStringLiteral(" am ") + dateText(first)
                                       : QStringLiteral(" vom ") + dateText(first) + QStringLiteral(" bis ") + dateText(last);
    return QStringLiteral("Soll die ") + subject + QLatin1Char(' ') + days + lineBreak
           + QStringLiteral("jetzt gelöscht werden ?");
}

bool EnsureCalendarYears(TData& data, int employeeId, const QDate& first, const QDate& last)
{
    // Comparing the error count before and after the loop catches a failure in any of the years,
    // not just in the last one, and ignores errors from earlier work.
    const int errorsBefore = data.Sql.ErrorCount();
    for (int year = first.year(); year <= last.year(); ++year)
        data.CreateYearCalendar(employeeId, year);
    return data.Sql.ErrorCount() == errorsBefore;
}

bool UpdateCalendarDays(TData& data, int employeeId, const QList<QDate>& days, const QVariantList& columnValues,
                        const std::function<bool()>& afterwards)
{
    return InOneTransaction(data, [&] {
        // The marks do not enter the flexitime sums; the sums are still kept exactly as the
        // calendar triggers would, but once per month instead of after every day.
        TMonatssummen sums(data.TrDef);
        sums.Defer();
        for (const QDate& day : days) {
            data.Sql.IBUpdate(QStringLiteral("MIKAL"), columnValues,
                              {QStringLiteral("MIKAL_DATE="), day, QStringLiteral("MIKAL_MAID="), employeeId});
            // Returning false from this function makes InOneTransaction undo the days already
            // written.
            if (!data.Sql.LastOk())
                return false;
            sums.Touch(day);
        }
        // Called once all days are written, so that it sees the new marks, and before the sums,
        // which are not recomputed if it fails.
        if (afterwards && !afterwards())
            return false;
        sums.Recompute(employeeId);
        return true;
    });
}

int VacationKindId(TData& data)
{
    return VacationKindId(data.Sql);
}

bool IsVacationKind(TData& data, int kindId)
{
    TSqlAccess& sql = data.Sql;
    bool vacation = false;
    // An unknown kind and a failed query both give false; a caller who must tell them apart checks
    // Sql.LastOk().
    if (sql.IBSelect(QStringLiteral("SELECT ANWABW_VRMODE FROM ANWESABW WHERE ANWABW_ID = ?"), {kindId}) > 0)
        vacation = AbwesenheitsklasseOf(sql.Query().Value(0, 0)) == TAbwesenheitsklasse::Urlaub;
    sql.IBCloseSelect();
    return vacation;
}

bool ClearVacationKind(TData& data, int employeeId, const QDate& first, const QDate& last)
{
    // Selecting by class covers several vacation kinds at once and leaves other absences alone.
    // MIKAL_UIST is not changed here.
    return data.Sql.IBExec(
        QStringLiteral("UPDATE MIKAL SET MIKAL_ABW = 0, MIKAL_ABWDAUER = 0 WHERE MIKAL_MAID = ? AND MIKAL_DATE >= ? "
                       "AND MIKAL_DATE <= ? AND MIKAL_ABW IN (SELECT ANWABW_ID FROM ANWESABW WHERE ANWABW_VRMODE = ?)"),
        {employeeId, first, last, static_cast<int>(TAbwesenheitsklasse::Urlaub)});
}

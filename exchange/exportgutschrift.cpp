/*
 * Turns the vacation, absence and holiday minutes credited to the days of a period into payroll
 * credits, and words the warning for credits whose wage type no longer exists.
 * ReadExportGutschriften first fetches the holidays' wage type and the vacation kind, then copies
 * the credited days into memory, and only then builds the credits. By then the select over the
 * days is closed, as the wage type lookups run selects on the same TSqlAccess. The reading
 * functions report a failed select as failure; a row that is not found is no error.
 */
#include "exchange/exportgutschrift.h"

#include "database/gutschrift.h"
#include "database/sqlaccess.h"
#include "masterdata/basiswerte.h"

#include <QHash>
#include <algorithm>

namespace {

// The credited days of the period with the booked kind and, for a holiday, its name.
const QString kCreditedDays = QStringLiteral(
    "SELECT M.MA_ID, M.MA_NR, M.MA_NAME, M.MA_VNAME, K.MIKAL_DATE, K.MIKAL_URLGUT, K.MIKAL_ABWGUT, K.MIKAL_FTGUT, "
    "A.ANWABW_ID, A.ANWABW_BEZ, A.ANWABW_LAID, "
    "(SELECT FIRST 1 F.BEZ FROM FEIERTAG F WHERE F.AKTIV = 1 AND CAST(F.SORTDATE AS DATE) = K.MIKAL_DATE "
    "ORDER BY F.FID) "
    "FROM MIKAL K JOIN MITARBEITER M ON M.MA_ID = K.MIKAL_MAID "
    "LEFT JOIN ANWESABW A ON A.ANWABW_ID = K.MIKAL_ABW "
    "WHERE K.MIKAL_DATE >= ? AND K.MIKAL_DATE <= ? "
    "AND (K.MIKAL_URLGUT > 0 OR K.MIKAL_ABWGUT > 0 OR K.MIKAL_FTGUT > 0) "
    "ORDER BY M.MA_ID, K.MIKAL_DATE");


const QString kHolidays = QStringLiteral("Feiertage");

bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

// A kind a credit is paid under: its name and the key of its wage type (0 = none).
struct Kind
{
    QString name;
    int wageTypeId = 0;
};

// Null, negative numbers and text that is no number all become 0, so one test finds "no wage
// type": -3 gives 0, 12 stays 12.
int wageTypeIdOf(const QVariant& stored) { return isNull(stored) ? 0 : std::max(stored.toInt(), 0); }

struct WageType
{
    bool exists = false;
    QVariant number;
    QVariant exportNumber;
    QString name;
};

// The wage types named by the kinds, each read once.
class WageTypes
{
public:
    explicit WageTypes(TSqlAccess& sql) : m_sql(sql) {}

    // False after a reported error.
    bool Find(int id, WageType& found)
    {
        // A remembered entry may be one with exists = false, so a deleted wage type is also
        // queried only once. A failed select is not remembered.
        if (const auto it = m_read.constFind(id); it != m_read.constEnd()) {
            found = *it;
            return true;
        }
        found = {};
        const int rows = m_sql.IBSelect(QStringLiteral("SELECT LA_NR, LA_EXPORTNR, LA_NAME FROM LOHNARTEN WHERE LA_ID = ?"), {id});
        if (!m_sql.LastOk())
            return false;
        if (rows > 0) {
            const TQuery& q = m_sql.Query();
            found = {true, q.Value(0, 0), q.Value(0, 1), q.Value(0, 2).toString()};
        }
        m_sql.IBCloseSelect();
        m_read.insert(id, found);
        return true;
    }

private:
    TSqlAccess& m_sql;
    QHash<int, WageType> m_read;
};

// The kind a vacation day without booked kind counts as; none when there is no vacation kind.
bool readVacationKind(TSqlAccess& sql, Kind& kind)
{
    kind = {};
    const int kindId = VacationKindId(sql);
    if (!sql.LastOk())
        return false;
    // Success with an empty kind: its wageTypeId 0 makes addCredit drop vacation days that have no
    // kind of their own.
    if (kindId <= 0)
        return true;
    const int rows = sql.IBSelect(QStringLiteral("SELECT ANWABW_BEZ, ANWABW_LAID FROM ANWESABW WHERE ANWABW_ID = ?"), {kindId});
    if (!sql.LastOk())
        return false;
    if (rows > 0)
        kind = {sql.Query().Value(0, 0).toString().trimmed(), wageTypeIdOf(sql.Query().Value(0, 1))};
    sql.IBCloseSelect();
    return true;
}

// One credited day as read, before it becomes rows.
struct CreditedDay
{
    TExportGutschrift base;  // employee and day
    int vacation = 0;
    int absence = 0;
    int holiday = 0;
    bool kindBooked = false;
    Kind booked;
    QString holidayName;
};

// `ok` tells a failed select from a period without credits, since both return an empty list. The
// column numbers below follow the select list of kCreditedDays, so the two must change together.
QList<CreditedDay> readCreditedDays(TSqlAccess& sql, const QDate& first, const QDate& last, bool& ok)
{
    QList<CreditedDay> days;
    const int rows = sql.IBSelect(kCreditedDays, {first, last});
    ok = sql.LastOk();
    if (!ok)
        return days;
    const TQuery& q = sql.Query();
    for (int row = 0; row < rows; ++row) {
        CreditedDay day;
        day.base.maId = q.Value(row, 0).toInt();
        day.base.personalNr = q.Value(row, 1).toInt();
        day.base.name = q.Value(row, 2).toString();
        day.base.vorname = q.Value(row, 3).toString();
        day.base.datum = q.Value(row, 4).toDate();
        day.vacation = q.Value(row, 5).toInt();
        day.absence = q.Value(row, 6).toInt();
        day.holiday = q.Value(row, 7).toInt();
        // ANWABW_ID comes from the left join: it is null when the day has no kind and also when
        // the kind's row is gone. The booked name is then empty and its wage type 0.
        day.kindBooked = !isNull(q.Value(row, 8));
        day.booked = {q.Value(row, 9).toString().trimmed(), wageTypeIdOf(q.Value(row, 10))};
        day.holidayName = q.Value(row, 11).toString().trimmed();
        days << day;
    }
    sql.IBCloseSelect();
    return days;
}

// Adds the credit of `minutes` under `kind` unless the kind names no wage type.
bool addCredit(WageTypes& wageTypes, const CreditedDay& day, int minutes, const Kind& kind, const QString& title,
               QList<TExportGutschrift>& credits)
{
    // Nothing to credit counts as success; false is left for a failed lookup, on which the caller
    // gives up.
    if (minutes <= 0 || kind.wageTypeId <= 0)
        return true;
    WageType wageType;
    if (!wageTypes.Find(kind.wageTypeId, wageType))
        return false;
    TExportGutschrift credit = day.base;
    credit.minuten = minutes;
    credit.titel = title;
    credit.art = kind.name;
    // A deleted wage type still yields a row, with number and export number null, so the minutes
    // are kept and the kind can be reported.
    credit.lohnartFehlt = !wageType.exists;
    if (wageType.exists) {
        credit.lohnart = wageType.number;
        credit.exportNummer = wageType.exportNumber;
        credit.laName = wageType.name;
    }
    credits << credit;
    return true;
}

} // namespace

QVariant TExportGutschrift::Lohnart(bool exportNumber) const
{
    // With number 100 and export number 7, true gives 7 and false gives 100; an export number of
    // null or 0 gives 100 either way.
    if (exportNumber && !isNull(exportNummer) && exportNummer.toInt() != 0)
        return exportNummer;
    return lohnart;
}

bool ReadExportGutschriften(TSqlAccess& sql, const QDate& first, const QDate& last, QList<TExportGutschrift>& credits)
{
    credits.clear();
    int holidayWageType = 0;
    Kind vacationKind;
    if (!ReadFeiertagLohnart(sql, holidayWageType) || !readVacationKind(sql, vacationKind))
        return false;
    bool ok = true;
    const QList<CreditedDay> days = readCreditedDays(sql, first, last, ok);
    if (!ok)
        return false;
    WageTypes wageTypes(sql);
    const Kind holidays{kHolidays, holidayWageType};
    for (const CreditedDay& day : days) {
        // A vacation day booked without kind, or with a kind deleted since, is the vacation
        // window's: it is paid as the vacation kind.
        const Kind& vacation = day.kindBooked ? day.booked : vacationKind;
        const QString holidayTitle = day.holidayName.isEmpty() ? QStringLiteral("Feiertag") : day.holidayName;
        // One day can give up to three credits, in this order: 240 vacation and 240 holiday
        // minutes become two rows if both kinds have a wage type. Absence minutes without a booked
        // kind give none, as day.booked then has wage type 0. After a failure `credits` may hold
        // the rows of earlier days.
        if (!addCredit(wageTypes, day, day.vacation, vacation, vacation.name, credits)
            || !addCredit(wageTypes, day, day.absence, day.booked, day.booked.name, credits)
            || !addCredit(wageTypes, day, day.holiday, holidays, holidayTitle, credits))
            return false;
    }
    return true;
}

QStringList KindsWithoutWageType(const QList<TExportGutschrift>& credits)
{
    QStringList kinds;
    for (const TExportGutschrift& credit : credits) {
        if (!credit.lohnartFehlt)
            continue;
        // Compared by name, so two kinds with the same name appear once.
        if (!kinds.contains(credit.art))
            kinds << credit.art;
    }
    return kinds;
}

QString KindsWithoutWageTypeText(const QStringList& kinds)
{
    if (kinds.isEmpty())
        return {};
    QStringList quoted;
    for (const QString& kind : kinds)
        quoted << QStringLiteral("\"%1\"").arg(kind);
    return QStringLiteral("Die Lohnart von %1 gibt es nicht mehr: diese Stunden werden ohne Lohnart exportiert. "
                          "Wählen Sie die Lohnart in den Abwesenheiten oder den Basiswerten neu.")
        .arg(quoted.join(QStringLiteral(", ")));
}

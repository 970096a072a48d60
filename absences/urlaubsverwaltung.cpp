/*
 * Keeps the vacation account rows in URLAUB in step with the vacation marks in MIKAL. Mark and
 * Remove write the day marks, recount the taken days of the years touched and pass the changed
 * remaining days to the following year, all before the days are evaluated again. A change of the
 * entitlement reaches the following year the same way, through carryOver. A read that finds no row
 * is told from a failed one by LastOk. The helpers carryOver, insertYear and RecountTaken leave
 * the transaction to their callers.
 */
#include "absences/urlaubsverwaltung.h"

#include "database/data.h"
#include "database/formatting.h"
#include "database/messages.h"
#include "masterdata/sharedtransaction.h"

#include <cmath>

namespace {

// kMsgEntitlementUnreadable names the same limit in its text, so the two must change together.
constexpr double kMostDays = 366;

// An expiry that is not set is stored as NULL, which ReadYear turns back into an invalid date.
QVariant dateOrNull(const QDate& date) { return date.isValid() ? QVariant(date) : QVariant(); }

// The remaining days as the next year carries them over: whole days, halves rounded away
// from zero; 0 when the database could not compute them.
int wholeDays(const QVariant& rest) { return rest.isNull() ? 0 : static_cast<int>(std::lround(rest.toDouble())); }

} // namespace

TUrlaubsverwaltung::TUrlaubsverwaltung(TData& data) : m_data(data), m_reevaluation(data) {}

QDate TUrlaubsverwaltung::DefaultExpiry(int year)
{
    return QDate(year + 1, 6, 30);
}

bool TUrlaubsverwaltung::ReadEntitlement(const QString& text, double& days)
{
    if (text.trimmed().isEmpty()) {
        days = 0;
        return true;
    }
    const std::optional<double> read = TryParseNumber(text);
    // Both limits are allowed, so 0 and 366 pass and 366.5 does not; on refusal days keeps its
    // former value.
    if (!read || *read < 0 || *read > kMostDays)
        return false;
    days = *read;
    return true;
}

bool TUrlaubsverwaltung::entitlementForAction(const QString& text, double& days)
{
    if (!ReadEntitlement(text, days)) {
        messages().warning(QString::fromUtf16(kMsgEntitlementUnreadable).arg(text.trimmed()));
        return false;
    }
    // An empty text reads as 0 and so passes the first check; it ends here with the request to
    // enter an entitlement.
    if (days <= 0) {
        messages().warning(QString::fromUtf16(kMsgNoEntitlement));
        return false;
    }
    return true;
}

// Reading and creating a year

TUrlaubsjahr TUrlaubsverwaltung::ReadYear(int employeeId, int year)
{
    TUrlaubsjahr row;
    row.year = year;
    TSqlAccess& sql = m_data.Sql;
    // Only the first record is used, so of several rows for the year the one with the lowest UR_ID
    // counts. No row and a failed select both return UR_ID 0.
    if (sql.IBSelect(QStringLiteral("SELECT UR_ID, URLB_ANZTAGE, URLB_VORJAHR, URLB_VERFG, URLB_VERFALL, URLB_REST "
                                    "FROM URLAUB WHERE MA_ID = ? AND URLB_JAHR = ? ORDER BY UR_ID"),
                     {employeeId, year})
        == 0)
        return row;
    const TQuery& q = sql.Query();
    row.UR_ID = q.FieldByName(QStringLiteral("UR_ID")).toInt();
    row.entitlement = q.FieldByName(QStringLiteral("URLB_ANZTAGE")).toDouble();
    row.carriedOver = q.FieldByName(QStringLiteral("URLB_VORJAHR")).toInt();
    row.taken = q.FieldByName(QStringLiteral("URLB_VERFG")).toDouble();
    row.expiry = q.FieldByName(QStringLiteral("URLB_VERFALL")).toDate();
    row.rest = q.FieldByName(QStringLiteral("URLB_REST"));
    sql.IBCloseSelect();
    return row;
}

// SetGroupEntitlement calls this inside its own transaction, while CreateYear wraps it in one.
// With 30 days and a rest of 4.5 in the previous row and no entitlement given, the new row gets 30
// days, 5 carried over and 0 taken; without a previous row it starts with 0 days and 0 carried
// over.
int TUrlaubsverwaltung::insertYear(int employeeId, int year, std::optional<double> entitlement)
{
    const TUrlaubsjahr previous = ReadYear(employeeId, year - 1);
    if (!m_data.Sql.LastOk())
        return 0;
    const int key = m_data.NewId();
    if (key == 0)
        return 0;
    m_data.Sql.IBInsert(QStringLiteral("URLAUB"),
                        {QStringLiteral("UR_ID"), key, QStringLiteral("MA_ID"), employeeId, QStringLiteral("URLB_JAHR"), year,
                         QStringLiteral("URLB_VERFALL"), DefaultExpiry(year), QStringLiteral("URLB_ANZTAGE"),
                         entitlement.value_or(previous.entitlement), QStringLiteral("URLB_VORJAHR"),
                         previous.UR_ID ? wholeDays(previous.rest) : 0, QStringLiteral("URLB_VERFG"), 0});
    return m_data.Sql.LastOk() ? key : 0;
}

int TUrlaubsverwaltung::CreateYear(int employeeId, int year, std::optional<double> entitlement)
{
    int key = 0;
    InOneTransaction(m_data, [&] {
        key = insertYear(employeeId, year, entitlement);
        return key != 0;
    });
    return key;
}

bool TUrlaubsverwaltung::carryOver(int employeeId, int year)
{
    const TUrlaubsjahr previous = ReadYear(employeeId, year - 1);
    if (!m_data.Sql.LastOk())
        return false;
    const TUrlaubsjahr current = ReadYear(employeeId, year);
    if (!m_data.Sql.LastOk())
        return false;
    // A missing row on either side counts as success, because callers pass year + 1 whether or not
    // that year has been opened. The comparison uses the rounded value: a rest of 12.5 matches a
    // stored 13, and nothing is written.
    if (previous.UR_ID == 0 || current.UR_ID == 0 || current.carriedOver == wholeDays(previous.rest))
        return true;
    m_data.Sql.IBUpdate(QStringLiteral("URLAUB"), {QStringLiteral("URLB_VORJAHR"), wholeDays(previous.rest)},
                        {QStringLiteral("MA_ID="), employeeId, QStringLiteral("URLB_JAHR="), year});
    return m_data.Sql.LastOk();
}

TUrlaubsjahr TUrlaubsverwaltung::OpenYear(int employeeId, int year)
{
    const TUrlaubsjahr stored = ReadYear(employeeId, year);
    if (!m_data.Sql.LastOk())
        return {};
    if (stored.UR_ID == 0 && CreateYear(employeeId, year) == 0)
        return {};
    // Runs for an existing row too, since the previous year may have changed after it was created.
    // The row is then read again so that the result holds the new carried-over days and rest.
    if (!InOneTransaction(m_data, [&] { return carryOver(employeeId, year); }))
        return {};
    return ReadYear(employeeId, year);
}

bool TUrlaubsverwaltung::SaveEntitlement(int employeeId, int year, const QString& entitlementText, const QDate& expiry)
{
    double days = 0;
    // An empty text is accepted here and stores 0, unlike in Mark and SetGroupEntitlement.
    if (!ReadEntitlement(entitlementText, days)) {
        messages().warning(QString::fromUtf16(kMsgEntitlementUnreadable).arg(entitlementText.trimmed()));
        return false;
    }
    return InOneTransaction(m_data, [&] {
        m_data.Sql.IBUpdate(QStringLiteral("URLAUB"),
                            {QStringLiteral("URLB_ANZTAGE"), days, QStringLiteral("URLB_VERFALL"), dateOrNull(expiry)},
                            {QStringLiteral("MA_ID="), employeeId, QStringLiteral("URLB_JAHR="), year});
        return m_data.Sql.LastOk() && carryOver(employeeId, year + 1);
    });
}

// Vacation days

QList<TTagesmarke> TUrlaubsverwaltung::Marks(int employeeId, int year)
{
    QList<TTagesmarke> marks;
    TSqlAccess& sql = m_data.Sql;
    if (sql.IBSelect(QStringLiteral("SELECT MIKAL_DATE, MIKAL_UPLAN, MIKAL_UIST FROM MIKAL WHERE MIKAL_MAID = ? "
                                    "AND MIKAL_JAHR = ? AND (MIKAL_UPLAN > 0 OR MIKAL_UIST > 0) ORDER BY MIKAL_DATE"),
                     {employeeId, year})
        == 0)
        return marks;
    TQuery& q = sql.Query();
    for (q.First(); !q.Eof(); q.Next())
        marks.append({q.FieldByName(QStringLiteral("MIKAL_DATE")).toDate(),
                      q.FieldByName(QStringLiteral("MIKAL_UIST")).toInt() > 0 ? kUrlaubGenommen : kUrlaubGeplant});
    sql.IBCloseSelect();
    return marks;
}

// Matches the exact value 1, which Mark writes for a taken day.
int TUrlaubsverwaltung::CountTakenDays(int employeeId, int year)
{
    return m_data.Sql.Ibcount(QStringLiteral("MIKAL"), {QStringLiteral("MIKAL_MAID="), employeeId, QStringLiteral("MIKAL_JAHR="),
                                                        year, QStringLiteral("MIKAL_UIST="), 1});
}

bool TUrlaubsverwaltung::RecountTaken(int employeeId, int firstYear, int lastYear)
{
    TSqlAccess& sql = m_data.Sql;
    // Years go upwards so that a year's new carried-over days are in its row before its own rest
    // is read. For 2024 to 2025, the count of 2024 is stored and carried into 2025, then the count
    // of 2025 is stored and carried into 2026.
    for (int year = firstYear; year <= lastYear; ++year) {
        const int taken = CountTakenDays(employeeId, year);
        if (!sql.LastOk())
            return false;
        sql.IBUpdate(QStringLiteral("URLAUB"), {QStringLiteral("URLB_VERFG"), taken},
                     {QStringLiteral("MA_ID="), employeeId, QStringLiteral("URLB_JAHR="), year});
        if (!sql.LastOk() || !carryOver(employeeId, year + 1))
            return false;
    }
    return true;
}

QList<QDate> TUrlaubsverwaltung::Mark(int employeeId, const QString& entitlementText, const QDate& first,
                                      const QDate& last, TUrlaubsart kind)
{
    double entitlement = 0;
    if (!entitlementForAction(entitlementText, entitlement))
        return {};
    const QList<QDate> days = WorkingWeekdays(first, last);
    if (employeeId <= 0 || days.isEmpty())
        return {};
    if (!EnsureCalendarYears(m_data, employeeId, first, last))
        return {};
    const bool taken = kind == TUrlaubsart::Genommen;
    // Both flags are written each time, so that marking a planned day as taken clears the plan,
    // and the reverse.
    QVariantList marks{QStringLiteral("MIKAL_UPLAN"), taken ? 0 : 1, QStringLiteral("MIKAL_UIST"), taken ? 1 : 0};
    if (taken) {
        // A taken day is the vacation of the absence list too, and nothing else.
        marks << QStringLiteral("MIKAL_ABW") << VacationKindId(m_data) << QStringLiteral("MIKAL_ABWDAUER") << 0;
        if (!m_data.Sql.LastOk())
            return {};
    }
    // ClearVacationKind is needed only for planned days, as taken ones are given the vacation kind
    // in the same update. A range from December 2024 to January 2025 recounts both years.
    const bool written = UpdateCalendarDays(m_data, employeeId, days, marks, [&] {
        return (taken || ClearVacationKind(m_data, employeeId, days.first(), days.last()))
               && RecountTaken(employeeId, first.year(), last.year());
    });
    if (!written)
        return {};
    m_reevaluation.Run(employeeId, days.first(), days.last());
    return days;
}

bool TUrlaubsverwaltung::Remove(int employeeId, const QDate& first, const QDate& last)
{
    if (employeeId <= 0 || !first.isValid() || !last.isValid())
        return false;
    const QString question = RemoveQuestion(QStringLiteral("Urlaubsbuchung"), first, last, QStringLiteral("\r\n"));
    if (messages().confirm(question, MsgButton::Yes | MsgButton::No, MsgButton::No) != MsgButton::Yes)
        return false;
    const QList<QDate> days = WorkingWeekdays(first, last);
    // A range with nothing to clear counts as removed, and no statement is run.
    if (days.isEmpty())
        return true;
    const bool written = UpdateCalendarDays(m_data, employeeId, days,
                                            {QStringLiteral("MIKAL_UPLAN"), 0, QStringLiteral("MIKAL_UIST"), 0}, [&] {
                                                return ClearVacationKind(m_data, employeeId, days.first(), days.last())
                                                       && RecountTaken(employeeId, first.year(), last.year());
                                            });
    if (!written)
        return false;
    m_reevaluation.Run(employeeId, days.first(), days.last());
    return true;
}

int TUrlaubsverwaltung::SetGroupEntitlement(const QList<int>& employeeIds, int year, const QString& entitlementText,
                                            const QDate& expiry)
{
    double entitlement = 0;
    if (!entitlementForAction(entitlementText, entitlement))
        return -1;
    int done = 0;
    // A failure does not stop the loop: with 10 employees and 2 failures the result is 8, while -1
    // means that nothing was tried.
    for (int employeeId : employeeIds) {
        const bool written = InOneTransaction(m_data, [&] {
            const TUrlaubsjahr stored = ReadYear(employeeId, year);
            if (!m_data.Sql.LastOk())
                return false;
            if (stored.UR_ID == 0 && insertYear(employeeId, year, entitlement) == 0)
                return false;
            // Also runs for a row just inserted, because insertYear sets the default expiry and
            // the given one has to replace it.
            m_data.Sql.IBUpdate(QStringLiteral("URLAUB"),
                                {QStringLiteral("URLB_ANZTAGE"), entitlement, QStringLiteral("URLB_VERFALL"), dateOrNull(expiry)},
                                {QStringLiteral("MA_ID="), employeeId, QStringLiteral("URLB_JAHR="), year});
            return m_data.Sql.LastOk() && carryOver(employeeId, year + 1);
        });
        if (written)
            ++done;
    }
    return done;
}

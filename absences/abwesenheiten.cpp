/*
 * Books, removes and lists the absences on an employee's calendar rows in MIKAL, and supplies the
 * absence kinds with their colours. Book and Remove take the same path: check the input, reduce
 * the range to weekdays, write the columns through UpdateCalendarDays with a recount of the taken
 * vacation in the same transaction, then have the days evaluated again. Marks reads those columns
 * back for one year. A kind of the vacation class sets MIKAL_UIST along with MIKAL_ABW, so the
 * vacation account and the absences stay in step.
 */
#include "absences/abwesenheiten.h"

#include "database/data.h"
#include "database/formatting.h"
#include "database/messages.h"

#include <cmath>

namespace {

constexpr double kHoursPerDay = 24.0;

} // namespace

TAbwesenheiten::TAbwesenheiten(TData& data) : m_data(data), m_reevaluation(data), m_vacation(data) {}

QList<TDataColor> TAbwesenheiten::LoadKinds()
{
    QList<TDataColor> kinds;
    TSqlAccess& sql = m_data.Sql;
    if (sql.IBSelect(QStringLiteral("SELECT ANWABW_ID, ANWABW_BEZ, COLOR FROM ANWESABW WHERE ANWABW_TYP = 0")) == 0)
        return kinds;
    TQuery& q = sql.Query();
    for (q.First(); !q.Eof(); q.Next())
        kinds.append({q.FieldByName(QStringLiteral("ANWABW_ID")).toInt(),
                      q.FieldByName(QStringLiteral("ANWABW_BEZ")).toString().trimmed(),
                      q.FieldByName(QStringLiteral("COLOR")).toInt()});
    sql.IBCloseSelect();
    return kinds;
}

// The result points into `kinds`, so it is valid only while that list lives unchanged; nullptr
// means the id is not listed.
const TDataColor* TAbwesenheiten::FindKind(const QList<TDataColor>& kinds, int kindId)
{
    for (const TDataColor& kind : kinds)
        if (kind.ANWABW_ID == kindId)
            return &kind;
    return nullptr;
}

int TAbwesenheiten::KindColor(const QList<TDataColor>& kinds, int kindId)
{
    const TDataColor* kind = FindKind(kinds, kindId);
    return kind && kind->COLOR != 0 ? kind->COLOR : kAbsenceDefaultColor;
}

bool TAbwesenheiten::ReadDuration(const QString& text, int& minutes)
{
    if (text.trimmed().isEmpty()) {
        minutes = 0;
        return true;
    }
    const std::optional<double> hours = TryParseNumber(text);
    // Exactly 0 and exactly 24 are accepted. On a refusal `minutes` keeps its old value.
    if (!hours || *hours < 0 || *hours > kHoursPerDay)
        return false;
    // Rounds instead of cutting off: 0,33 hours are 19.8 minutes and become 20, not 19.
    minutes = static_cast<int>(std::lround(*hours * 60.0));
    return true;
}

QList<TTagesmarke> TAbwesenheiten::Marks(int employeeId, int year)
{
    QList<TTagesmarke> marks;
    // Looked up before the select below, because both go through the same Sql object and the loop
    // is still reading its query.
    const int vacationKind = VacationKindId(m_data);
    TSqlAccess& sql = m_data.Sql;
    if (sql.IBSelect(QStringLiteral("SELECT MIKAL_DATE, MIKAL_ABW FROM MIKAL WHERE MIKAL_MAID = ? AND MIKAL_JAHR = ?"
                                    " AND (MIKAL_ABW > 0 OR MIKAL_UIST = 1) ORDER BY MIKAL_DATE"),
                     {employeeId, year})
        == 0)
        return marks;
    TQuery& q = sql.Query();
    for (q.First(); !q.Eof(); q.Next()) {
        // A vacation day of the vacation window shows as the vacation kind.
        const int kind = q.FieldByName(QStringLiteral("MIKAL_ABW")).toInt();
        // The WHERE clause lets a row without a positive kind through only if MIKAL_UIST is 1.
        // With vacation kind 7, such a row is marked 7; with no vacation kind (0) it is marked -1.
        marks.append({q.FieldByName(QStringLiteral("MIKAL_DATE")).toDate(),
                      kind > 0 ? kind : (vacationKind > 0 ? vacationKind : kVacationWithoutKind)});
    }
    sql.IBCloseSelect();
    return marks;
}

QList<QDate> TAbwesenheiten::Book(int employeeId, int kindId, const QString& durationText, const QDate& first,
                                  const QDate& last)
{
    if (kindId <= 0) {
        messages().warning(QString::fromUtf16(kMsgNoReason));
        return {};
    }
    int minutes = 0;
    if (!ReadDuration(durationText, minutes)) {
        messages().warning(QString::fromUtf16(kMsgDurationUnreadable).arg(durationText.trimmed()));
        return {};
    }
    const QList<QDate> days = WorkingWeekdays(first, last);
    // Ends without a message, unlike the two checks above; a range of just Saturday and Sunday
    // also stops here.
    if (employeeId <= 0 || days.isEmpty())
        return {};
    // The days are written by updates, which need existing rows, so the calendar years must be
    // there first.
    if (!EnsureCalendarYears(m_data, employeeId, first, last))
        return {};
    // A day has one absence: a vacation kind makes it a taken vacation day (always the whole
    // day, as the vacation account counts days), any other kind ends a vacation on that day.
    const bool vacation = IsVacationKind(m_data, kindId);
    // IsVacationKind also answers false when its query fails. Without this check a vacation kind
    // could be booked as an ordinary absence and miss the vacation account.
    if (!m_data.Sql.LastOk())
        return {};
    const QVariantList columns{QStringLiteral("MIKAL_ABWDAUER"), vacation ? 0 : minutes,
                               QStringLiteral("MIKAL_ABW"),      kindId,
                               QStringLiteral("MIKAL_UIST"),     vacation ? 1 : 0};
    QVariantList marks = columns;
    // For other kinds MIKAL_UPLAN is left out of the list and keeps its value.
    if (vacation)
        marks << QStringLiteral("MIKAL_UPLAN") << 0;
    // The recount runs after the days are written but before the commit, so it counts the new
    // marks, and its failure undoes them. A range from December into January passes both years.
    const bool written = UpdateCalendarDays(m_data, employeeId, days, marks, [&] {
        return m_vacation.RecountTaken(employeeId, first.year(), last.year());
    });
    if (!written)
        return {};
    // The result is ignored on purpose of the return value: the booking is already committed, so
    // the days are returned even if the evaluation fails.
    m_reevaluation.Run(employeeId, days.first(), days.last());
    return days;
}

bool TAbwesenheiten::Remove(int employeeId, const QDate& first, const QDate& last)
{
    if (employeeId <= 0 || !first.isValid() || !last.isValid())
        return false;
    const QString question = RemoveQuestion(QStringLiteral("Abwesenheitsbuchung"), first, last, QStringLiteral("\r"));
    if (messages().confirm(question, MsgButton::Yes | MsgButton::No, MsgButton::No) != MsgButton::Yes)
        return false;
    const QList<QDate> days = WorkingWeekdays(first, last);
    // Nothing to clear counts as success, for instance when the range holds only a weekend.
    if (days.isEmpty())
        return true;
    // MIKAL_UPLAN is not among these columns, so a value that Book reset to 0 does not come back.
    const QVariantList cleared{QStringLiteral("MIKAL_ABWDAUER"), 0, QStringLiteral("MIKAL_ABW"), 0,
                               QStringLiteral("MIKAL_UIST"), 0};
    if (!UpdateCalendarDays(m_data, employeeId, days, cleared,
                            [&] { return m_vacation.RecountTaken(employeeId, first.year(), last.year()); }))
        return false;
    m_reevaluation.Run(employeeId, days.first(), days.last());
    return true;
}

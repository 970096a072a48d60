#include "absences/abwesenheiten.h"

#include "database/data.h"
#include "database/formatting.h"
#include "database/messages.h"

#include <cmath>

namespace {

constexpr double kHoursPerDay = 24.0;

} // namespace

TAbwesenheiten::TAbwesenheiten(TData& data) : m_data(data), m_reevaluation(data) {}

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
    double hours = 0;
    if (!ReadNumber(text, hours) || hours < 0 || hours > kHoursPerDay)
        return false;
    minutes = static_cast<int>(std::lround(hours * 60.0));
    return true;
}

QList<TTagesmarke> TAbwesenheiten::Marks(int employeeId, int year)
{
    QList<TTagesmarke> marks;
    TSqlAccess& sql = m_data.Sql;
    if (sql.IBSelect(QStringLiteral("SELECT MIKAL_DATE, MIKAL_ABW FROM MIKAL WHERE MIKAL_MAID = ? AND MIKAL_JAHR = ?"
                                    " AND MIKAL_ABW > 0 ORDER BY MIKAL_DATE"),
                     {employeeId, year})
        == 0)
        return marks;
    TQuery& q = sql.Query();
    for (q.First(); !q.Eof(); q.Next())
        marks.append({q.FieldByName(QStringLiteral("MIKAL_DATE")).toDate(), q.FieldByName(QStringLiteral("MIKAL_ABW")).toInt()});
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
    if (employeeId <= 0 || days.isEmpty())
        return {};
    if (!EnsureCalendarYears(m_data, employeeId, first, last))
        return {};
    const bool written = UpdateCalendarDays(
        m_data, employeeId, days, {QStringLiteral("MIKAL_ABWDAUER"), minutes, QStringLiteral("MIKAL_ABW"), kindId});
    if (!written)
        return {};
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
    if (days.isEmpty())
        return true;
    if (!UpdateCalendarDays(m_data, employeeId, days, {QStringLiteral("MIKAL_ABWDAUER"), 0, QStringLiteral("MIKAL_ABW"), 0}))
        return false;
    m_reevaluation.Run(employeeId, days.first(), days.last());
    return true;
}

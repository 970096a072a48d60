#include "engine/feiertag.h"

#include "database/messages.h"
#include "database/sqlaccess.h"
#include "database/tquery.h"
#include "engine/feiertagtabelle.h"

#include <algorithm>

namespace {

// DATUM holds the day as "dd.mm.yyyy"; a text that does not read as a date falls back to
// SORTDATE, which is written with the same day.
QDate rowDate(const TQuery& q)
{
    const QString text = q.FieldByName(QStringLiteral("DATUM")).toString().trimmed();
    const QDate date = QDate::fromString(text, QStringLiteral("d.M.yyyy"));
    if (date.isValid())
        return date;
    return q.FieldByName(QStringLiteral("SORTDATE")).toDate();
}

bool flagSet(const TQuery& q, const QString& column)
{
    return q.FieldByName(column).toInt() > 0;
}

} // namespace

QString HolidaysNotLoadedText(int year)
{
    return QStringLiteral("Die Feiertage des Jahres ") + QString::number(year)
        + QStringLiteral("\r\nkönnen nicht geladen werden.\r\n"
                         "Bitte initialisieren Sie erst die Feiertage für dieses Jahr.");
}

TFeiertag::TFeiertag(TSqlAccess& sql) : m_sql(sql) {}

void TFeiertag::LoadYear(int year)
{
    if (m_readYears.contains(year))
        return;
    m_loadedYear = year;
    m_readYears.insert(year);
    const int rows = m_sql.IBSelect(
        QStringLiteral("SELECT DATUM, SORTDATE, URLAUB, KURZARB, UNBEZ FROM FEIERTAG"
                       " WHERE JAHR = ? AND AKTIV = 1 ORDER BY SORTDATE"),
        {year});
    if (rows > 0)
        appendRows();
    else if (m_sql.LastOk())
        messages().error(HolidaysNotLoadedText(year));
}

void TFeiertag::appendRows()
{
    TQuery& q = m_sql.Query();
    for (q.First(); !q.Eof(); q.Next()) {
        const QDate date = rowDate(q);
        if (!date.isValid())
            continue;
        m_holidays.append({date, flagSet(q, QStringLiteral("URLAUB")), flagSet(q, QStringLiteral("KURZARB")),
                           flagSet(q, QStringLiteral("UNBEZ"))});
    }
    m_sql.IBCloseSelect();
}

void TFeiertag::LoadForDate(const QDate& date)
{
    if (date.isValid())
        LoadYear(date.year());
}

bool TFeiertag::IsHoliday(const QDate& date) const
{
    if (!date.isValid())
        return false;
    return std::any_of(m_holidays.cbegin(), m_holidays.cend(),
                       [&date](const TFeiertagDat& h) { return h.Datum == date; });
}

bool TFeiertag::IsHoliday(TimeMs moment) const
{
    if (moment == tv::kUnset)
        return false;
    return IsHoliday(tv::toDate(moment));
}

QList<TFreierTag> ActiveDaysOff(TSqlAccess& sql, int year)
{
    QList<TFreierTag> days;
    if (sql.IBSelect(QStringLiteral("SELECT DATUM, SORTDATE, BEZ, ART FROM FEIERTAG"
                                    " WHERE JAHR = ? AND AKTIV = 1 ORDER BY SORTDATE"),
                     {year})
        == 0)
        return days;
    TQuery& q = sql.Query();
    for (q.First(); !q.Eof(); q.Next()) {
        const QDate date = rowDate(q);
        if (date.isValid())
            days.append({date, q.FieldByName(QStringLiteral("BEZ")).toString().trimmed(),
                         q.FieldByName(QStringLiteral("ART")).toInt() == kArtSchliesstag});
    }
    sql.IBCloseSelect();
    return days;
}

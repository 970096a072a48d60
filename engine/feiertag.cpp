/*
 * Keeps the holidays of the years asked for in memory and answers whether a day is one of them.
 * LoadYear reads a year once; with a TData it first has supplyStatutoryHolidays generate missing
 * statutory rows, so that the select after it finds them. The IsHoliday checks look just at the
 * loaded list, so the year must be loaded before they are asked. ActiveDaysOff is separate: it
 * reads the table directly, keeps no state and shows no message for an empty year.
 */
#include "engine/feiertag.h"

#include "database/data.h"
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

// A NULL column converts to 0 and so reads as not set.
bool flagSet(const TQuery& q, const QString& column)
{
    return q.FieldByName(column).toInt() > 0;
}

} // namespace

// Serves two cases: a year whose select finds no active row, and a year whose generation failed.
QString HolidaysNotLoadedText(int year)
{
    return QStringLiteral("Die Feiertage des Jahres ") + QString::number(year)
        + QStringLiteral("\r\nkönnen nicht geladen werden.\r\n"
                         "Bitte initialisieren Sie erst die Feiertage für dieses Jahr.");
}

QString HolidaysWithoutStateText(int year)
{
    return QStringLiteral("Die Feiertage des Jahres ") + QString::number(year)
        + QStringLiteral(" fehlen und können nicht angelegt werden:\r\n"
                         "in der Feiertagstabelle ist kein Bundesland gewählt.\r\n"
                         "Das Jahr wird ohne gesetzliche Feiertage abgerechnet. Bitte initialisieren Sie die Feiertage\r\n"
                         "im Fenster \"Betriebliche Schließ- und Feiertage\".");
}

QString HolidaysGeneratedText(int year, int state)
{
    return QStringLiteral("Die Feiertage des Jahres %1 fehlten; sie wurden für %2 angelegt.")
        .arg(year)
        .arg(FederalStateNames().value(state));
}

// Leaves m_data null, which makes LoadYear skip the generation and only read.
TFeiertag::TFeiertag(TSqlAccess& sql) : m_sql(sql) {}

TFeiertag::TFeiertag(TData& data) : m_sql(data.Sql), m_data(&data) {}

void TFeiertag::LoadYear(int year)
{
    // Returning here also leaves m_loadedYear alone: after loading 2023, 2024 and 2023 again it is
    // still 2024.
    if (m_readYears.contains(year))
        return;
    m_loadedYear = year;
    // Noted before anything can fail, so a failed year is not tried again and its message does not
    // come up for each day evaluated.
    m_readYears.insert(year);
    // The select below runs even when this fails, so active rows the year does have, such as
    // closing days, are still loaded.
    if (m_data && !supplyStatutoryHolidays(year))
        m_yearsWithoutHolidays.insert(year);
    const int rows = m_sql.IBSelect(
        QStringLiteral("SELECT DATUM, SORTDATE, URLAUB, KURZARB, UNBEZ FROM FEIERTAG"
                       " WHERE JAHR = ? AND AKTIV = 1 ORDER BY SORTDATE"),
        {year});
    if (rows > 0) {
        appendRows();
    } else if (m_sql.LastOk() && !m_yearsWithoutHolidays.contains(year)) {
        // Reached only when the select itself succeeded and no box has named the year yet; a year
        // already in m_yearsWithoutHolidays had its message from supplyStatutoryHolidays.
        messages().error(HolidaysNotLoadedText(year));
        m_yearsWithoutHolidays.insert(year);
    }
}

// True when the year has its statutory holidays, generated here when it had none; false
// after the error box that says why not.
bool TFeiertag::supplyStatutoryHolidays(int year)
{
    // Counts generated rows rather than all rows, so a year holding nothing but closing days
    // entered by hand still gets its statutory holidays.
    const int present = CountGeneratedRows(*m_data, year);
    if (!m_sql.LastOk())
        return true;  // reported; the reading that follows tells the rest
    if (present > 0)
        return true;
    const int state = StoredFederalState(m_sql);
    if (state == kNoFederalState) {
        messages().error(HolidaysWithoutStateText(year));
        return false;
    }
    if (!GenerateHolidayYear(*m_data, year, state)) {
        messages().error(HolidaysNotLoadedText(year));
        return false;
    }
    messages().info(HolidaysGeneratedText(year, state));
    return true;
}

QList<int> TFeiertag::YearsWithoutHolidays() const
{
    // QSet has no defined order, hence the sort.
    QList<int> years(m_yearsWithoutHolidays.cbegin(), m_yearsWithoutHolidays.cend());
    std::sort(years.begin(), years.end());
    return years;
}

// Expects the select of LoadYear to be open with at least one row, and closes it after copying.
// Rows are appended, so the years read earlier stay in the list.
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

// A date in a year that was not loaded gives false, just like an ordinary working day.
bool TFeiertag::IsHoliday(const QDate& date) const
{
    if (!date.isValid())
        return false;
    return std::any_of(m_holidays.cbegin(), m_holidays.cend(),
                       [&date](const TFeiertagDat& h) { return h.Datum == date; });
}

bool TFeiertag::IsHoliday(TimeMs moment) const
{
    // The unset marker is no real moment and must be caught before it is converted to a date.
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
        // A row whose date cannot be read from either column is left out, so the list may be
        // shorter than the row count.
        const QDate date = rowDate(q);
        if (date.isValid())
            days.append({date, q.FieldByName(QStringLiteral("BEZ")).toString().trimmed(),
                         q.FieldByName(QStringLiteral("ART")).toInt() == kArtSchliesstag});
    }
    sql.IBCloseSelect();
    return days;
}

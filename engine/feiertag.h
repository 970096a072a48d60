#pragma once

#include "database/timevalue.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>

class TData;
class TSqlAccess;

// One active holiday or closing day as the evaluation sees it: its date and the three
// flags kept with the day (the evaluation does not use the flags).
struct TFeiertagDat
{
    QDate Datum;
    bool Urlaub = false;
    bool Kurzarb = false;
    bool Unbez = false;
};

// The holiday lookup of one evaluation run: loads the active rows of FEIERTAG a year at a
// time and answers whether a day is a holiday. Every year is read at most once per object;
// the holidays of all years read stay in the list.
class TFeiertag
{
public:
    // Only reads the table.
    explicit TFeiertag(TSqlAccess& sql);
    // Also generates the statutory holidays of a year that has none before reading it, for
    // the federal state the holiday window stored (BASIS.BUNDESLAND), and tells so.
    explicit TFeiertag(TData& data);

    // Loads the active holidays of `year` unless that year was read before by this object.
    // A year without any active row, or without statutory holidays that could not be
    // generated, shows an error box naming it once and is then evaluated with the holidays
    // it has; a statement error is reported by the shared SQL operations and loads nothing.
    void LoadYear(int year);
    // LoadYear of the date's year; an invalid date loads nothing.
    void LoadForDate(const QDate& date);

    // True when a loaded holiday falls on `date`; false for an invalid date.
    bool IsHoliday(const QDate& date) const;
    // The same for the day of a moment; false for tv::kUnset.
    bool IsHoliday(TimeMs moment) const;

    // The year read last; -1 before the first LoadYear.
    int LoadedYear() const { return m_loadedYear; }
    // Every holiday read so far, each year in date order.
    const QList<TFeiertagDat>& Holidays() const { return m_holidays; }
    // The years read so far that lack holidays (the error box named them), ascending.
    QList<int> YearsWithoutHolidays() const;

private:
    void appendRows();
    bool supplyStatutoryHolidays(int year);

    TSqlAccess& m_sql;
    TData* m_data = nullptr;
    QSet<int> m_yearsWithoutHolidays;
    int m_loadedYear = -1;
    QSet<int> m_readYears;
    QList<TFeiertagDat> m_holidays;
};

// One active row of the holiday table with its name, as the year planners mark it.
struct TFreierTag
{
    QDate Datum;
    QString Bez;
    bool Schliesstag = false;  // ART 2, a closing day entered by hand; else a statutory holiday
};

// The active holidays and closing days of `year` in date order. Unlike LoadYear it tells
// nothing about a year without rows (the list is then empty); a statement error is reported
// by the shared SQL operations and gives an empty list.
QList<TFreierTag> ActiveDaysOff(TSqlAccess& sql, int year);

// The error box of a year without any active holiday.
QString HolidaysNotLoadedText(int year);
// The error box of a year without statutory holidays when no federal state is stored.
QString HolidaysWithoutStateText(int year);
// The note that the statutory holidays of `year` were generated for `state`.
QString HolidaysGeneratedText(int year, int state);

#pragma once

#include "database/gutschrift.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace reports {

// One calendar day of an employee as the evaluations read it (minutes).
struct TDayValues {
    int soll = 0, ist = 0, pause = 0, nacht = 0, samstag = 0, sonntag = 0, feiertag = 0, ueberst = 0, gleit = 0;
    int urlaub = 0;          // MIKAL_URLGUT: the time a vacation day is credited
    int abwGut = 0;          // MIKAL_ABWGUT: the time the day's absence kind is credited
    int absenceType = -1;    // ANWABW_TYP of the absence kind: 0 absence, 1 presence away; -1 none
    TAbwesenheitsklasse absenceClass = TAbwesenheitsklasse::SonstigeBezahlt;  // ANWABW_VRMODE
    QString absenceName;     // ANWABW_BEZ
};

// The totals of one employee over a period (minutes): each calendar value summed into its
// own column; vacation is the credit of vacation days, sickness the credit of absence kinds
// of the class "Krankheit", business trips ("Dienstgang") that of presence kinds. The
// flexitime is the credited one, as the calendar and the monthly sums hold it.
struct TLohn {
    int maId = 0;
    QString number;
    QString name;  // "MA_NAME, MA_VNAME"
    QString group;
    qint32 soll = 0, ist = 0, pause = 0, nacht = 0, samstag = 0, sonntag = 0, feiertag = 0, ueberst = 0, gleit = 0;
    qint32 urlaub = 0, krank = 0, dienstgang = 0;
    qint32 abwesend = 0; // all credited absence time besides vacation
    // Everything credited: the actual time with vacation and absences.
    qint32 summe() const { return ist + urlaub + abwesend; }
    void addDay(const TDayValues& day);
    void reset();
};

// The employees of an evaluation: those still employed and those who left on or after the
// first day of the period, ordered by personnel number. Parameter: the first day.
QStringList EvaluationEmployeeStatement();
// The calendar days of the period with their absence kind, by employee and date.
// Parameters: first and last day (whole days).
QStringList EvaluationDayStatement();

// A day read by EvaluationDayStatement.
TDayValues DayValuesOf(const QVariantMap& row);

// The report row of an employee: MA_ID, MA_NR, NAME, GRP_BEZ and the totals SOLL, IST,
// PAUSE, NACHT, SAMSTAG, SONNTAG, FEIERTAG, UEBERST, GLEIT, URLAUB, KRANK, DIENSTGANG, SUMME.
QVariantMap ReportRowOf(const TLohn& lohn);
// The column headings and texts of the CSV file, the minutes as decimal hours.
QStringList EvaluationCsvHeadings();
QStringList EvaluationCsvRow(const TLohn& lohn);

// The German month names "Januar" … "Dezember" (1-based month).
QString MonthName(int month);
// The years of the wage evaluation's year list: from this year − 10, but not before 2000.
QList<int> EvaluationYears(int currentYear);

} // namespace reports

/*
 * Supplies the SQL texts of an evaluation and sums its calendar days into totals per employee. A
 * row of the day statement becomes a TDayValues through DayValuesOf, TLohn::addDay adds it to the
 * employee's totals, and ReportRowOf or EvaluationCsvRow turns these into output. The totals run
 * on until reset is called, so one TLohn must only receive the days of one employee and period.
 */
#include "reports/lists/evaluation.h"

#include "reports/lists/csvwriter.h"

namespace reports {

void TLohn::addDay(const TDayValues& day)
{
    soll += day.soll;
    ist += day.ist;
    pause += day.pause;
    nacht += day.nacht;
    samstag += day.samstag;
    sonntag += day.sonntag;
    feiertag += day.feiertag;
    ueberst += day.ueberst;
    gleit += day.gleit;
    urlaub += day.urlaub;
    // Takes the credit of every absence kind, so krank and dienstgang below are parts of abwesend,
    // and summe() adds abwesend alone. A day with ist 240 and a sickness credit of 240 gives krank
    // 240, abwesend 240 and summe 480, not 720.
    abwesend += day.abwGut;
    if (day.absenceType == 0 && day.absenceClass == TAbwesenheitsklasse::Krankheit)
        krank += day.abwGut;
    if (day.absenceType == 1)
        dienstgang += day.abwGut;
}

void TLohn::reset()
{
    // Clears the minutes only; maId, number, name and group stay and must be set anew for another
    // employee.
    soll = ist = pause = nacht = samstag = sonntag = feiertag = ueberst = gleit = 0;
    urlaub = krank = dienstgang = abwesend = 0;
}

QStringList EvaluationEmployeeStatement()
{
    // Someone marked as left without a leaving date is not listed: a comparison with NULL is not
    // true.
    return {QStringLiteral("SELECT M.MA_ID, M.MA_NR, M.MA_NAME, M.MA_VNAME, M.MA_GRPNR, G.GRP_BEZ FROM MITARBEITER M"),
            QStringLiteral("LEFT JOIN GRUPPEN G ON G.GRP_ID = M.MA_GRPNR"),
            QStringLiteral("WHERE M.MA_AUSGESCHIE = 0 OR M.MA_AUSTDAT >= ?"),
            QStringLiteral("ORDER BY M.MA_NR, M.MA_ID")};
}

QStringList EvaluationDayStatement()
{
    // The left join keeps days without an absence kind, with NULL in the ANWABW columns. The order
    // keeps the days of an employee together.
    return {QStringLiteral("SELECT K.*, A.ANWABW_TYP, A.ANWABW_BEZ, A.ANWABW_VRMODE FROM MIKAL K"),
            QStringLiteral("LEFT JOIN ANWESABW A ON A.ANWABW_ID = K.MIKAL_ABW"),
            QStringLiteral("WHERE K.MIKAL_DATE BETWEEN ? AND ?"),
            QStringLiteral("ORDER BY K.MIKAL_MAID, K.MIKAL_DATE")};
}

TDayValues DayValuesOf(const QVariantMap& row)
{
    // A value that is NULL or not in the row counts as 0 minutes.
    const auto minutes = [&](const char* field) { return row.value(QString::fromLatin1(field)).toInt(); };
    TDayValues day;
    day.soll = minutes("MIKAL_SOLL");
    day.ist = minutes("MIKAL_IST");
    day.pause = minutes("MIKAL_PSDAUER");
    day.nacht = minutes("MIKAL_NACHT");
    day.samstag = minutes("MIKAL_SA");
    day.sonntag = minutes("MIKAL_SO");
    day.feiertag = minutes("MIKAL_FEIERTG");
    day.ueberst = minutes("MIKAL_UEBERST");
    day.gleit = minutes("MIKAL_GLEIT");
    day.urlaub = minutes("MIKAL_URLGUT");
    day.abwGut = minutes("MIKAL_ABWGUT");
    const QVariant type = row.value(QStringLiteral("ANWABW_TYP"));
    // A NULL type would convert to 0, which means absence, so it has to be caught first. That also
    // covers a day whose MIKAL_ABW points to a kind that no longer exists.
    day.absenceType = type.isNull() || !type.isValid() || minutes("MIKAL_ABW") <= 0 ? -1 : type.toInt();
    day.absenceName = row.value(QStringLiteral("ANWABW_BEZ")).toString();
    day.absenceClass = AbwesenheitsklasseOf(row.value(QStringLiteral("ANWABW_VRMODE")));
    return day;
}

QVariantMap ReportRowOf(const TLohn& l)
{
    return {{QStringLiteral("MA_ID"), l.maId},         {QStringLiteral("MA_NR"), l.number},
            {QStringLiteral("NAME"), l.name},          {QStringLiteral("GRP_BEZ"), l.group},
            {QStringLiteral("SOLL"), l.soll},          {QStringLiteral("IST"), l.ist},
            {QStringLiteral("PAUSE"), l.pause},        {QStringLiteral("NACHT"), l.nacht},
            {QStringLiteral("SAMSTAG"), l.samstag},    {QStringLiteral("SONNTAG"), l.sonntag},
            {QStringLiteral("FEIERTAG"), l.feiertag},  {QStringLiteral("UEBERST"), l.ueberst},
            {QStringLiteral("GLEIT"), l.gleit},        {QStringLiteral("URLAUB"), l.urlaub},
            {QStringLiteral("KRANK"), l.krank},        {QStringLiteral("DIENSTGANG"), l.dienstgang},
            {QStringLiteral("SUMME"), l.summe()}};
}

QStringList EvaluationCsvHeadings()
{
    return {QStringLiteral("Pers.Nr."), QStringLiteral("Name"),     QStringLiteral("Gruppe"),
            QStringLiteral("Soll"),     QStringLiteral("Ist"),      QStringLiteral("Pause"),
            QStringLiteral("Nacht"),    QStringLiteral("Samstag"),  QStringLiteral("Sonntag"),
            QStringLiteral("Feiertag"), QString::fromUtf8("g. Überst."), QString::fromUtf8("Überhang"),
            QStringLiteral("Urlaub"),   QStringLiteral("Krank"),    QStringLiteral("Dienstgang"),
            QStringLiteral("Summe")};
}

QStringList EvaluationCsvRow(const TLohn& l)
{
    // Three texts and thirteen durations, in the order of the sixteen headings; a change here
    // needs the same change there. Credit that is neither sickness nor business trip has no column
    // of its own and shows only in the last one.
    QStringList row = {l.number, l.name, l.group};
    for (qint32 minutes : {l.soll, l.ist, l.pause, l.nacht, l.samstag, l.sonntag, l.feiertag, l.ueberst, l.gleit,
                           l.urlaub, l.krank, l.dienstgang, l.summe()})
        row.append(CsvHours(minutes));
    return row;
}

QString MonthName(int month)
{
    static const char* const names[] = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                                        "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
    return month >= 1 && month <= 12 ? QString::fromUtf8(names[month - 1]) : QString();
}

QList<int> EvaluationYears(int currentYear)
{
    QList<int> years;
    // 2024 gives 2014 to 2024, 2005 gives 2000 to 2005; a year before 2000 gives an empty list.
    for (int year = std::max(2000, currentYear - 10); year <= currentYear; ++year)
        years.append(year);
    return years;
}

} // namespace reports

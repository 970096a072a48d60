/*
 * Turns evaluated booking components into working days and holds these against the limits of
 * working time. The database check reads limits, employees, holidays and components over a range
 * wider than the one asked for, then passes each employee's components to the pure check, which
 * needs no database. There the components are sorted and merged into working days, and the rules
 * append their findings to one shared list. Findings are sorted by date and rule per employee
 * first and by personnel number last; both sorts are stable, so the second keeps the order made by
 * the first.
 */
#include "engine/arbeitszeitgesetz.h"

#include "database/data.h"
#include "database/formatting.h"
#include "database/ibvaluelist.h"
#include "database/sqlaccess.h"
#include "database/timevalue.h"
#include "engine/feiertag.h"

#include <QSet>
#include <algorithm>
#include <map>

const QString kArbZgSection = QStringLiteral("Arbeitszeitgesetz");

namespace {

QString s(const char* text) { return QString::fromUtf8(text); }

// ---------------------------------------------------------------------------------------
// Limits

// "h:mm" (also "hh:mm", "hhh:mm") as minutes; -1 for anything else.
int readDuration(const QString& text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char(':'));
    if (parts.size() != 2)
        return -1;
    bool hoursOk = false, minutesOk = false;
    const int hours = parts[0].toInt(&hoursOk);
    const int minutes = parts[1].toInt(&minutesOk);
    // Minutes must be two characters long, so "8:5" is refused instead of being taken for 8:05.
    // "10:30" gives 10 * 60 + 30 = 630.
    if (!hoursOk || !minutesOk || hours < 0 || minutes < 0 || minutes > 59 || parts[1].size() != 2)
        return -1;
    return hours * 60 + minutes;
}

// Leaves `value` untouched when the key is missing or unreadable, which is how the defaults of
// TArbZgGrenzen survive. "0:00" is readable and does replace the default.
void readDuration(TIBValueList& list, const char* key, int& value)
{
    const int read = readDuration(list.ReadString(kArbZgSection, QString::fromLatin1(key), QString()));
    if (read >= 0)
        value = read;
}

// ---------------------------------------------------------------------------------------
// Working days

using Minute = qint64;  // whole minutes of the system's day count

struct Strecke
{
    Minute begin = 0;
    Minute end = 0;  // exclusive
    int length() const { return int(end - begin); }
};

// beginn() and ende() need at least one stretch of work; arbeitstage() keeps this rule by dropping
// days without work before it returns. The time between two neighbouring stretches is the
// interruption that breaks() measures.
struct Arbeitstag
{
    QDate datum;
    QList<Strecke> arbeit;  // ordered, neither touching nor overlapping

    Minute beginn() const { return arbeit.first().begin; }
    Minute ende() const { return arbeit.last().end; }
    int minuten() const
    {
        int sum = 0;
        for (const Strecke& s : arbeit)
            sum += s.length();
        return sum;
    }
};

// Minutes are counted through from one common zero and not per day, so plain subtraction gives a
// duration even across midnight.
Minute minuteOf(TimeMs t) { return tv::wholeMinute(t) / tv::kMsPerMinute; }
QDate dateOf(Minute m) { return tv::toDate(m * tv::kMsPerMinute); }
Minute midnightOf(const QDate& date) { return tv::fromDate(date) / tv::kMsPerMinute; }
QString hm(int minutes) { return FormatMinutes(1, minutes); }

// Expects calls in ascending order of begin, since it compares with the last stretch alone. Work
// from 08:00 to 10:00 and from 10:00 to 12:00 becomes one stretch of 240 minutes; the maximum
// keeps the later end when the new piece lies inside the last one.
void addWork(Arbeitstag& day, Minute begin, Minute end)
{
    if (!day.arbeit.isEmpty() && begin <= day.arbeit.last().end)
        day.arbeit.last().end = std::max(day.arbeit.last().end, end);
    else
        day.arbeit.append({begin, end});
}

// Stretches of presence are components one after the other without a gap; each belongs to
// the working day of the date it began on.
QList<Arbeitstag> arbeitstage(std::vector<TKomponente> komponenten)
{
    // The list is a copy, so sorting leaves the caller's order alone. Both the merging and
    // `presentUntil` rely on ascending begins.
    std::sort(komponenten.begin(), komponenten.end(),
              [](const TKomponente& a, const TKomponente& b) { return a.begin < b.begin; });
    QList<Arbeitstag> days;
    Minute presentUntil = 0;
    for (const TKomponente& k : komponenten) {
        const Minute begin = minuteOf(k.begin);
        const Minute end = minuteOf(k.end);
        // Compared after reduction to whole minutes, so a component that begins and ends within
        // the same minute drops out here.
        if (end <= begin || (k.status != kKomponenteArbeit && k.status != kKomponentePause
                             && k.status != kKomponentePauschalpause))
            continue;
        // Components are split at midnight, so a night shift arrives as 22:00 to 24:00 and 00:00
        // to 06:00. The second begins exactly at `presentUntil` and therefore stays with the first
        // date, although its own date differs.
        const bool continuesStretch = !days.isEmpty() && begin <= presentUntil;
        // A new stretch opens a new day only on a new date: work from 08:00 to 12:00 and from
        // 13:00 to 17:00 forms one working day with a gap of 60 minutes.
        if (!continuesStretch && (days.isEmpty() || days.last().datum != dateOf(begin)))
            days.append({dateOf(begin), {}});
        // Booked breaks extend the presence too, though they add no work. Otherwise work resumed
        // after a break past midnight would count as a new working day.
        presentUntil = continuesStretch ? std::max(presentUntil, end) : end;
        // A lump-sum break is no break taken: the law sees work there.
        if (k.status != kKomponentePause)
            addWork(days.last(), begin, end);
    }
    // Days that hold nothing but breaks would make beginn() and ende() read from an empty list.
    days.removeIf([](const Arbeitstag& d) { return d.arbeit.isEmpty(); });
    return days;
}

// ---------------------------------------------------------------------------------------
// The rules

struct Pruefung
{
    // The members are references, so limits, holidays and the list of findings must outlive this
    // object. The rules return nothing; they report through add().
    const TArbZgGrenzen& g;
    const QHash<QDate, QString>& feiertage;
    QList<TArbZgBefund>& befunde;

    void add(const QDate& date, TArbZgRegel regel, int wert, int grenze, const QString& hinweis)
    {
        TArbZgBefund b;
        b.datum = date;
        b.regel = regel;
        b.wert = wert;
        b.grenze = grenze;
        b.hinweis = hinweis;
        befunde.append(b);
    }

    bool isWorkingDay(const QDate& date) const
    {
        return date.dayOfWeek() != Qt::Sunday && !feiertage.contains(date);
    }

    void maxPerDay(const Arbeitstag& day)
    {
        // Reaching the limit is allowed: with the default, 600 minutes give no finding and 601 do.
        if (day.minuten() > g.maxTag)
            add(day.datum, TArbZgRegel::Hoechstarbeitszeit, day.minuten(), g.maxTag, s("Arbeitszeit des Tages"));
    }

    // A day longer than the average limit is allowed only while the working days (Monday to
    // Saturday, holidays excepted) of the weeks up to it stay within that average.
    void average(const Arbeitstag& day, const QList<Arbeitstag>& days)
    {
        if (day.minuten() <= g.maxSchnitt || g.ausgleichWochen <= 0)
            return;
        // The window includes the day itself: 24 weeks are 168 dates, from 167 days before up to
        // the day.
        const QDate from = day.datum.addDays(1 - 7 * g.ausgleichWochen);
        qint64 total = 0;
        // Work begun on a Sunday or holiday enters the total, while such dates add nothing to the
        // divisor below.
        for (const Arbeitstag& d : days)
            if (d.datum >= from && d.datum <= day.datum)
                total += d.minuten();
        int workingDays = 0;
        for (QDate d = from; d <= day.datum; d = d.addDays(1))
            workingDays += isWorkingDay(d) ? 1 : 0;
        // Multiplying instead of dividing keeps single minutes from being lost in the comparison:
        // 144 working days at 480 allow 69120 minutes, and 69121 is a finding. The average
        // reported is rounded down to whole minutes. The first condition also guards the division.
        if (workingDays > 0 && total > qint64(g.maxSchnitt) * workingDays)
            add(day.datum, TArbZgRegel::Hoechstarbeitszeit, int(total / workingDays), g.maxSchnitt,
                s("Durchschnitt von %1 Wochen").arg(g.ausgleichWochen));
    }

    void breaks(const Arbeitstag& day)
    {
        // Example with the defaults: work from 08:00 to 12:00 and from 12:10 to 15:00. The gap of
        // 10 minutes is below 15, so `counted` stays 0 and the stretch grows to 240 + 170 = 410.
        // That gives two findings: 0 of 30 minutes of break, and 410 minutes at a stretch against
        // 360. A gap of 30 minutes would count in full and start a new stretch.
        int counted = 0;
        int longest = 0;
        int stretch = 0;
        for (qsizetype i = 0; i < day.arbeit.size(); ++i) {
            const int gap = i == 0 ? 0 : int(day.arbeit[i].begin - day.arbeit[i - 1].end);
            const bool isBreak = i > 0 && gap >= g.pausenteil;
            if (isBreak)
                counted += gap;
            stretch = isBreak ? day.arbeit[i].length() : stretch + day.arbeit[i].length();
            longest = std::max(longest, stretch);
        }
        const int required = g.requiredBreak(day.minuten());
        if (counted < required)
            add(day.datum, TArbZgRegel::Pause, counted, required, s("Pausen bei %1 Arbeit").arg(hm(day.minuten())));
        if (longest > g.amStueck)
            add(day.datum, TArbZgRegel::Pause, longest, g.amStueck, s("Arbeit am Stück ohne Pause"));
    }

    // `before` is the previous day with work, which may lie several dates back. Work ending at
    // 22:00 and starting again at 06:00 leaves 480 minutes, below the default of 660; the finding
    // belongs to the later day.
    void rest(const Arbeitstag& day, const Arbeitstag& before)
    {
        const int rest = int(day.beginn() - before.ende());
        if (rest < g.ruhezeit)
            add(day.datum, TArbZgRegel::Ruhezeit, rest, g.ruhezeit,
                s("nach Arbeitsende am %1").arg(tv::toDateTime(before.ende() * tv::kMsPerMinute)
                                                    .toString(QStringLiteral("dd.MM. HH:mm"))));
    }

    // Work falling on a Sunday or holiday of first..last, by calendar date.
    void sundaysAndHolidays(const QList<Arbeitstag>& days, const QDate& first, const QDate& last)
    {
        if (!g.sonnFeiertag)
            return;
        // Adds up several stretches of one date into a single finding, in date order.
        std::map<QDate, int> minutes;
        for (const Arbeitstag& day : days)
            for (const Strecke& work : day.arbeit)
                for (Minute m = work.begin; m < work.end;) {
                    const QDate date = dateOf(m);
                    // Merged stretches can run over midnight, so they are cut there again:
                    // Saturday 22:00 to Sunday 06:00 yields 120 minutes that are passed over and
                    // 360 for the Sunday. The range is tested per piece, so a shift begun the
                    // evening before `first` still counts from midnight on.
                    const Minute end = std::min(work.end, midnightOf(date.addDays(1)));
                    if (date >= first && date <= last && !isWorkingDay(date))
                        minutes[date] += int(end - m);
                    m = end;
                }
        // A holiday that falls on a Sunday is reported under the holiday's name.
        for (const auto& [date, worked] : minutes)
            add(date, TArbZgRegel::SonnFeiertag, worked, 0,
                feiertage.contains(date) ? feiertage.value(date) : s("Sonntag"));
    }
};

struct Mitarbeiter
{
    QString nr;
    QString name;
};

QHash<int, Mitarbeiter> readEmployees(TSqlAccess& sql)
{
    QHash<int, Mitarbeiter> employees;
    const int count = sql.IBSelect(QStringLiteral("SELECT MA_ID, MA_NR, MA_NAME, MA_VNAME FROM MITARBEITER"));
    const TQuery& q = sql.Query();
    for (int row = 0; row < count; ++row) {
        QString name = q.Value(row, 2).toString().trimmed();
        const QString firstName = q.Value(row, 3).toString().trimmed();
        if (!firstName.isEmpty())
            name += QStringLiteral(", ") + firstName;
        employees.insert(q.Value(row, 0).toInt(), {q.Value(row, 1).toString(), name});
    }
    sql.IBCloseSelect();
    return employees;
}

// Days off are fetched by whole years, so the result can hold dates outside from..to. If two share
// a date, the name inserted last remains.
QHash<QDate, QString> readHolidays(TSqlAccess& sql, const QDate& from, const QDate& to)
{
    QHash<QDate, QString> holidays;
    for (int year = from.year(); year <= to.year(); ++year)
        for (const TFreierTag& day : ActiveDaysOff(sql, year))
            holidays.insert(day.Datum, day.Bez);
    return holidays;
}

// The work and break components (lump-sum breaks included) of from..to per employee (only
// those asked for, when given).
std::map<int, std::vector<TKomponente>> readComponents(TSqlAccess& sql, const QSet<int>& wanted, const QDate& from,
                                                       const QDate& to)
{
    std::map<int, std::vector<TKomponente>> components;
    const int count = sql.IBSelect(QStringLiteral("SELECT MAID, STATUS, BEGIN_ZEIT, ENDE_ZEIT FROM ZBKOMP "
                                                  "WHERE DATUM >= ? AND DATUM <= ? AND STATUS IN (1, 2, 3) "
                                                  "AND BEGIN_ZEIT IS NOT NULL AND ENDE_ZEIT IS NOT NULL"),
                                   {from, to});
    const TQuery& q = sql.Query();
    for (int row = 0; row < count; ++row) {
        const int employee = q.Value(row, 0).toInt();
        if (!wanted.isEmpty() && !wanted.contains(employee))
            continue;
        // The check uses status, begin and end; the other fields keep their defaults.
        TKomponente k;
        k.status = q.Value(row, 1).toInt();
        k.begin = tv::fromVariant(q.Value(row, 2));
        k.end = tv::fromVariant(q.Value(row, 3));
        components[employee].push_back(k);
    }
    sql.IBCloseSelect();
    return components;
}

// Numeric personnel numbers compare by value, so 9 comes before 10. The date is left out on
// purpose of the stable sort, which keeps each employee's findings in the order they already have.
bool byNumber(const TArbZgBefund& a, const TArbZgBefund& b)
{
    bool aNumeric = false, bNumeric = false;
    const qlonglong an = a.persNr.toLongLong(&aNumeric);
    const qlonglong bn = b.persNr.toLongLong(&bNumeric);
    if (aNumeric && bNumeric && an != bn)
        return an < bn;
    if (a.persNr != b.persNr)
        return a.persNr < b.persNr;
    return a.employeeId < b.employeeId;
}

} // namespace

TArbZgGrenzen ReadArbZgGrenzen(TData& data)
{
    TArbZgGrenzen g;
    try {
        TIBValueList list(data.IBDB);
        readDuration(list, "HoechstarbeitszeitTag", g.maxTag);
        readDuration(list, "HoechstarbeitszeitSchnitt", g.maxSchnitt);
        readDuration(list, "PauseAb1", g.pause1Ab);
        readDuration(list, "Pause1", g.pause1);
        readDuration(list, "PauseAb2", g.pause2Ab);
        readDuration(list, "Pause2", g.pause2);
        readDuration(list, "Pausenteil", g.pausenteil);
        readDuration(list, "ArbeitAmStueck", g.amStueck);
        readDuration(list, "Ruhezeit", g.ruhezeit);
        bool weeksOk = false;
        const int weeks = list.ReadString(kArbZgSection, QStringLiteral("Ausgleichswochen"), QString()).trimmed().toInt(&weeksOk);
        // Zero is accepted and switches the average check off, since average() then returns at
        // once; a negative number leaves the default.
        if (weeksOk && weeks >= 0)
            g.ausgleichWochen = weeks;
        g.sonnFeiertag = list.ReadBool(kArbZgSection, QStringLiteral("SonnUndFeiertage"), true);
    } catch (const std::exception&) {
        // Without a readable value list the law's own limits hold.
    }
    return g;
}

QString ArbZgRegelText(TArbZgRegel regel)
{
    switch (regel) {
    case TArbZgRegel::Hoechstarbeitszeit:
        return s("Höchstarbeitszeit");
    case TArbZgRegel::Pause:
        return s("Pause");
    case TArbZgRegel::Ruhezeit:
        return s("Ruhezeit");
    case TArbZgRegel::SonnFeiertag:
        return s("Sonn- und Feiertagsarbeit");
    }
    return {};
}

// The day after `last` is needed because a night shift begun on `last` has its remaining
// components there. Likewise, with 24 weeks the range starts 168 days back, one more than the
// average covers, so that a shift running into its first date is recognised as belonging to the
// day before. With 0 weeks one day back remains.
QPair<QDate, QDate> ArbZgLesebereich(const QDate& first, const QDate& last, const TArbZgGrenzen& grenzen)
{
    // The average reaches back its weeks; the rest needs at least the day before.
    return {first.addDays(-std::max(7 * grenzen.ausgleichWochen, 1)), last.addDays(1)};
}

QList<TArbZgBefund> PruefeArbeitszeiten(const std::vector<TKomponente>& komponenten, const QDate& first,
                                        const QDate& last, const QHash<QDate, QString>& feiertage,
                                        const TArbZgGrenzen& grenzen)
{
    QList<TArbZgBefund> befunde;
    Pruefung check{grenzen, feiertage, befunde};
    const QList<Arbeitstag> days = arbeitstage(komponenten);
    for (qsizetype i = 0; i < days.size(); ++i) {
        const Arbeitstag& day = days[i];
        // Days outside the period get no findings of their own but still serve the average and the
        // rest of the days inside it.
        if (day.datum < first || day.datum > last)
            continue;
        check.maxPerDay(day);
        check.average(day, days);
        check.breaks(day);
        if (i > 0)
            check.rest(day, days[i - 1]);
    }
    check.sundaysAndHolidays(days, first, last);
    // Rules sort in the order of the enum. Being stable, the sort keeps two findings of one rule
    // as they were added, such as the daily maximum before the average.
    std::stable_sort(befunde.begin(), befunde.end(), [](const TArbZgBefund& a, const TArbZgBefund& b) {
        return a.datum != b.datum ? a.datum < b.datum : a.regel < b.regel;
    });
    return befunde;
}

bool PruefeArbeitszeitgesetz(TData& data, const QList<int>& employeeIds, const QDate& first, const QDate& last,
                             QList<TArbZgBefund>& befunde)
{
    befunde.clear();
    if (!first.isValid() || !last.isValid() || last < first)
        return true;
    const TArbZgGrenzen grenzen = ReadArbZgGrenzen(data);
    const auto [from, to] = ArbZgLesebereich(first, last, grenzen);
    // The read helpers return no status, so a failure shows in the shared error count having moved
    // by the end.
    const int errorsBefore = data.Sql.ErrorCount();
    const QHash<int, Mitarbeiter> employees = readEmployees(data.Sql);
    const QHash<QDate, QString> holidays = readHolidays(data.Sql, from, to);
    const QSet<int> wanted(employeeIds.cbegin(), employeeIds.cend());
    for (const auto& [employee, components] : readComponents(data.Sql, wanted, from, to)) {
        // An id without an employee row yields an empty number and name; its findings are still
        // listed.
        const Mitarbeiter who = employees.value(employee);
        for (TArbZgBefund& b : PruefeArbeitszeiten(components, first, last, holidays, grenzen)) {
            b.employeeId = employee;
            b.persNr = who.nr;
            b.name = who.name;
            befunde.append(b);
        }
    }
    std::stable_sort(befunde.begin(), befunde.end(), byNumber);
    return data.Sql.ErrorCount() == errorsBefore;
}

#include "engine/feiertagtabelle.h"

#include "database/data.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace {

// A set of federal-state indexes, one bit per state.
using StateSet = unsigned;

constexpr StateSet states(std::initializer_list<int> indexes)
{
    StateSet set = 0;
    for (int i : indexes)
        set |= 1u << i;
    return set;
}

constexpr StateSet kEveryState = (1u << kFederalStateCount) - 1;

// Where a holiday's date comes from: a fixed day of the year, or a number of days from
// Easter Sunday or from the fourth Sunday of Advent.
enum class Anchor { Fixed, Easter, FourthAdvent };

// From `fromYear` on, a holiday is also observed in `states`.
struct LaterObservance
{
    int fromYear = 0;
    StateSet states = 0;
};

constexpr LaterObservance since(int year, StateSet set)
{
    return {year, set};
}

struct HolidayRule
{
    const char16_t* name;
    Anchor anchor;
    int month;          // Fixed only
    int dayOrOffset;    // Fixed: day of the month; otherwise days from the anchor
    StateSet observedIn;                                   // in every year
    std::array<LaterObservance, 2> laterObservances = {};  // states added by later law
    std::array<int, 2> onlyInYears = {};                   // a one-off holiday's years; none: every year
};

// The generated holidays in their fixed order. A year's rows are stored in this order and
// stored data relies on it, so a new holiday goes to the end. A holiday marked for every
// state is also active for the entry without a state. Allerheiligen is a statutory holiday
// only in Baden-Württemberg, Bayern, Nordrhein-Westfalen, Rheinland-Pfalz and Saarland;
// Bremen, Hamburg, Niedersachsen and Schleswig-Holstein observe the Reformationstag since
// 2018. The Internationaler Frauentag is law in Berlin since 2019 and in
// Mecklenburg-Vorpommern since 2023, the Weltkindertag in Thüringen since 2019; Berlin
// observed the Tag der Befreiung in 2020 and 2025 only.
const HolidayRule kRules[] = {
    {u"Neujahr", Anchor::Fixed, 1, 1, kEveryState},
    {u"Maifeiertag", Anchor::Fixed, 5, 1, kEveryState},
    {u"Tag der deutschen Einheit", Anchor::Fixed, 10, 3, kEveryState},
    {u"Allerheiligen", Anchor::Fixed, 11, 1, states({0, 1, 9, 10, 11})},
    {u"Totensonntag", Anchor::FourthAdvent, 0, -28, kEveryState},
    {u"Volkstrauertag", Anchor::FourthAdvent, 0, -35, kEveryState},
    {u"1. Weihnachtstag", Anchor::Fixed, 12, 25, kEveryState},
    {u"2. Weihnachtstag", Anchor::Fixed, 12, 26, kEveryState},
    {u"Karfreitag", Anchor::Easter, 0, -2, kEveryState},
    {u"Ostersonntag", Anchor::Easter, 0, 0, kEveryState},
    {u"Ostermontag", Anchor::Easter, 0, 1, kEveryState},
    {u"Christi Himmelfahrt", Anchor::Easter, 0, 39, kEveryState},
    {u"Pfingstsonntag", Anchor::Easter, 0, 49, kEveryState},
    {u"Pfingstmontag", Anchor::Easter, 0, 50, kEveryState},
    {u"Fronleichnam", Anchor::Easter, 0, 60, states({0, 1, 6, 9, 10, 11, 12, 15})},
    {u"Heilige 3 Könige", Anchor::Fixed, 1, 6, states({0, 1, 13})},
    {u"Mariä Himmelfahrt", Anchor::Fixed, 8, 15, states({1, 11})},
    {u"Reformationstag", Anchor::Fixed, 10, 31, states({3, 7, 12, 13, 15}), {since(2018, states({4, 5, 8, 14}))}},
    {u"Buß- und Bettag", Anchor::FourthAdvent, 0, -32, states({12})},
    {u"Internationaler Frauentag", Anchor::Fixed, 3, 8, 0, {since(2019, states({2})), since(2023, states({7}))}},
    {u"Weltkindertag", Anchor::Fixed, 9, 20, 0, {since(2019, states({15}))}},
    {u"Tag der Befreiung", Anchor::Fixed, 5, 8, states({2}), {}, {2020, 2025}},
};

bool yearInRange(int year)
{
    return year >= kFirstHolidayYear && year <= kLastHolidayYear;
}

QDate ruleDate(const HolidayRule& rule, int year, const QDate& easter, const QDate& advent4)
{
    switch (rule.anchor) {
    case Anchor::Fixed:
        return QDate(year, rule.month, rule.dayOrOffset);
    case Anchor::Easter:
        return easter.addDays(rule.dayOrOffset);
    case Anchor::FourthAdvent:
        return advent4.addDays(rule.dayOrOffset);
    }
    return {};
}

StateSet observingStates(const HolidayRule& rule, int year)
{
    StateSet in = rule.observedIn;
    for (const LaterObservance& later : rule.laterObservances)
        if (year >= later.fromYear)
            in |= later.states;
    return in;
}

bool observed(const HolidayRule& rule, int year, int state)
{
    const StateSet in = observingStates(rule, year);
    // The entry without a state observes only what every state observes.
    if (state == kNoFederalState)
        return in == kEveryState;
    return (in & (1u << state)) != 0;
}

bool generatedIn(const HolidayRule& rule, int year)
{
    const bool everyYear = std::ranges::all_of(rule.onlyInYears, [](int y) { return y == 0; });
    return everyYear || std::ranges::find(rule.onlyInYears, year) != rule.onlyInYears.end();
}

QString dateText(const QDate& date)
{
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

// Inserts the generated rows; false after a reported error (the transaction is rolled back).
bool insertGeneratedRows(TData& data, int year, const QList<THolidayEntry>& table)
{
    for (const THolidayEntry& entry : table) {
        const int id = data.NewId();
        if (id == 0) {
            data.RollbackWork();
            return false;
        }
        data.Sql.IBInsert(QStringLiteral("FEIERTAG"),
                          {QStringLiteral("FID"), id, QStringLiteral("ART"), kArtGesetzlich,
                           QStringLiteral("JAHR"), year, QStringLiteral("BEZ"), entry.Name,
                           QStringLiteral("SORTDATE"), dateText(entry.Date), QStringLiteral("DATUM"),
                           dateText(entry.Date), QStringLiteral("AKTIV"), entry.Active ? 1 : 0,
                           QStringLiteral("URLAUB"), 0, QStringLiteral("KURZARB"), 0, QStringLiteral("UNBEZ"), 0});
        if (!data.Sql.LastOk())
            return false;
    }
    return true;
}

// Commits the shared transaction and starts the next one. False when that failed (reported
// by the data module; the work is then rolled back or the connection is unusable).
bool commitAndRestart(TData& data)
{
    data.CommitWork(true);
    return data.TrDef.isActive();
}

} // namespace

QDate EasterSunday(int year)
{
    if (!yearInRange(year))
        return {};
    // Gauss: the century terms m and n are 24 and 5 from 1900 to 2099.
    const int a = year % 19;
    const int b = year % 4;
    const int c = year % 7;
    const int k = year / 100;
    const int p = (13 + 8 * k) / 25;
    const int q = k / 4;
    const int m = (15 - p + k - q) % 30;
    const int n = (4 + k - q) % 7;
    const int d = (19 * a + m) % 30;
    const int e = (2 * b + 4 * c + 6 * d + n) % 7;
    // 26 April becomes 19 April; 25 April becomes 18 April when the lunar term allows it.
    if (d == 29 && e == 6)
        return QDate(year, 4, 19);
    if (d == 28 && e == 6 && (11 * m + 11) % 30 < 19)
        return QDate(year, 4, 18);
    return QDate(year, 3, 22).addDays(d + e);
}

QDate FourthAdvent(int year)
{
    if (!yearInRange(year))
        return {};
    const QDate christmas(year, 12, 25);
    const int daysSinceSunday = christmas.dayOfWeek() % 7;   // Sunday is 7
    return christmas.addDays(daysSinceSunday == 0 ? -7 : -daysSinceSunday);
}

QList<THolidayEntry> GenerateHolidayTable(int year, int state)
{
    if (!yearInRange(year) || state < 0 || state >= kFederalStateCount)
        return {};
    const QDate easter = EasterSunday(year);
    const QDate advent4 = FourthAdvent(year);
    QList<THolidayEntry> table;
    table.reserve(HolidayTableSize(year));
    for (const HolidayRule& rule : kRules)
        if (generatedIn(rule, year))
            table.append({QString::fromUtf16(rule.name), ruleDate(rule, year, easter, advent4),
                          observed(rule, year, state)});
    return table;
}

int HolidayTableSize(int year)
{
    if (!yearInRange(year))
        return 0;
    const auto inYear = [year](const HolidayRule& rule) { return generatedIn(rule, year); };
    return static_cast<int>(std::ranges::count_if(kRules, inYear));
}

const QStringList& FederalStateNames()
{
    static const QStringList names = {
        QStringLiteral("Baden-Württemberg"), QStringLiteral("Bayern"), QStringLiteral("Berlin"),
        QStringLiteral("Brandenburg"), QStringLiteral("Bremen"), QStringLiteral("Hamburg"),
        QStringLiteral("Hessen"), QStringLiteral("Mecklenburg-Vorpommern"), QStringLiteral("Niedersachsen"),
        QStringLiteral("Nordrhein-Westfalen"), QStringLiteral("Rheinland-Pfalz"), QStringLiteral("Saarland"),
        QStringLiteral("Sachsen"), QStringLiteral("Sachsen-Anhalt"), QStringLiteral("Schleswig-Holstein"),
        QStringLiteral("Thüringen"), QString(),
    };
    return names;
}

bool GenerateHolidayYear(TData& data, int year, int state)
{
    const QList<THolidayEntry> table = GenerateHolidayTable(year, state);
    if (table.isEmpty())
        return false;
    data.BeginWork();
    data.Sql.IBDelete(QStringLiteral("FEIERTAG"),
                      {QStringLiteral("JAHR="), year, QStringLiteral("ART="), kArtGesetzlich});
    if (!data.Sql.LastOk() || !insertGeneratedRows(data, year, table))
        return false;
    return commitAndRestart(data);
}

int InsertClosingDay(TData& data, const QString& name, const QDate& date, bool active, bool vacation,
                     bool shortTime, bool unpaid)
{
    if (!date.isValid())
        return 0;
    const int id = data.NewId();
    if (id == 0)
        return 0;
    data.BeginWork();
    data.Sql.IBInsert(QStringLiteral("FEIERTAG"),
                      {QStringLiteral("FID"), id, QStringLiteral("ART"), kArtSchliesstag,
                       QStringLiteral("JAHR"), date.year(), QStringLiteral("BEZ"), name,
                       QStringLiteral("SORTDATE"), dateText(date), QStringLiteral("DATUM"), dateText(date),
                       QStringLiteral("AKTIV"), active ? 1 : 0, QStringLiteral("URLAUB"), vacation ? 1 : 0,
                       QStringLiteral("KURZARB"), shortTime ? 1 : 0, QStringLiteral("UNBEZ"), unpaid ? 1 : 0});
    if (!data.Sql.LastOk())
        return 0;
    return commitAndRestart(data) ? id : 0;
}

TDeleteResult DeleteClosingDay(TData& data, int fid)
{
    const int art = data.Sql.IB_Read(QStringLiteral("FEIERTAG"), QStringLiteral("ART"), {QStringLiteral("FID="), fid});
    if (!data.Sql.LastOk())
        return TDeleteResult::Failed;
    if (art == kArtGesetzlich)
        return TDeleteResult::StatutoryHoliday;
    data.BeginWork();
    data.Sql.IBDelete(QStringLiteral("FEIERTAG"), {QStringLiteral("FID="), fid});
    if (!data.Sql.LastOk())
        return TDeleteResult::Failed;
    return commitAndRestart(data) ? TDeleteResult::Deleted : TDeleteResult::Failed;
}

int CountGeneratedRows(TData& data, int year)
{
    return data.Sql.Ibcount(QStringLiteral("FEIERTAG"), {QStringLiteral("JAHR="), year, QStringLiteral("ART="), kArtGesetzlich});
}

int StoredFederalState(TSqlAccess& sql)
{
    if (sql.IBSelect(QStringLiteral("SELECT BUNDESLAND FROM BASIS WHERE BID = 1")) == 0)
        return kNoFederalState;
    const QVariant stored = sql.Query().Value(0, 0);
    sql.IBCloseSelect();
    bool isNumber = false;
    const int state = stored.toInt(&isNumber);
    return !stored.isNull() && isNumber && state >= 0 && state < kNoFederalState ? state : kNoFederalState;
}

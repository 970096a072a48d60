// The holiday calendar: Easter and Advent dates, the generated table per federal state, the
// stored table (generating a year, closing days) and the lookup used by the evaluation.

#include "engine/feiertag.h"
#include "engine/feiertagtabelle.h"
#include "tests/support/testdata.h"

#include <QDate>
#include <QSet>
#include <gtest/gtest.h>

#include <algorithm>

using namespace testing_support;

namespace {

// Indexes into FederalStateNames(), counted from 0 for Baden-Württemberg. The same numbers are
// passed to GenerateHolidayTable and stored in BASIS.BUNDESLAND, so renumbering the states would
// change the meaning of stored data.
constexpr int kBerlin = 2;
constexpr int kBrandenburg = 3;
constexpr int kMecklenburgVorpommern = 7;
constexpr int kSachsen = 12;
constexpr int kSchleswigHolstein = 14;
constexpr int kThueringen = 15;

// The three holidays that come after the long-standing ones in the table. The names serve as
// search keys in listing() and must match the generated ones letter for letter.
const QString kFrauentag = QStringLiteral("Internationaler Frauentag");
const QString kWeltkindertag = QStringLiteral("Weltkindertag");
const QString kTagDerBefreiung = QStringLiteral("Tag der Befreiung");

// The format in which the DATUM column holds its date as text, so stored rows can be compared with
// it directly.
QString text(const QDate& date) { return date.toString(QStringLiteral("dd.MM.yyyy")); }

// A set, because the tests using it ask which holidays are observed, not in which order they are
// listed.
QSet<QString> activeNames(const QList<THolidayEntry>& table)
{
    QSet<QString> names;
    for (const THolidayEntry& e : table)
        if (e.Active)
            names.insert(e.Name);
    return names;
}

// Keeps order and duplicates and includes inactive holidays, unlike activeNames().
QStringList allNames(const QList<THolidayEntry>& table)
{
    QStringList names;
    for (const THolidayEntry& e : table)
        names << e.Name;
    return names;
}

// How a generated table lists a holiday expected on a given date.
enum class Listed { No, Inactive, Active, OnAnotherDate };

Listed listing(const QList<THolidayEntry>& table, const QString& name, const QDate& date)
{
    const auto entry = std::ranges::find(table, name, &THolidayEntry::Name);
    if (entry == table.end())
        return Listed::No;
    // The date is checked before the active flag. Otherwise a holiday on a wrong date could pass
    // as the expected Active or Inactive; OnAnotherDate appears in no expectation and so fails
    // wherever it comes up.
    if (entry->Date != date)
        return Listed::OnAnotherDate;
    return entry->Active ? Listed::Active : Listed::Inactive;
}

// Easter by the anonymous Gregorian algorithm (Meeus/Jones/Butcher), independent of Gauss.
QDate easterByMeeus(int y)
{
    // Integer division throughout. For 2024: a = 10, b = 20, c = 24, d = 5, e = 0, f = 1, g = 6, h
    // = 214 % 30 = 4, i = 6, k = 0, l = 40 % 7 = 5, m = 0. The sum 4 + 5 + 114 is 123; 123 / 31
    // gives month 3 and 123 % 31 + 1 gives day 31, so Easter is 31 March.
    const int a = y % 19, b = y / 100, c = y % 100, d = b / 4, e = b % 4, f = (b + 8) / 25;
    const int g = (b - f + 1) / 3, h = (19 * a + b - d - g + 15) % 30, i = c / 4, k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7, m = (a + 11 * h + 22 * l) / 451;
    return QDate(y, (h + l - 7 * m + 114) / 31, (h + l - 7 * m + 114) % 31 + 1);
}

// ---------------------------------------------------------------------------------------
// Easter and the Sundays before Christmas

TEST(EasterSunday, KnownYears)
{
    // Besides the replaced dates, the list holds both limits Easter can reach: 22 March in 1818
    // and 2285, 25 April in 1943 and 2038. The years 1700 and 2100 are century years without a
    // leap day.
    const struct { int year; QDate easter; } cases[] = {
        {1954, {1954, 4, 18}},   // 25 April replaced by 18 April
        {1981, {1981, 4, 19}},   // 26 April replaced by 19 April
        {2049, {2049, 4, 18}}, {2076, {2076, 4, 19}},
        {1943, {1943, 4, 25}}, {2038, {2038, 4, 25}},   // 25 April stays when the lunar term allows it
        {2008, {2008, 3, 23}}, {2000, {2000, 4, 23}}, {2011, {2011, 4, 24}}, {2019, {2019, 4, 21}},
        {2024, {2024, 3, 31}}, {2025, {2025, 4, 20}},
        {1583, {1583, 4, 10}}, {1700, {1700, 4, 11}}, {1818, {1818, 3, 22}},   // other centuries
        {2100, {2100, 3, 28}}, {2285, {2285, 3, 22}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EasterSunday(c.year), c.easter) << c.year;
}

TEST(EasterSunday, AgreesWithAnIndependentAlgorithmInEveryYear)
{
    // Both limits are included. ASSERT ends the loop at the first year that differs, since a fault
    // in the formula would otherwise be reported for a great many years.
    for (int year = kFirstHolidayYear; year <= kLastHolidayYear; ++year)
        ASSERT_EQ(EasterSunday(year), easterByMeeus(year)) << year;
}

TEST(EasterSunday, YearsOutsideTheRangeGiveNoDate)
{
    // 1582 lies directly before 1583, the earliest year checked above. An invalid QDate is the
    // answer for these years, so callers have to test isValid() before calculating with it.
    for (int year : {-1, 0, 1582, 10000})
        EXPECT_FALSE(EasterSunday(year).isValid()) << year;
}

TEST(AdventDates, DependOnTheWeekdayOfChristmas)
{
    // The other three days hang on the fourth Advent: Totensonntag is 28 days before it, Buß- und
    // Bettag 32 and Volkstrauertag 35. For 2024, 22 December leads to 24, 20 and 17 November. When
    // Christmas Day is itself a Sunday, as in 2022, the fourth Advent is the Sunday a week
    // earlier, 18 December and not the 25th.
    const struct { int year; QDate advent4, totensonntag, volkstrauertag, bussUndBettag; } cases[] = {
        {2022, {2022, 12, 18}, {2022, 11, 20}, {2022, 11, 13}, {2022, 11, 16}},   // 25.12. a Sunday
        {2023, {2023, 12, 24}, {2023, 11, 26}, {2023, 11, 19}, {2023, 11, 22}},   // a Monday
        {2021, {2021, 12, 19}, {2021, 11, 21}, {2021, 11, 14}, {2021, 11, 17}},   // a Saturday
        {2024, {2024, 12, 22}, {2024, 11, 24}, {2024, 11, 17}, {2024, 11, 20}},   // a Wednesday
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FourthAdvent(c.year), c.advent4) << c.year;
        const QList<THolidayEntry> t = GenerateHolidayTable(c.year, kSachsen);
        // The entries are read by position below: 4 is Totensonntag, 5 Volkstrauertag and 18 Buß-
        // und Bettag. A table of another size would make these accesses meaningless or out of
        // range.
        ASSERT_EQ(t.size(), HolidayTableSize(c.year));
        EXPECT_EQ(t[4].Date, c.totensonntag) << c.year;
        EXPECT_EQ(t[5].Date, c.volkstrauertag) << c.year;
        EXPECT_EQ(t[18].Date, c.bussUndBettag) << c.year;
    }
}

TEST(AdventDates, FallOnTheirWeekdaysInTheirWeeks)
{
    // These 71 years contain more than two of the 28-year cycles in which weekdays and leap years
    // repeat, so Christmas falls on each weekday in both leap and ordinary years.
    for (int year = 1990; year <= 2060; ++year) {
        const QList<THolidayEntry> t = GenerateHolidayTable(year, kSachsen);
        ASSERT_EQ(t.size(), HolidayTableSize(year));
        const QDate advent4 = FourthAdvent(year), totensonntag = t[4].Date, bussUndBettag = t[18].Date;
        EXPECT_EQ(advent4.dayOfWeek(), Qt::Sunday) << year;
        // The last Sunday before 25 December can only be one of the seven days from the 18th to
        // the 24th. Going back 28 days gives the range of 20 to 26 November checked for
        // Totensonntag.
        EXPECT_TRUE(advent4 >= QDate(year, 12, 18) && advent4 <= QDate(year, 12, 24)) << year;
        EXPECT_EQ(totensonntag.dayOfWeek(), Qt::Sunday) << year;
        EXPECT_TRUE(totensonntag >= QDate(year, 11, 20) && totensonntag <= QDate(year, 11, 26)) << year;
        EXPECT_EQ(bussUndBettag.dayOfWeek(), Qt::Wednesday) << year;
        // Together with the two weekday checks this fixes the exact week: the Wednesday directly
        // before Totensonntag and not one a week earlier.
        EXPECT_EQ(bussUndBettag.daysTo(totensonntag), 4) << year;
    }
}

// ---------------------------------------------------------------------------------------
// The generated table

TEST(HolidayTable, Sachsen2024InItsFixedOrder)
{
    // The order is that of the table and not of the calendar; Neujahr is first but 6 January
    // stands sixteenth. The movable days count from Easter, 31 March: Karfreitag -2, Ostermontag
    // +1, Himmelfahrt +39, Pfingsten +49 and +50, Fronleichnam +60. Holidays not observed in
    // Sachsen are still listed with their date, but inactive: five of the 21.
    const QList<THolidayEntry> expected = {
        {QStringLiteral("Neujahr"), {2024, 1, 1}, true},
        {QStringLiteral("Maifeiertag"), {2024, 5, 1}, true},
        {QStringLiteral("Tag der deutschen Einheit"), {2024, 10, 3}, true},
        {QStringLiteral("Allerheiligen"), {2024, 11, 1}, false},
        {QStringLiteral("Totensonntag"), {2024, 11, 24}, true},
        {QStringLiteral("Volkstrauertag"), {2024, 11, 17}, true},
        {QStringLiteral("1. Weihnachtstag"), {2024, 12, 25}, true},
        {QStringLiteral("2. Weihnachtstag"), {2024, 12, 26}, true},
        {QStringLiteral("Karfreitag"), {2024, 3, 29}, true},
        {QStringLiteral("Ostersonntag"), {2024, 3, 31}, true},
        {QStringLiteral("Ostermontag"), {2024, 4, 1}, true},
        {QStringLiteral("Christi Himmelfahrt"), {2024, 5, 9}, true},
        {QStringLiteral("Pfingstsonntag"), {2024, 5, 19}, true},
        {QStringLiteral("Pfingstmontag"), {2024, 5, 20}, true},
        {QStringLiteral("Fronleichnam"), {2024, 5, 30}, true},
        {QStringLiteral("Heilige 3 Könige"), {2024, 1, 6}, false},
        {QStringLiteral("Mariä Himmelfahrt"), {2024, 8, 15}, false},
        {QStringLiteral("Reformationstag"), {2024, 10, 31}, true},
        {QStringLiteral("Buß- und Bettag"), {2024, 11, 20}, true},
        {QStringLiteral("Internationaler Frauentag"), {2024, 3, 8}, false},
        {QStringLiteral("Weltkindertag"), {2024, 9, 20}, false},
    };
    const QList<THolidayEntry> table = GenerateHolidayTable(2024, kSachsen);
    // The loop indexes both lists by the same position, so unequal sizes have to stop the test
    // first.
    ASSERT_EQ(table.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(table[i].Name, expected[i].Name) << i;
        EXPECT_EQ(table[i].Date, expected[i].Date) << i;
        EXPECT_EQ(table[i].Active, expected[i].Active) << i;
    }
}

TEST(HolidayTable, EachStateObservesItsOwnHolidays)
{
    // Active in each case below, also for kNoFederalState. A case therefore names only what its
    // state adds to these thirteen.
    const QSet<QString> common = {
        QStringLiteral("Neujahr"), QStringLiteral("Maifeiertag"), QStringLiteral("Tag der deutschen Einheit"),
        QStringLiteral("Totensonntag"), QStringLiteral("Volkstrauertag"), QStringLiteral("1. Weihnachtstag"),
        QStringLiteral("2. Weihnachtstag"), QStringLiteral("Karfreitag"), QStringLiteral("Ostersonntag"),
        QStringLiteral("Ostermontag"), QStringLiteral("Christi Himmelfahrt"), QStringLiteral("Pfingstsonntag"),
        QStringLiteral("Pfingstmontag"),
    };
    const QString allerheiligen = QStringLiteral("Allerheiligen"), fronleichnam = QStringLiteral("Fronleichnam"),
                  dreiKoenige = QStringLiteral("Heilige 3 Könige"), mariae = QStringLiteral("Mariä Himmelfahrt"),
                  reformation = QStringLiteral("Reformationstag"), busstag = QStringLiteral("Buß- und Bettag");
    // The second column is the stored index of the state. Niedersachsen and Schleswig-Holstein
    // appear with 2017 as well, where the Reformationstag is not yet active for them; the other
    // states are checked in 2024 only.
    const struct { int year; int state; QSet<QString> own; } cases[] = {
        {2024, 0, {allerheiligen, fronleichnam, dreiKoenige}},            // Baden-Württemberg
        {2024, 1, {allerheiligen, fronleichnam, dreiKoenige, mariae}},    // Bayern
        {2024, 2, {kFrauentag}},                                          // Berlin
        {2024, 3, {reformation}},                                         // Brandenburg
        {2024, 4, {reformation}},                                         // Bremen
        {2024, 5, {reformation}},                                         // Hamburg
        {2024, 6, {fronleichnam}},                                        // Hessen
        {2024, 7, {reformation, kFrauentag}},                             // Mecklenburg-Vorpommern
        {2024, 8, {reformation}},                                         // Niedersachsen
        {2017, 8, {}},                                                    //   before 2018
        {2018, 8, {reformation}},
        {2024, 9, {allerheiligen, fronleichnam}},                         // Nordrhein-Westfalen
        {2024, 10, {allerheiligen, fronleichnam}},                        // Rheinland-Pfalz
        {2024, 11, {allerheiligen, fronleichnam, mariae}},                // Saarland
        {2024, 12, {fronleichnam, reformation, busstag}},                 // Sachsen
        {2024, 13, {dreiKoenige, reformation}},                           // Sachsen-Anhalt
        {2024, 14, {reformation}},                                        // Schleswig-Holstein
        {2017, 14, {}},
        {2024, 15, {fronleichnam, reformation, kWeltkindertag}},          // Thüringen
        {2024, kNoFederalState, {}},
    };
    // The sets must be equal, so a holiday that is active by mistake fails just as a missing one
    // does.
    for (const auto& c : cases)
        EXPECT_EQ(activeNames(GenerateHolidayTable(c.year, c.state)), common | c.own) << c.year << " " << c.state;
}

TEST(HolidayTable, NamesAndDatesDoNotDependOnTheState)
{
    // 2025 has one row more than the other two years, the Tag der Befreiung. It too has to be
    // listed for each state, with the active flag as the only difference.
    for (int year : {2022, 2024, 2025}) {
        const QList<THolidayEntry> reference = GenerateHolidayTable(year, kNoFederalState);
        ASSERT_EQ(reference.size(), HolidayTableSize(year));
        // kNoFederalState lies inside this range, so the reference table is also generated a
        // second time and compared with itself.
        for (int state = 0; state < kFederalStateCount; ++state) {
            const QList<THolidayEntry> table = GenerateHolidayTable(year, state);
            ASSERT_EQ(table.size(), reference.size()) << state;
            for (int i = 0; i < reference.size(); ++i) {
                EXPECT_EQ(table[i].Name, reference[i].Name) << year << " " << state << " " << i;
                EXPECT_EQ(table[i].Date, reference[i].Date) << year << " " << state << " " << i;
                EXPECT_EQ(table[i].Date.year(), year) << year << " " << state << " " << i;
            }
        }
    }
}

TEST(HolidayTable, YearOrStateOutOfRangeGivesNoTable)
{
    // Two cases with a state just outside the valid indexes and two with a year outside the range.
    // Each has one valid value, so each check is tested on its own.
    const struct { int year; int state; } cases[] = {{2024, -1}, {2024, kFederalStateCount}, {1582, 0}, {10000, 0}};
    for (const auto& c : cases)
        EXPECT_TRUE(GenerateHolidayTable(c.year, c.state).isEmpty()) << c.year << " " << c.state;
    // The size has to agree with the empty table, as the other tests compare stored row counts
    // with HolidayTableSize().
    for (int year : {-1, 0, 1582, 10000})
        EXPECT_EQ(HolidayTableSize(year), 0) << year;
}

TEST(HolidayTable, HolidaysOfLaterLawFollowTheLongStandingOnes)
{
    // Nineteen names on positions 0 to 18. The AdventDates tests read positions 4, 5 and 18
    // directly, so a new holiday belongs behind these; inserted among them it would shift those
    // positions.
    const QStringList longStanding = {
        QStringLiteral("Neujahr"), QStringLiteral("Maifeiertag"), QStringLiteral("Tag der deutschen Einheit"),
        QStringLiteral("Allerheiligen"), QStringLiteral("Totensonntag"), QStringLiteral("Volkstrauertag"),
        QStringLiteral("1. Weihnachtstag"), QStringLiteral("2. Weihnachtstag"), QStringLiteral("Karfreitag"),
        QStringLiteral("Ostersonntag"), QStringLiteral("Ostermontag"), QStringLiteral("Christi Himmelfahrt"),
        QStringLiteral("Pfingstsonntag"), QStringLiteral("Pfingstmontag"), QStringLiteral("Fronleichnam"),
        QStringLiteral("Heilige 3 Könige"), QStringLiteral("Mariä Himmelfahrt"), QStringLiteral("Reformationstag"),
        QStringLiteral("Buß- und Bettag"),
    };
    const QStringList everyYear = {kFrauentag, kWeltkindertag};
    // Nineteen names plus two make 21 rows in an ordinary year and 22 in 2020 and 2025. Years on
    // both sides of those two are included, so that the extra row is seen to vanish again.
    const struct { int year; QStringList later; } cases[] = {
        {1990, everyYear}, {2018, everyYear}, {2019, everyYear},
        {2020, everyYear + QStringList{kTagDerBefreiung}},
        {2021, everyYear}, {2022, everyYear}, {2023, everyYear}, {2024, everyYear},
        {2025, everyYear + QStringList{kTagDerBefreiung}},
        {2026, everyYear}, {2030, everyYear},
    };
    for (const auto& c : cases) {
        // Lists are compared here, not sets, so the order counts as well as the names.
        const QStringList expected = longStanding + c.later;
        for (int state = 0; state < kFederalStateCount; ++state)
            EXPECT_EQ(allNames(GenerateHolidayTable(c.year, state)), expected) << c.year << " " << state;
        EXPECT_EQ(HolidayTableSize(c.year), expected.size()) << c.year;
    }
}

TEST(HolidayTable, HolidaysOfLaterLawAreActiveWhereAndWhenTheirLawHolds)
{
    using enum Listed;
    // No means that the year's table has no such row at all, Inactive that the row is there but
    // the state does not observe the day. So the Tag der Befreiung is No in 2026 for each state
    // tested, while in 2025 it is Active for Berlin and Inactive elsewhere. The years are chosen
    // in pairs around each change, such as 2022 and 2023 for Mecklenburg-Vorpommern.
    const struct { int year; int state; Listed frauentag, weltkindertag, befreiung; } cases[] = {
        {2018, kBerlin, Inactive, Inactive, No},
        {2019, kBerlin, Active, Inactive, No},
        {2020, kBerlin, Active, Inactive, Active},
        {2022, kBerlin, Active, Inactive, No},
        {2025, kBerlin, Active, Inactive, Active},
        {2026, kBerlin, Active, Inactive, No},
        {2018, kMecklenburgVorpommern, Inactive, Inactive, No},
        {2022, kMecklenburgVorpommern, Inactive, Inactive, No},
        {2023, kMecklenburgVorpommern, Active, Inactive, No},
        {2025, kMecklenburgVorpommern, Active, Inactive, Inactive},
        {2026, kMecklenburgVorpommern, Active, Inactive, No},
        {2018, kThueringen, Inactive, Inactive, No},
        {2019, kThueringen, Inactive, Active, No},
        {2020, kThueringen, Inactive, Active, Inactive},
        {2025, kThueringen, Inactive, Active, Inactive},
        {2026, kThueringen, Inactive, Active, No},
        {2025, kBrandenburg, Inactive, Inactive, Inactive},   // Berlin's neighbour
        {2026, kSachsen, Inactive, Inactive, No},
        {2020, kNoFederalState, Inactive, Inactive, Inactive},
        {2025, kNoFederalState, Inactive, Inactive, Inactive},
        {2026, kNoFederalState, Inactive, Inactive, No},
    };
    for (const auto& c : cases) {
        const QList<THolidayEntry> table = GenerateHolidayTable(c.year, c.state);
        // The expected date is built from the case's year. All three holidays have a fixed day, so
        // a row on any other day comes back as OnAnotherDate.
        EXPECT_EQ(listing(table, kFrauentag, {c.year, 3, 8}), c.frauentag) << c.year << " " << c.state;
        EXPECT_EQ(listing(table, kWeltkindertag, {c.year, 9, 20}), c.weltkindertag) << c.year << " " << c.state;
        EXPECT_EQ(listing(table, kTagDerBefreiung, {c.year, 5, 8}), c.befreiung) << c.year << " " << c.state;
    }
}

TEST(HolidayTable, StateNamesByStoredIndex)
{
    const QStringList& names = FederalStateNames();
    ASSERT_EQ(names.size(), kFederalStateCount);
    EXPECT_EQ(names[0], QStringLiteral("Baden-Württemberg"));
    EXPECT_EQ(names[kSachsen], QStringLiteral("Sachsen"));
    EXPECT_EQ(names[kSchleswigHolstein], QStringLiteral("Schleswig-Holstein"));
    EXPECT_EQ(names[15], QStringLiteral("Thüringen"));
    // kNoFederalState is an ordinary index with an empty name. Code that needs a state must
    // therefore check for it and cannot rely on the range alone.
    EXPECT_TRUE(names[kNoFederalState].isEmpty());
}

// ---------------------------------------------------------------------------------------
// The stored table

class StoredHolidays : public ::testing::Test
{
protected:
    TSqlAccess& sql() { return t.data->Sql; }

    // Counts by year and kind: kArtGesetzlich for generated statutory rows, kArtSchliesstag for
    // closing days. Both kinds share the table FEIERTAG, so a count by year alone would mix them.
    int rows(int year, int art)
    {
        return sql().Ibcount(QStringLiteral("FEIERTAG"), {QStringLiteral("JAHR="), year, QStringLiteral("ART="), art});
    }
    // The stored row of `name` in `year`: ART, DATUM, SORTDATE, AKTIV, URLAUB, KURZARB, UNBEZ.
    TRecord row(int year, const QString& name)
    {
        // Only a single hit counts. A name that is missing or stored twice gives an empty record,
        // whose values read as 0 or as empty text.
        if (sql().IBSelect(QStringLiteral("SELECT * FROM FEIERTAG WHERE JAHR = ? AND BEZ = ?"), {year, name}) != 1)
            return {};
        return sql().Query().Record();
    }
    // ASSERT needs a function that returns nothing, and it leaves only this function: after a
    // failed generation the calling test goes on and fails at its own checks.
    void generate(int year, int state)
    {
        ASSERT_TRUE(GenerateHolidayYear(*t.data, year, state)) << t.msgs.texts().join(QLatin1Char('\n')).toStdString();
    }
    // Returns the FID of the new row, or 0 if none was stored. The three flags left false are
    // vacation, short time and unpaid.
    int closingDay(const QString& name, const QDate& date, bool active)
    {
        return InsertClosingDay(*t.data, name, date, active, false, false, false);
    }
    // The stored rows of `year` in FID order are the generated table for `state`.
    void expectStoredAsGenerated(int year, int state);

    // Part of the fixture, so each test begins with its own TestData and sees no rows or messages
    // of another test.
    TestData t;
};

TEST_F(StoredHolidays, GeneratingWritesTheTableOfTheYearAndCommits)
{
    const struct { int year; int state; } cases[] = {{2024, kSachsen}, {2025, kBerlin}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.year);
        generate(c.year, c.state);
        // Whatever had not been committed is gone after this. The rows compared next are thus the
        // ones the generation itself made permanent.
        t.data->RollbackWork();
        expectStoredAsGenerated(c.year, c.state);
    }
    EXPECT_TRUE(t.msgs.entries().isEmpty());
}

void StoredHolidays::expectStoredAsGenerated(int year, int state)
{
    const QList<THolidayEntry> table = GenerateHolidayTable(year, state);
    // Sorting by FID returns the rows in the order they were given their numbers, which has to be
    // the order of the table. The equal count makes it possible to step through both side by side
    // without running past the last row.
    ASSERT_EQ(sql().IBSelect(QStringLiteral("SELECT * FROM FEIERTAG WHERE JAHR = ? ORDER BY FID"), {year}),
              table.size());
    TQuery& q = sql().Query();
    QSet<int> ids;
    for (const THolidayEntry& e : table) {
        EXPECT_EQ(q.FieldByName(QStringLiteral("BEZ")).toString(), e.Name);
        EXPECT_EQ(q.FieldByName(QStringLiteral("DATUM")).toString(), text(e.Date)) << e.Name.toStdString();
        // The date is stored twice, as text in DATUM and as a real date in SORTDATE. Both are
        // checked, since text in the form dd.MM.yyyy does not sort by time and the two must not
        // drift apart.
        EXPECT_EQ(q.FieldByName(QStringLiteral("SORTDATE")).toDate(), e.Date) << e.Name.toStdString();
        EXPECT_EQ(q.FieldByName(QStringLiteral("AKTIV")).toInt(), e.Active ? 1 : 0) << e.Name.toStdString();
        EXPECT_EQ(q.FieldByName(QStringLiteral("ART")).toInt(), kArtGesetzlich);
        // Compared as a QVariant and not through toInt(), because a null column would also turn
        // into 0 there. The flags must really be stored as 0.
        for (const char* flag : {"URLAUB", "KURZARB", "UNBEZ"})
            EXPECT_EQ(q.FieldByName(QString::fromLatin1(flag)), QVariant(0)) << flag;
        ids.insert(q.FieldByName(QStringLiteral("FID")).toInt());
        q.Next();
    }
    // As many different numbers as rows means that no FID was given twice. 0 must not occur,
    // because InsertClosingDay uses it to say that nothing was stored.
    EXPECT_EQ(ids.size(), table.size());
    EXPECT_FALSE(ids.contains(0));
}

TEST_F(StoredHolidays, SchleswigHolsteinStoresAllerheiligenInactive)
{
    generate(2024, kSchleswigHolstein);
    const TRecord r = row(2024, QStringLiteral("Allerheiligen"));
    // Checked before AKTIV for a reason: a missing row would also read as 0 there, but it could
    // not supply this date.
    EXPECT_EQ(r.value(QStringLiteral("DATUM")).toString(), QStringLiteral("01.11.2024"));
    EXPECT_EQ(r.value(QStringLiteral("AKTIV")).toInt(), 0);
}

TEST_F(StoredHolidays, RegeneratingReplacesTheStatutoryRowsOfThatYearOnly)
{
    // The rows that must survive are made first: the whole of 2025 and one closing day in each
    // year. Only then is 2024 generated, twice and for different states.
    generate(2025, kSachsen);
    const int ownDay = closingDay(QStringLiteral("Betriebsausflug"), {2024, 6, 14}, true);
    const int nextYearsDay = closingDay(QStringLiteral("Inventur"), {2025, 1, 2}, true);
    ASSERT_NE(ownDay, 0);
    ASSERT_NE(nextYearsDay, 0);

    generate(2024, kSachsen);
    generate(2024, kSchleswigHolstein);

    // Two runs for 2024 leave the rows of one table, not of two.
    EXPECT_EQ(rows(2024, kArtGesetzlich), HolidayTableSize(2024));
    EXPECT_EQ(rows(2024, kArtSchliesstag), 1);
    EXPECT_EQ(rows(2025, kArtGesetzlich), HolidayTableSize(2025));
    EXPECT_EQ(rows(2025, kArtSchliesstag), 1);
    // The same FID as before shows that the closing day was left in place and not deleted and
    // written anew.
    EXPECT_EQ(row(2024, QStringLiteral("Betriebsausflug")).value(QStringLiteral("FID")).toInt(), ownDay);
    // The second run's state is the one stored.
    EXPECT_EQ(row(2024, QStringLiteral("Buß- und Bettag")).value(QStringLiteral("AKTIV")).toInt(), 0);
    EXPECT_EQ(row(2025, QStringLiteral("Buß- und Bettag")).value(QStringLiteral("AKTIV")).toInt(), 1);
}

TEST_F(StoredHolidays, CountingSeesOnlyGeneratedRows)
{
    // A closing day is stored first, so the 0 below shows that it does not count as a generated
    // row. Otherwise a year with nothing but a company holiday would look complete.
    closingDay(QStringLiteral("Betriebsurlaub"), {2026, 8, 3}, true);
    EXPECT_EQ(CountGeneratedRows(*t.data, 2026), 0);
    generate(2026, kNoFederalState);
    EXPECT_EQ(CountGeneratedRows(*t.data, 2026), HolidayTableSize(2026));
    EXPECT_EQ(CountGeneratedRows(*t.data, 2027), 0);
}

TEST_F(StoredHolidays, GeneratingOutOfRangeLeavesTheTableAlone)
{
    generate(2024, kSachsen);
    // One below the first index and one above the last.
    for (int state : {-1, kFederalStateCount})
        EXPECT_FALSE(GenerateHolidayYear(*t.data, 2024, state)) << state;
    EXPECT_FALSE(GenerateHolidayYear(*t.data, 1582, kSachsen));
    // The refusal has to come before the old rows are removed. The full count and the active Buß-
    // und Bettag show that the table of Sachsen from the first call is still there.
    EXPECT_EQ(rows(2024, kArtGesetzlich), HolidayTableSize(2024));
    EXPECT_EQ(row(2024, QStringLiteral("Buß- und Bettag")).value(QStringLiteral("AKTIV")).toInt(), 1);
}

TEST_F(StoredHolidays, ClosingDaysKeepTheirValues)
{
    // The apostrophe in the second name would end a text literal if the name were put into the SQL
    // statement itself, and the third has an umlaut. The flags differ from case to case, so two
    // exchanged columns would be noticed.
    const struct { QString name; QDate date; bool active, vacation, shortTime, unpaid; } cases[] = {
        {QStringLiteral("Betriebsausflug"), {2024, 12, 31}, true, false, false, false},
        {QStringLiteral("Inventur bei O'Neil"), {2025, 1, 2}, false, true, true, true},
        {QStringLiteral("Brückentag"), {2025, 5, 2}, true, true, false, true},
    };
    for (const auto& c : cases) {
        const int fid = InsertClosingDay(*t.data, c.name, c.date, c.active, c.vacation, c.shortTime, c.unpaid);
        ASSERT_GT(fid, 0) << c.name.toStdString();
        t.data->RollbackWork();   // stored for good
        // InsertClosingDay is given no year, so JAHR has to come from the date. The cases of
        // 31.12.2024 and 2.1.2025 lie on both sides of the turn of the year.
        const TRecord r = row(c.date.year(), c.name);
        EXPECT_EQ(r.value(QStringLiteral("FID")).toInt(), fid);
        EXPECT_EQ(r.value(QStringLiteral("ART")).toInt(), kArtSchliesstag);
        EXPECT_EQ(r.value(QStringLiteral("DATUM")).toString(), text(c.date));
        EXPECT_EQ(r.value(QStringLiteral("SORTDATE")).toDate(), c.date);
        EXPECT_EQ(r.value(QStringLiteral("AKTIV")).toInt(), c.active ? 1 : 0);
        EXPECT_EQ(r.value(QStringLiteral("URLAUB")).toInt(), c.vacation ? 1 : 0);
        EXPECT_EQ(r.value(QStringLiteral("KURZARB")).toInt(), c.shortTime ? 1 : 0);
        EXPECT_EQ(r.value(QStringLiteral("UNBEZ")).toInt(), c.unpaid ? 1 : 0);
    }
    EXPECT_EQ(InsertClosingDay(*t.data, QStringLiteral("ohne Datum"), QDate(), true, false, false, false), 0);
    // Three rows for the three cases: the call without a valid date returned 0 and also left
    // nothing behind.
    EXPECT_EQ(sql().Ibcount(QStringLiteral("FEIERTAG"), QVariantList{}), 3);
    EXPECT_TRUE(t.msgs.entries().isEmpty());
}

TEST_F(StoredHolidays, OnlyClosingDaysCanBeDeleted)
{
    generate(2024, kSachsen);
    const int closing = closingDay(QStringLiteral("Betriebsausflug"), {2024, 6, 14}, true);
    // The FID is read from the table, as generating does not return one. The check that follows
    // rules out that the deletion below is merely tried with the 0 of an empty record.
    const int statutory = row(2024, QStringLiteral("Karfreitag")).value(QStringLiteral("FID")).toInt();
    ASSERT_NE(statutory, 0);

    // The kind of the row decides, not the caller: a statutory holiday is refused with a result of
    // its own, which lets the caller tell this from a successful deletion.
    EXPECT_EQ(DeleteClosingDay(*t.data, statutory), TDeleteResult::StatutoryHoliday);
    EXPECT_EQ(DeleteClosingDay(*t.data, closing), TDeleteResult::Deleted);
    // Brings the closing day back if its deletion was not committed; the count of 0 below would
    // then fail.
    t.data->RollbackWork();

    EXPECT_EQ(rows(2024, kArtGesetzlich), HolidayTableSize(2024));
    EXPECT_EQ(rows(2024, kArtSchliesstag), 0);
    EXPECT_TRUE(t.msgs.entries().isEmpty());
}

// ---------------------------------------------------------------------------------------
// The lookup of the evaluation

TEST_F(StoredHolidays, LookupFindsActiveRowsOnly)
{
    generate(2024, kSachsen);
    // Inserted directly and not through closingDay(), because this day needs the vacation flag
    // that is checked at the end.
    InsertClosingDay(*t.data, QStringLiteral("Heiligabend"), {2024, 12, 24}, true, true, false, false);
    closingDay(QStringLiteral("Zwischen den Jahren"), {2024, 12, 27}, false);
    EXPECT_EQ(rows(2024, kArtSchliesstag), 2);   // the inactive day is listed

    TFeiertag holidays(sql());
    // -1 stands for no year loaded. Constructing the object does not read any holidays yet.
    EXPECT_EQ(holidays.LoadedYear(), -1);
    // The date only selects the year: a day in July makes the holidays of the whole of 2024
    // available, those before it included.
    holidays.LoadForDate({2024, 7, 1});
    EXPECT_EQ(holidays.LoadedYear(), 2024);

    const struct { QDate date; bool holiday; } cases[] = {
        {{2024, 3, 29}, true},    // Karfreitag
        {{2024, 11, 20}, true},   // Buß- und Bettag in Sachsen
        {{2024, 12, 24}, true},   // active closing day
        {{2024, 12, 27}, false},  // inactive closing day
        {{2024, 1, 6}, false},    // statutory, inactive in Sachsen
        {{2024, 4, 2}, false},    // an ordinary day
        {{2025, 1, 1}, false},    // a year not loaded
        {QDate(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(holidays.IsHoliday(c.date), c.holiday) << text(c.date).toStdString();
    // For a value with a time only its date matters: the last second of Karfreitag still belongs
    // to the holiday, the midnight after it does not. An unset value is no holiday either.
    EXPECT_TRUE(holidays.IsHoliday(tv::fromDateAndTime({2024, 3, 29}, {23, 59, 59})));
    EXPECT_FALSE(holidays.IsHoliday(tv::fromDateAndTime({2024, 3, 30}, {0, 0})));
    EXPECT_FALSE(holidays.IsHoliday(tv::kUnset));

    const QList<TFeiertagDat>& loaded = holidays.Holidays();
    // Sixteen of the 21 statutory rows are active in Sachsen, and Heiligabend makes seventeen. The
    // inactive closing day is not loaded at all, so it is missing from the list and not just
    // marked.
    EXPECT_EQ(loaded.size(), 17);
    const auto christmasEve = std::find_if(loaded.cbegin(), loaded.cend(),
                                           [](const TFeiertagDat& h) { return h.Datum == QDate(2024, 12, 24); });
    // Without this stop a missing entry would be dereferenced in the lines below.
    ASSERT_NE(christmasEve, loaded.cend());
    // The flags of a closing day reach the evaluation unchanged; only vacation was set when the
    // day was stored.
    EXPECT_TRUE(christmasEve->Urlaub);
    EXPECT_FALSE(christmasEve->Kurzarb);
    EXPECT_FALSE(christmasEve->Unbez);
    EXPECT_TRUE(t.msgs.entries().isEmpty());
}

TEST_F(StoredHolidays, LookupSeesTheHolidaysOfLaterLawInTheGeneratedState)
{
    // Pairs with opposite results: the same date for two states, or the same state in two years. A
    // lookup that ignored the state or the year would fail one half of a pair.
    const struct { int year; int state; QDate date; bool holiday; } cases[] = {
        {2026, kBerlin, {2026, 3, 8}, true},   // Internationaler Frauentag
        {2026, kBerlin, {2026, 9, 20}, false},
        {2026, kThueringen, {2026, 9, 20}, true},   // Weltkindertag
        {2026, kThueringen, {2026, 3, 8}, false},
        {2022, kMecklenburgVorpommern, {2022, 3, 8}, false},
        {2023, kMecklenburgVorpommern, {2023, 3, 8}, true},
        {2025, kBerlin, {2025, 5, 8}, true},   // Tag der Befreiung
        {2025, kSachsen, {2025, 5, 8}, false},
    };
    for (const auto& c : cases) {
        generate(c.year, c.state);
        // A new object for each case. One object keeps the holidays it has loaded, so days of the
        // state generated before could still be found.
        TFeiertag holidays(sql());
        holidays.LoadYear(c.year);
        EXPECT_EQ(holidays.IsHoliday(c.date), c.holiday) << text(c.date).toStdString() << " " << c.state;
    }
    EXPECT_TRUE(t.msgs.entries().isEmpty());
}

TEST_F(StoredHolidays, HolidaysOfEveryLoadedYearStayOnce)
{
    generate(2024, kSachsen);
    generate(2025, kSachsen);
    TFeiertag holidays(sql());
    // Both years are asked for twice and in turn. Loading one must neither drop the other nor add
    // its days again.
    for (int year : {2024, 2025, 2024, 2025})
        holidays.LoadYear(year);
    // Tells the year requested last, not the only one available: the Easter Monday of 2024 is
    // still found below.
    EXPECT_EQ(holidays.LoadedYear(), 2025);
    EXPECT_TRUE(holidays.IsHoliday(QDate(2024, 4, 1)));    // Ostermontag 2024
    EXPECT_TRUE(holidays.IsHoliday(QDate(2025, 4, 21)));   // Ostermontag 2025
    // Sixteen active holidays in each year. 2025 has one row more than 2024, the Tag der
    // Befreiung, but it is inactive in Sachsen. Days added twice would give a larger number.
    EXPECT_EQ(holidays.Holidays().size(), 2 * 16);
}

TEST_F(StoredHolidays, AYearWithoutActiveRowsIsReportedOnce)
{
    generate(2024, kSachsen);
    generate(2030, kSachsen);
    // The rows of 2030 stay, but none is active. So the message concerns a year without anything
    // to load, whether or not its rows exist.
    sql().IBUpdate(QStringLiteral("FEIERTAG"), {QStringLiteral("AKTIV"), 0}, {QStringLiteral("JAHR="), 2030});
    ASSERT_TRUE(sql().LastOk());

    // 2030 is requested three times, once through a date, with 2024 loaded in between. The single
    // message expected below means that the object remembers a reported year even after loading
    // another.
    TFeiertag holidays(sql());
    holidays.LoadYear(2030);
    holidays.LoadForDate({2030, 5, 1});
    holidays.LoadYear(2024);
    holidays.LoadYear(2030);

    ASSERT_EQ(t.msgs.entries().size(), 1);
    EXPECT_EQ(t.msgs.entries()[0].kind, MsgKind::Error);
    EXPECT_EQ(t.msgs.entries()[0].text,
              QStringLiteral("Die Feiertage des Jahres 2030\r\nkönnen nicht geladen werden.\r\n"
                             "Bitte initialisieren Sie erst die Feiertage für dieses Jahr."));
    // After the message the lookup goes on and treats the days of that year as ordinary ones. The
    // other year is not affected.
    EXPECT_FALSE(holidays.IsHoliday(QDate(2030, 1, 1)));
    EXPECT_TRUE(holidays.IsHoliday(QDate(2024, 1, 1)));
}

// ---------------------------------------------------------------------------------------
// A year without statutory holidays met by the lookup of an evaluation

TEST_F(StoredHolidays, AMissingYearIsGeneratedForTheStoredStateOrNamedAsMissing)
{
    // The field generated decides about everything checked later: the stored rows, the answers of
    // the lookup and the kind of message. closingDay only adds a row that must survive and be
    // found either way.
    struct Case
    {
        const char* name;
        bool basisRow;
        QVariant state;            // BASIS.BUNDESLAND
        bool closingDay;           // a closing day of the year is there before
        bool generated;
    };
    // The cases without generation differ in how the state is missing: no row, the empty entry, a
    // null and an index beyond the list. A null must not be read as 0, since that is the index of
    // Baden-Württemberg and would quietly create the wrong holidays.
    const Case cases[] = {
        {"Sachsen stored", true, kSachsen, false, true},
        {"a closing day alone does not make the year", true, kSachsen, true, true},
        {"no BASIS row", false, {}, false, false},
        {"the empty state entry", true, kNoFederalState, false, false},
        {"no state stored", true, QVariant(), true, false},
        {"an index that names no state", true, 99, false, false},
    };
    const QDate newYear(2027, 1, 1);
    const QDate bussUndBettag(2027, 11, 17);   // active in Sachsen only
    const QDate inventur(2027, 12, 30);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one database, so the rows of the case before are removed first.
        // Otherwise the year generated for the first case would already be there for the second.
        sql().IBDelete(QStringLiteral("FEIERTAG"), {QStringLiteral("JAHR="), 2027});
        sql().IBDelete(QStringLiteral("BASIS"), {QStringLiteral("BID="), 1});
        if (c.basisRow)
            sql().IBInsert(QStringLiteral("BASIS"), {QStringLiteral("BID"), 1, QStringLiteral("BUNDESLAND"), c.state});
        t.data->CommitWork(true);
        if (c.closingDay)
            closingDay(QStringLiteral("Inventur"), inventur, true);
        // Cleared after the preparation and directly before the lookup, so the one message counted
        // below can only come from the lookup.
        t.msgs.clear();

        // Built from the whole data object and not from the SQL access alone. This is the form
        // that may generate a missing year; the other one only reads.
        TFeiertag holidays(*t.data);
        holidays.LoadYear(2027);
        // The same year a second time, now through a date. It must not produce a second message,
        // generate again or enter the year twice among the missing ones.
        holidays.LoadForDate(newYear);

        EXPECT_EQ(rows(2027, kArtGesetzlich), c.generated ? HolidayTableSize(2027) : 0);
        EXPECT_EQ(rows(2027, kArtSchliesstag), c.closingDay ? 1 : 0);
        EXPECT_EQ(holidays.IsHoliday(newYear), c.generated);
        // This day shows for which state the year was made: a table generated for any other state
        // would leave it inactive.
        EXPECT_EQ(holidays.IsHoliday(bussUndBettag), c.generated);
        // The closing day is found even where the statutory holidays could not be created, so a
        // missing state does not make the rest of the year unusable.
        EXPECT_EQ(holidays.IsHoliday(inventur), c.closingDay);
        ASSERT_EQ(t.msgs.entries().size(), 1) << t.msgs.texts().join(QLatin1Char('\n')).toStdString();
        const ScriptedMessages::Entry& said = t.msgs.entries().first();
        if (c.generated) {
            EXPECT_EQ(said.kind, MsgKind::Information);
            // The user is told which state was used, as the rows were created without asking.
            EXPECT_EQ(said.text, QStringLiteral("Die Feiertage des Jahres 2027 fehlten; sie wurden für Sachsen angelegt."));
            EXPECT_TRUE(holidays.YearsWithoutHolidays().isEmpty());
        } else {
            EXPECT_EQ(said.kind, MsgKind::Error);
            EXPECT_EQ(said.text, HolidaysWithoutStateText(2027));
            EXPECT_TRUE(said.text.startsWith(QStringLiteral("Die Feiertage des Jahres 2027 fehlen")));
            // Generated years do not appear in this list. It lets a caller see after the
            // evaluation which years were calculated without statutory holidays.
            EXPECT_EQ(holidays.YearsWithoutHolidays(), QList<int>{2027});
        }
    }
}

TEST_F(StoredHolidays, AYearWithItsStatutoryRowsIsNeverGeneratedAgain)
{
    generate(2027, kSachsen);
    sql().IBUpdate(QStringLiteral("FEIERTAG"), {QStringLiteral("AKTIV"), 0},
                   {QStringLiteral("JAHR="), 2027, QStringLiteral("BEZ="), QStringLiteral("Neujahr")});
    // The stored state is now Berlin, while the rows of 2027 were made for Sachsen. Generating
    // again would show in three places: Neujahr active once more, Frauentag active and Buß- und
    // Bettag inactive.
    sql().IBInsert(QStringLiteral("BASIS"), {QStringLiteral("BID"), 1, QStringLiteral("BUNDESLAND"), kBerlin});
    t.data->CommitWork(true);

    TFeiertag holidays(*t.data);
    holidays.LoadYear(2027);
    EXPECT_FALSE(holidays.IsHoliday(QDate(2027, 1, 1)));   // switched off by the clerk, not generated again
    EXPECT_FALSE(holidays.IsHoliday(QDate(2027, 3, 8)));   // Frauentag: Berlin's, not Sachsen's
    EXPECT_TRUE(holidays.IsHoliday(QDate(2027, 11, 17)));
    EXPECT_TRUE(t.msgs.entries().isEmpty()) << t.msgs.texts().join(QLatin1Char('\n')).toStdString();

    // The lookup that only reads never generates, whatever state is stored.
    TFeiertag reading(sql());
    // A state is stored and 2028 has no rows, so the other form of the lookup would generate here.
    // This one leaves the table empty and gives the text for holidays that are not loaded, not the
    // one for a missing state.
    reading.LoadYear(2028);
    EXPECT_EQ(rows(2028, kArtGesetzlich), 0);
    EXPECT_EQ(t.msgs.texts(), QStringList{HolidaysNotLoadedText(2028)});
}

} // namespace

namespace {

// The days off the year planners mark: the active rows of the year with their names, a
// closing day told from a statutory holiday; nothing said about a year without rows.
TEST_F(StoredHolidays, TheDaysOffOfAYearAreItsActiveRowsWithTheirNames)
{
    generate(2024, kSachsen);
    // Of the three closing days only this one may appear: the second is inactive and the third
    // belongs to 2025.
    closingDay(QStringLiteral("Betriebsruhe"), {2024, 12, 27}, true);
    closingDay(QStringLiteral("Inventur"), {2024, 12, 30}, false);
    closingDay(QStringLiteral("Betriebsausflug"), {2025, 6, 13}, true);
    const QList<TFreierTag> days = ActiveDaysOff(sql(), 2024);
    QStringList found;
    // Puts date, name and kind into one text, so that a single comparison covers all three fields
    // of a day.
    for (const TFreierTag& day : days)
        found << text(day.Datum) + QLatin1Char(' ') + day.Bez + (day.Schliesstag ? QStringLiteral(" (Schließtag)") : QString());
    // The number is taken from the generated table and not written out: sixteen active holidays
    // for Sachsen in 2024, plus the one active closing day, make seventeen.
    EXPECT_EQ(found.size(), int(std::ranges::count_if(GenerateHolidayTable(2024, kSachsen), &THolidayEntry::Active)) + 1);
    EXPECT_TRUE(found.contains(QStringLiteral("20.11.2024 Buß- und Bettag")));
    EXPECT_TRUE(found.contains(QStringLiteral("27.12.2024 Betriebsruhe (Schließtag)")));
    EXPECT_FALSE(found.contains(QStringLiteral("06.01.2024 Heilige 3 Könige")));  // inactive in Sachsen
    EXPECT_EQ(found.first(), QStringLiteral("01.01.2024 Neujahr"));
    EXPECT_TRUE(ActiveDaysOff(sql(), 2023).isEmpty());
    EXPECT_TRUE(t.msgs.entries().isEmpty()) << t.msgs.texts().join(QLatin1Char('\n')).toStdString();
}

} // namespace

// Surcharge rules and their encoding into the columns of ZUSCHLAG, both ways: the weekday
// bit set, the type letter, the kind of day, times, durations and flags; the checks of
// "&Ok"; creating, storing and deleting a rule in a real database.

#include "masterdata/zuschlagregel.h"
#include "tests/support/testdata.h"

#include <gtest/gtest.h>

using testing_support::TestData;
using namespace Qt::Literals::StringLiterals;

namespace {

using Regel = TZuschlagRegel;

// Checks how a TZuschlagRegel maps to column values, first through the plain conversions and
// CheckZuschlagRegel, then through TZuschlagRegeln on a database. Each conversion is run both ways
// over one table of cases. The store tests begin with Create, which already inserts a row and
// returns its key; Load then gives a rule to edit and Save writes it back. days() builds the
// weekday array for both halves: Qt counts Monday as 1, so index d - 1 makes Monday 0 and Sunday
// 6, unlike the bit set.
std::array<bool, 7> days(std::initializer_list<Qt::DayOfWeek> ticked)
{
    std::array<bool, 7> result{};
    for (Qt::DayOfWeek d : ticked)
        result[d - 1] = true;
    return result;
}

struct WeekdayCase
{
    // The list does not own its elements. They live as long as the cases array they are written
    // in, so a case must not be kept beyond it.
    std::initializer_list<Qt::DayOfWeek> ticked;
    int bits;
};

TEST(SurchargeEncoding, WeekdaysAreABitSetWithSundayAsBitZero)
{
    // A day's bit is its Qt number modulo 7: Monday 1, Wednesday 3 and Sunday 7 give bits 1, 3 and
    // 0, so 2 + 8 + 1 = 11. All seven make 127.
    const WeekdayCase cases[] = {
        {{}, 0},
        {{Qt::Sunday}, 1},
        {{Qt::Monday}, 2},
        {{Qt::Saturday}, 64},
        {{Qt::Monday, Qt::Wednesday, Qt::Sunday}, 11},
        {{Qt::Monday, Qt::Tuesday, Qt::Wednesday, Qt::Thursday, Qt::Friday}, 62},
        {{Qt::Monday, Qt::Tuesday, Qt::Wednesday, Qt::Thursday, Qt::Friday, Qt::Saturday, Qt::Sunday}, 127},
    };
    for (const WeekdayCase& c : cases) {
        SCOPED_TRACE(c.bits);
        EXPECT_EQ(WeekdayBits(days(c.ticked)), c.bits);
        EXPECT_EQ(WeekdaysOfBits(c.bits), days(c.ticked));
    }
}

TEST(SurchargeEncoding, TypeLetterCombinesWhatTheRuleDependsOnAndItsPeriod)
{
    // Working time appears with the day as its only period, so the letter A fixes both fields; for
    // overtime the letter tells the period: M, W or N.
    const struct { Regel::Basis basis; Regel::Zeitraum period; char letter; } cases[] = {
        {Regel::Basis::Arbeitszeit, Regel::Zeitraum::Tag, 'A'},
        {Regel::Basis::Mehrarbeitszeit, Regel::Zeitraum::Tag, 'M'},
        {Regel::Basis::Mehrarbeitszeit, Regel::Zeitraum::Woche, 'W'},
        {Regel::Basis::Mehrarbeitszeit, Regel::Zeitraum::Monat, 'N'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.letter);
        Regel r;
        r.basis = c.basis;
        r.zeitraum = c.period;
        EXPECT_EQ(r.typ(), QLatin1Char(c.letter));
        Regel back;
        back.setTyp(QLatin1Char(c.letter));
        EXPECT_EQ(back.basis, c.basis);
        EXPECT_EQ(back.zeitraum, c.period);
    }
}

TEST(SurchargeEncoding, WorkingDayIsOneDayOffTwoAndNeitherIsEmpty)
{
    const struct { Regel::Tagesart art; QVariant value; } cases[] = {
        {Regel::Tagesart::Arbeitstag, 1},
        {Regel::Tagesart::ArbeitsfreierTag, 2},
        {Regel::Tagesart::Jeder, QVariant()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        EXPECT_EQ(WorkingDayValue(c.art), c.value);
        EXPECT_EQ(WorkingDayOfValue(c.value), c.art);
    }
    // 0 is read like an empty column but never comes back as 0: the conversion of Jeder gives
    // null.
    EXPECT_EQ(WorkingDayOfValue(0), Regel::Tagesart::Jeder);
}

// ---------------------------------------------------------------------------------------

struct CheckCase
{
    const char* name;
    QString ruleName;
    double percent;
    std::optional<int> from, to;
    TZuschlagPruefung::Field refused;
};

TEST(SurchargeChecks, RefuseANameNeuANonPositivePercentageAndAReversedDuration)
{
    // The bounds are checked although no case sets dauerAktiv. An open begin is accepted with an
    // end of 8, and both may be open, but a begin of 8 without an end is refused. The name is
    // compared without regard to case or surrounding blanks, so " Neu " counts as neu.
    const CheckCase cases[] = {
        {"good", u"Nacht"_s, 25, {}, {}, TZuschlagPruefung::Field::None},
        {"neu", u"neu"_s, 25, {}, {}, TZuschlagPruefung::Field::Name},
        {"NEU", u"NEU"_s, 25, {}, {}, TZuschlagPruefung::Field::Name},
        {"Neu with blanks", u" Neu "_s, 25, {}, {}, TZuschlagPruefung::Field::Name},
        {"blank", u"  "_s, 25, {}, {}, TZuschlagPruefung::Field::Name},
        {"zero percent", u"Nacht"_s, 0, {}, {}, TZuschlagPruefung::Field::Prozent},
        {"negative percent", u"Nacht"_s, -5, {}, {}, TZuschlagPruefung::Field::Prozent},
        {"8 to 6", u"Nacht"_s, 25, 8, 6, TZuschlagPruefung::Field::DauerBis},
        {"8 to empty", u"Nacht"_s, 25, 8, {}, TZuschlagPruefung::Field::DauerBis},
        {"6 to 8", u"Nacht"_s, 25, 6, 8, TZuschlagPruefung::Field::None},
        {"empty to 8", u"Nacht"_s, 25, {}, 8, TZuschlagPruefung::Field::None},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        Regel r;
        r.name = c.ruleName;
        r.prozent = c.percent;
        r.dauerVon = c.from;
        r.dauerBis = c.to;
        const TZuschlagPruefung check = CheckZuschlagRegel(r);
        EXPECT_EQ(check.field, c.refused);
        EXPECT_EQ(check.message.isEmpty(), c.refused == TZuschlagPruefung::Field::None);
    }
    Regel reversed;
    reversed.name = u"Nacht"_s;
    reversed.prozent = 25;
    reversed.dauerVon = 8;
    reversed.dauerBis = 6;
    EXPECT_EQ(CheckZuschlagRegel(reversed).message,
              u"ACHTUNG !\rFür die Arbeitsdauer wurden keine richtigen Werte eingegeben !"_s);
    Regel unnamed;
    unnamed.name = u"neu"_s;
    EXPECT_TRUE(CheckZuschlagRegel(unnamed).warning);
}

// ---------------------------------------------------------------------------------------

class SurchargeStore : public ::testing::Test
{
protected:
    // A column name cannot be bound as a parameter, so it is put into the text while the key is
    // bound. With no such row the list is empty, and a comparison with one value fails.
    QVariantList column(const char* name, int key)
    {
        return t.rows(u"SELECT %1 FROM ZUSCHLAG WHERE ZUS_ID = ?"_s.arg(QString::fromLatin1(name)), {key}).value(0);
    }
    int count() { return t.rows(u"SELECT COUNT(*) FROM ZUSCHLAG"_s).value(0).value(0).toInt(); }

    TestData t;
    // Must stay below t: members are built in the order they are declared, and rules takes
    // *t.data.
    TZuschlagRegeln rules{*t.data};
};

TEST_F(SurchargeStore, ANewRuleIsStoredAtOnceAsTheDialogStartsIt)
{
    const int key = rules.Create();
    ASSERT_GT(key, 0);
    const auto row = t.rows(u"SELECT ZUS_NAME, ZUS_TYP, ZUS_ART, KTO_NR, ZUS_PROZ, ZUS_FTAG, ZUS_FIXDATJHR, ZUS_FLAGBEGEND, "
                            "ZUS_FLAGDAUER, ZUS_FLAGVOR, ZUS_FLAGNACH, ZUS_FLAGARBVOR, ZUS_FLAGAREVOR, ZUS_FLAGFIXDAT "
                            "FROM ZUSCHLAG WHERE ZUS_ID = ?"_s,
                            {key})
                         .value(0);
    // The row starts as neu with 0 percent, two values that CheckZuschlagRegel refuses, so a rule
    // left as created cannot pass the check.
    EXPECT_EQ(row, (QVariantList{u"neu"_s, u"A"_s, 1, 0, 0.0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(rules.Delete(key));
    EXPECT_EQ(count(), 0);
}

// Every column the dialog edits comes back as it was stored, and every one of them can be
// taken back again.
TEST_F(SurchargeStore, EveryEditedColumnRoundTripsAndCanBeEmptiedAgain)
{
    const int key = rules.Create();
    Regel full = *rules.Load(key);
    full.name = u"Nachtarbeit"_s;
    full.setTyp(QLatin1Char('M'));
    full.dauerAktiv = true;
    full.dauerVon = 2;
    full.dauerBis = 4;
    full.zeitfensterAktiv = true;
    full.zeitVon = QTime(22, 0);
    full.zeitBis = QTime(6, 0);
    full.beginnAktiv = true;
    full.beginnNach = true;
    full.beginnZeit = QTime(20, 30);
    full.endeAktiv = true;
    full.endeNach = false;
    full.endeZeit = QTime(7, 15);
    full.tagesart = Regel::Tagesart::ArbeitsfreierTag;
    full.wochentage = days({Qt::Monday, Qt::Wednesday, Qt::Sunday});
    full.feiertag = true;
    full.feiertagId = 4711;
    full.festerTag = true;
    full.festesDatum = QDate(2024, 12, 24);
    full.jaehrlich = true;
    full.immer = false;
    full.konto = 3;
    full.prozent = 27.5;
    ASSERT_TRUE(rules.Save(full));
    EXPECT_EQ(*rules.Load(key), full);
    // Equality after Load would also hold if both directions shared the same mistake, so the raw
    // columns are compared too: 11 is Monday, Wednesday and Sunday, 2 a day off.
    EXPECT_EQ(column("ZUS_WOTAG", key), QVariantList{11});
    EXPECT_EQ(column("ZUS_ARBTAG", key), QVariantList{2});
    EXPECT_EQ(column("ZUS_TYP", key), QVariantList{u"M"_s});

    // Starting from the full rule makes Save overwrite filled columns; if it skipped empty values,
    // the old ones would stay and the comparison would fail. Empty must arrive as null, also in
    // GFTAG_NR once feiertagId is 0.
    Regel empty = full;
    empty.setTyp(QLatin1Char('A'));
    empty.dauerAktiv = empty.zeitfensterAktiv = empty.beginnAktiv = empty.endeAktiv = false;
    empty.dauerVon = empty.dauerBis = std::nullopt;
    empty.zeitVon = empty.zeitBis = empty.beginnZeit = empty.endeZeit = QTime();
    empty.tagesart = Regel::Tagesart::Jeder;
    empty.wochentage = {};
    empty.feiertag = false;
    empty.feiertagId = 0;
    empty.festerTag = empty.jaehrlich = false;
    empty.festesDatum = QDate();
    ASSERT_TRUE(rules.Save(empty));
    EXPECT_EQ(*rules.Load(key), empty);
    EXPECT_EQ(column("ZUS_ARBTAG", key), QVariantList{QVariant()});
    EXPECT_EQ(t.rows(u"SELECT ZUS_DAUERBEG, ZUS_ARZBEG, GFTAG_NR, ZUS_FIXDAT FROM ZUSCHLAG WHERE ZUS_ID = ?"_s, {key}).value(0),
              (QVariantList{QVariant(), QVariant(), QVariant(), QVariant()}));
}

TEST_F(SurchargeStore, ARuleDeletedMeanwhileIsNotSavedAsIfItWere)
{
    const int key = rules.Create();
    Regel r = *rules.Load(key);
    t.exec(u"DELETE FROM ZUSCHLAG"_s);
    // These values pass CheckZuschlagRegel, so the refusal comes from the missing row. An UPDATE
    // that matches no row is no SQL error; Save has to notice it itself, report it once and not
    // insert the rule again.
    r.name = u"Sonntag"_s;
    r.prozent = 50;
    t.msgs.clear();
    EXPECT_FALSE(rules.Save(r));
    EXPECT_EQ(count(), 0);
    ASSERT_EQ(t.msgs.errors().size(), 1);
    EXPECT_TRUE(t.msgs.errors().first().contains(u"nicht mehr vorhanden"_s));
}

} // namespace

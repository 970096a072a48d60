// A wage type as its dialog edits it: the numbering of a new one, the checks of "Übernehmen",
// its badges, and abandoning a new wage type, which leaves nothing behind.

#include "masterdata/lohnartdaten.h"
#include "tests/support/testdata.h"

#include <gtest/gtest.h>

using testing_support::TestData;
using namespace Qt::Literals::StringLiterals;

namespace {

using Field = TLohnartDaten::Field;

// Takes TLohnartDaten through creating, checking, saving and cancelling a wage type, and through
// adding and sorting the badges that hang on it. Each test starts from one stored wage type, which
// supplies the highest number for a new one and the conflicts for the checks. Create or Load comes
// first, since the other calls work on the current wage type. Badges are edited in the row model
// from badges() and reach LA_AUSWEIS with post(), where SQL queries look for them.
class WageType : public ::testing::Test
{
protected:
    void SetUp() override
    {
        t.exec(u"SET GENERATOR GEN_AUTOLINK TO 5000"_s);
        // Number 10 and the name "Normal" are what later cases collide with, and 10 is the highest
        // number, so a new wage type becomes 11.
        t.insert(u"LOHNARTEN"_s, {u"LA_ID"_s, 1, u"LA_NR"_s, 10, u"LA_NAME"_s, u"Normal"_s});
    }
    // The table name is spliced into the text because an SQL parameter cannot stand for a table.
    // Pass only fixed names.
    int count(const char* table) { return t.rows(u"SELECT COUNT(*) FROM %1"_s.arg(QString::fromLatin1(table))).value(0).value(0).toInt(); }

    TestData t;
};

TEST_F(WageType, ANewOneFollowsTheHighestNumberAndIsStoredAtOnce)
{
    TLohnartDaten created(*t.data);
    const int key = created.Create();
    ASSERT_GT(key, 0);
    EXPECT_EQ(created.values().number, u"11"_s);
    EXPECT_EQ(created.values().name, u"Lohnart 11"_s);
    // Queried before any Save: the row with its suggested number and name must already be there.
    EXPECT_EQ(t.rows(u"SELECT LA_NR, LA_NAME, LA_TERM FROM LOHNARTEN WHERE LA_ID = ?"_s, {key}),
              (QList<QVariantList>{{11, u"Lohnart 11"_s, 0}}));
}

TEST_F(WageType, ChecksRefuseInTheirOrder)
{
    TLohnartDaten edited(*t.data);
    ASSERT_GT(edited.Create(), 0);
    // The values are number, name, terminal flag and export number. "taken number" comes with an
    // empty name and still has to report Number, so the number is checked before the name. The
    // export number may be empty, but "1,5" is refused as not whole.
    const struct { const char* name; TLohnartDaten::Values values; Field field; QString message; } cases[] = {
        {"empty number", {u""_s, u"x"_s, false, {}}, Field::Number, u"Lohnart muss einen positiven Wert haben!"_s},
        {"negative", {u"-3"_s, u"x"_s, false, {}}, Field::Number, u"Lohnart muss einen positiven Wert haben!"_s},
        {"taken number", {u"10"_s, u""_s, false, {}}, Field::Number, u"Lohnart mit gleicher Nummer existiert schon."_s},
        {"empty name", {u"12"_s, u" "_s, false, {}}, Field::Name, u"Bezeichnung muss erfasst sein."_s},
        {"taken name", {u"12"_s, u"Normal"_s, false, {}}, Field::Name, u"Lohnart mit gleicher Bezeichnung existiert schon."_s},
        {"bad export number", {u"12"_s, u"Akkord"_s, false, u"1,5"_s}, Field::ExportNumber,
         u"Die Nummer Export muss eine ganze Zahl sein."_s},
        {"good", {u"12"_s, u"Akkord"_s, true, u"4711"_s}, Field::None, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString message;
        EXPECT_EQ(edited.Check(c.values, &message), c.field);
        EXPECT_EQ(message, c.message);
    }
}

TEST_F(WageType, SavingItsOwnNameAgainIsAcceptedAndStoresEveryValue)
{
    TLohnartDaten edited(*t.data);
    ASSERT_TRUE(edited.Load(1));
    // Number and name equal those already stored under this key, so the search for duplicates has
    // to leave out the wage type's own row.
    ASSERT_TRUE(edited.Save({u"10"_s, u"Normal"_s, true, u"4711"_s}));
    EXPECT_EQ(t.rows(u"SELECT LA_NR, LA_NAME, LA_TERM, LA_EXPORTNR FROM LOHNARTEN WHERE LA_ID = 1"_s),
              (QList<QVariantList>{{10, u"Normal"_s, 1, 4711}}));
    // Clearing the text must turn the stored 4711 into NULL, not into 0 or leave the old number
    // behind.
    ASSERT_TRUE(edited.Save({u"10"_s, u"Normal"_s, false, u""_s}));
    EXPECT_TRUE(t.rows(u"SELECT LA_EXPORTNR FROM LOHNARTEN WHERE LA_ID = 1"_s).value(0).value(0).isNull());
}

TEST_F(WageType, BadgesStartTodayAtEveryTerminalGroupAndAReversedValidityIsRefused)
{
    TLohnartDaten edited(*t.data);
    ASSERT_TRUE(edited.Load(1));
    const QDate today(2026, 5, 4);
    const int row = edited.AddBadge(today);
    ASSERT_GE(row, 0);
    // Only the number is typed here; the wage type key, the begin and the four terminal flags
    // expected below must come from AddBadge.
    edited.badges().setValue(row, u"LAAW_NR"_s, u"A-1"_s);
    ASSERT_TRUE(edited.badges().post());
    EXPECT_EQ(t.rows(u"SELECT LAAW_LAID, LAAW_NR, LAAW_BEGIN, LAAW_TERM1, LAAW_TERM2, LAAW_TERM3, LAAW_TERM4 FROM LA_AUSWEIS"_s),
              (QList<QVariantList>{{1, u"A-1"_s, today, u"1"_s, u"1"_s, u"1"_s, u"1"_s}}));

    // The end becomes 3 May 2026, one day before the begin of 4 May, the smallest reversed span.
    edited.badges().setValue(row, u"LAAW_ENDE"_s, today.addDays(-1));
    // Emptied so that the count below covers the refused post alone.
    t.msgs.clear();
    EXPECT_FALSE(edited.badges().post());
    ASSERT_EQ(t.msgs.entries().size(), 1);
    EXPECT_TRUE(t.msgs.entries().first().text.startsWith(u"Der Ausweis ist nur bis zum 03.05.2026 gültig"_s));
}

TEST_F(WageType, BadgesSortByNumberBeginOrEnd)
{
    // Chosen so that each sort gives another order: by number A, B, C; by begin C (2023), B
    // (2024), A (2025); by end B (December 2024), C (June 2025), A (December 2025). The insertion
    // order B, A, C matches none of them, so an unsorted list cannot pass.
    const QList<QVariantList> badges{{u"B"_s, QDate(2024, 1, 1), QDate(2024, 12, 31)},
                                     {u"A"_s, QDate(2025, 1, 1), QDate(2025, 12, 31)},
                                     {u"C"_s, QDate(2023, 1, 1), QDate(2025, 6, 30)}};
    int key = 70;
    for (const QVariantList& b : badges)
        t.insert(u"LA_AUSWEIS"_s, {u"LAAW_ID"_s, key++, u"LAAW_LAID"_s, 1, u"LAAW_NR"_s, b[0], u"LAAW_BEGIN"_s, b[1],
                                   u"LAAW_ENDE"_s, b[2]});
    TLohnartDaten edited(*t.data);
    ASSERT_TRUE(edited.Load(1));
    // Reads the model afresh at each call, so the same lambda shows the row order before and after
    // a sort.
    auto order = [&] {
        QString numbers;
        for (int r = 0; r < edited.badges().rowCount(); ++r)
            numbers += edited.badges().value(r, u"LAAW_NR"_s).toString();
        return numbers;
    };
    // Load alone already sorts by number.
    EXPECT_EQ(order(), u"ABC"_s);
    ASSERT_TRUE(edited.SortBadges(TLohnartDaten::BadgeOrder::Begin));
    EXPECT_EQ(order(), u"CBA"_s);
    ASSERT_TRUE(edited.SortBadges(TLohnartDaten::BadgeOrder::End));
    EXPECT_EQ(order(), u"BCA"_s);
}

TEST_F(WageType, CancellingANewOneRemovesItWithItsBadgesAnExistingOneStays)
{
    TLohnartDaten created(*t.data);
    ASSERT_GT(created.Create(), 0);
    const int row = created.AddBadge();
    created.badges().setValue(row, u"LAAW_NR"_s, u"X"_s);
    ASSERT_TRUE(created.badges().post());
    created.Cancel();
    // The one left is the wage type from SetUp.
    EXPECT_EQ(count("LOHNARTEN"), 1);
    EXPECT_EQ(count("LA_AUSWEIS"), 0);

    TLohnartDaten existing(*t.data);
    ASSERT_TRUE(existing.Load(1));
    // Cancel may delete only what Create made; a wage type opened with Load has to survive it.
    existing.Cancel();
    EXPECT_EQ(count("LOHNARTEN"), 1);
}

} // namespace

// Time account numbers: 0 means "no account" wherever an account is named, so a new account
// gets the next free number, and 0, a negative or a taken number is refused.

#include "masterdata/zeitkonten.h"
#include "tests/support/testdata.h"

#include <gtest/gtest.h>

using testing_support::TestData;
using namespace Qt::Literals::StringLiterals;

namespace {

// Checks NextAccountNumber and AccountNumberRefusal against rows that each test inserts into a
// TestData of its own. The next number is one above the highest KNTO_NR: with 4 and 2 stored, in
// that order, the answer is 5, neither the gap at 3 nor one more than the row added last.
TEST(TimeAccounts, ANewAccountGetsTheHighestNumberPlusOne)
{
    TestData t;
    EXPECT_EQ(NextAccountNumber(*t.data), 1);
    t.insert(u"ZEITKONTEN"_s, {u"KNTO_ID"_s, 1, u"KNTO_NR"_s, 4, u"KNTO_NAME"_s, u"Gleitzeit"_s});
    t.insert(u"ZEITKONTEN"_s, {u"KNTO_ID"_s, 2, u"KNTO_NR"_s, 2, u"KNTO_NAME"_s, u"Urlaub"_s});
    EXPECT_EQ(NextAccountNumber(*t.data), 5);
}

TEST(TimeAccounts, ZeroNegativeEmptyAndTakenNumbersAreRefused)
{
    TestData t;
    t.insert(u"ZEITKONTEN"_s, {u"KNTO_ID"_s, 1, u"KNTO_NR"_s, 4, u"KNTO_NAME"_s, u"Gleitzeit"_s});
    // The key is the KNTO_ID of the row being edited; a null one stands for an account not stored
    // yet. It decides the cases with number 4, which row 1 holds: key 1 passes, while key 2 or no
    // key is refused.
    const struct { const char* name; QVariant number; QVariant key; bool refused; } cases[] = {
        {"zero", 0, QVariant(), true},
        {"negative", -1, QVariant(), true},
        {"empty", QVariant(), QVariant(), true},
        {"taken by another", 4, QVariant(), true},
        {"taken by another, row stored", 4, 2, true},
        {"its own number", 4, 1, false},
        {"free", 5, QVariant(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString refusal = AccountNumberRefusal(*t.data, c.number, c.key);
        EXPECT_EQ(!refusal.isEmpty(), c.refused) << refusal.toStdString();
    }
    EXPECT_TRUE(AccountNumberRefusal(*t.data, 0, QVariant()).startsWith(u"Die Kontonummer muss einen positiven Wert haben!"_s));
    EXPECT_EQ(AccountNumberRefusal(*t.data, 4, QVariant()), u"Ein Zeitkonto mit der Nummer 4 existiert schon."_s);
    EXPECT_TRUE(t.msgs.entries().isEmpty());
}

} // namespace

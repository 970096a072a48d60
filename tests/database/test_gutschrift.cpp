// The credit of a day: what vacation, absences and holidays add to the time worked.

#include "database/gutschrift.h"

#include <gtest/gtest.h>

namespace {

using K = TAbwesenheitsklasse;

// Checks how a day's credit in minutes is worked out from its target, the booked absence and the
// target a holiday replaced. A table of cases runs through DayCredit and compares the vacation,
// absence and holiday shares together. Separate tests cover the two sums drawn from those shares
// and the reading of absence class and credit factor from database values.
struct CreditCase
{
    const char* what;
    int target;
    TTagesabwesenheit absence;
    TTagesgutschrift expected;
    int holidayTarget = 0;  // the target the day would have were it no holiday
};

TTagesabwesenheit vacationMark() { return {true, 0, K::SonstigeBezahlt, 1.0, 0}; }
// With minutes at 0 the absence counts for the whole day and credits the target; any other number
// is its duration. Sickness on a 480-minute day thus gives 480, while 150 minutes booked give 150.
TTagesabwesenheit kind(K klasse, int minutes = 0, double factor = 1.0, bool vacationMark = false)
{
    return {vacationMark, 7, klasse, factor, minutes};
}

class DayCreditTable : public ::testing::TestWithParam<CreditCase> {};

TEST_P(DayCreditTable, CreditsAsBooked)
{
    const CreditCase& c = GetParam();
    EXPECT_EQ(DayCredit(c.target, c.absence, c.holidayTarget), c.expected) << c.what;
}

// Expected credits list vacation, absence and holiday in that order, and a share left out is 0.
// Half minutes round up: 125 * 0.5 = 62.5 becomes 63.
INSTANTIATE_TEST_SUITE_P(
    Days, DayCreditTable,
    ::testing::Values(
        CreditCase{"nothing booked", 480, {}, {0, 0}},
        CreditCase{"vacation mark credits the target", 480, vacationMark(), {480, 0}},
        CreditCase{"whole-day sickness credits the target", 480, kind(K::Krankheit), {0, 480}},
        CreditCase{"partial absence credits its duration", 480, kind(K::SonstigeBezahlt, 150), {0, 150}},
        CreditCase{"unpaid leave with factor 0 credits nothing", 480, kind(K::Unbezahlt, 0, 0.0), {0, 0}},
        CreditCase{"factor scales a whole day", 480, kind(K::SonstigeBezahlt, 0, 0.5), {0, 240}},
        CreditCase{"factor scales a duration, rounded to the minute", 480, kind(K::Krankheit, 125, 0.5), {0, 63}},
        CreditCase{"vacation kind credits as vacation", 480, kind(K::Urlaub), {480, 0}},
        CreditCase{"the kind decides over a vacation mark", 480, kind(K::Krankheit, 0, 1.0, true), {0, 480}},
        CreditCase{"weekend: no target, no credit", 0, kind(K::Krankheit), {0, 0}},
        CreditCase{"holiday with vacation mark: no vacation credit", 0, vacationMark(), {0, 0}},
        // A holiday pays the day's would-be target whatever is booked, but only that: a
        // vacation or sickness on it takes nothing from the accounts and pays nothing more.
        CreditCase{"holiday credits its would-be target", 0, {}, {0, 0, 480}, 480},
        CreditCase{"sickness on a holiday: only the holiday", 0, kind(K::Krankheit), {0, 0, 480}, 480},
        CreditCase{"holiday on a weekend: no credit", 0, {}, {0, 0, 0}, 0}));

TEST(DayCredit, AHolidaysCreditIsPaidButNotBalanced)
{
    // total() leaves the holiday share out and paid() includes it. With a target of 0, counting
    // the 450 in the balance would credit the holiday twice.
    const TTagesgutschrift credit = DayCredit(0, {}, 450);
    EXPECT_EQ(credit.total(), 0) << "flexitime: the holiday already took the target off the day";
    EXPECT_EQ(credit.paid(), 450);
    const TTagesgutschrift sick = DayCredit(480, kind(K::Krankheit, 120), 0);
    EXPECT_EQ(sick.total(), 120);
    EXPECT_EQ(sick.paid(), 120);
}

// The numbers are those kept in the database, so renumbering the classes would give existing rows
// another meaning.
TEST(AbsenceClass, StoredValuesAndDefaults)
{
    EXPECT_EQ(AbwesenheitsklasseOf(QVariant(1)), K::Urlaub);
    EXPECT_EQ(AbwesenheitsklasseOf(QVariant(2)), K::Krankheit);
    EXPECT_EQ(AbwesenheitsklasseOf(QVariant(4)), K::Unbezahlt);
    // Kinds without a class, and values no class has, are other paid absences.
    EXPECT_EQ(AbwesenheitsklasseOf(QVariant()), K::SonstigeBezahlt);
    EXPECT_EQ(AbwesenheitsklasseOf(QVariant(0)), K::SonstigeBezahlt);
    EXPECT_EQ(AbwesenheitsklasseOf(QVariant(9)), K::SonstigeBezahlt);
    EXPECT_EQ(AbwesenheitsklasseName(K::SonstigeBezahlt), QStringLiteral("sonstige bezahlte Abwesenheit"));
}

TEST(CreditFactor, EmptyIsOneNegativeAndTextRefused)
{
    // Starting from 0 shows that the 1.0 expected for an empty value is really written by the
    // call.
    double factor = 0;
    EXPECT_TRUE(ReadCreditFactor(QVariant(), factor));
    EXPECT_EQ(factor, 1.0);
    // A stored 0 is a valid factor that credits nothing and must not be taken for an empty one,
    // which credits in full.
    EXPECT_TRUE(ReadCreditFactor(QVariant(0.0), factor));
    EXPECT_EQ(factor, 0.0);
    EXPECT_TRUE(ReadCreditFactor(QVariant(1.5), factor));
    EXPECT_EQ(factor, 1.5);
    // Refusal is told by the return value alone; what factor then holds is not checked here.
    EXPECT_FALSE(ReadCreditFactor(QVariant(-0.5), factor));
    EXPECT_FALSE(ReadCreditFactor(QVariant(QStringLiteral("viel")), factor));
}

} // namespace

// Vacation accounts without the window: a new year taking over the old one's entitlement and
// remaining days, the days taken recounted from the calendar on every marking, the carried-over
// days following late entries in the old year, entitlements typed with a decimal comma, the
// group entitlement, the refusals, and the evaluation of the marked days.

#include "absences/urlaubsverwaltung.h"
#include "tests/absences/absencefixture.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

constexpr int kAdler = AbsenceData::kAdler;
constexpr int kBerg = AbsenceData::kBerg;
constexpr int kDorn = AbsenceData::kDorn;

QDate d(int day, int month, int year = 2024) { return QDate(year, month, day); }

std::string joined(const QStringList& texts) { return texts.join(QStringLiteral(" | ")).toStdString(); }

class Vacation : public ::testing::Test
{
protected:
    void SetUp() override { fixture.fill(); }

    // Writes a year's row directly, past the class under test, so a test can start from any state.
    // An invalid expiry is stored as null.
    void addYear(int employee, int year, double entitlement, int carriedOver, double taken, const QDate& expiry = {})
    {
        t.insert(QStringLiteral("URLAUB"),
                 {QStringLiteral("UR_ID"), m_nextKey++, QStringLiteral("MA_ID"), employee, QStringLiteral("URLB_JAHR"), year,
                  QStringLiteral("URLB_ANZTAGE"), entitlement, QStringLiteral("URLB_VORJAHR"), carriedOver,
                  QStringLiteral("URLB_VERFG"), taken, QStringLiteral("URLB_VERFALL"),
                  expiry.isValid() ? QVariant(expiry) : QVariant()});
    }

    // "entitlement carried taken rest expiry" of the stored row.
    QString stored(int employee, int year)
    {
        const QVariantList row =
            t.rows(QStringLiteral("SELECT URLB_ANZTAGE, URLB_VORJAHR, URLB_VERFG, URLB_REST, URLB_VERFALL FROM URLAUB "
                                  "WHERE MA_ID = ? AND URLB_JAHR = ?"),
                   {employee, year})
                .value(0);
        if (row.isEmpty())
            return QStringLiteral("none");
        // A null expiry gives an empty last field, which is why several expected texts end in a
        // blank. Doubles print without needless decimals: 30, but 27.5.
        return QStringLiteral("%1 %2 %3 %4 %5")
            .arg(row[0].toDouble())
            .arg(row[1].toInt())
            .arg(row[2].toDouble())
            .arg(row[3].toDouble())
            .arg(row[4].toDate().toString(QStringLiteral("dd.MM.yyyy")));
    }

    // stored() looks at the first row only and would not notice a second one for the same year, so
    // duplicates are counted here.
    int rowsOf(int employee, int year)
    {
        return t.rows(QStringLiteral("SELECT COUNT(*) FROM URLAUB WHERE MA_ID = ? AND URLB_JAHR = ?"), {employee, year})
            .value(0)
            .value(0)
            .toInt();
    }

    // "dd.MM. planned taken" of every vacation day of the employee in March and April 2024.
    QStringList days(int employee)
    {
        // A day with neither mark is left out, so a removed day disappears from the list. Markings
        // outside March and April do not show here.
        QStringList found;
        for (const QVariantList& row :
             t.rows(QStringLiteral("SELECT MIKAL_DATE, MIKAL_UPLAN, MIKAL_UIST FROM MIKAL WHERE MIKAL_MAID = ? AND "
                                   "MIKAL_DATE BETWEEN ? AND ? AND (MIKAL_UPLAN > 0 OR MIKAL_UIST > 0) ORDER BY MIKAL_DATE"),
                    {employee, d(1, 3), d(30, 4)}))
            found << QStringLiteral("%1 %2 %3")
                         .arg(row[0].toDate().toString(QStringLiteral("dd.MM.")), row[1].toString(), row[2].toString());
        return found;
    }

    TestData t;
    AbsenceData fixture{t};
    TUrlaubsverwaltung vacation{*t.data};
    int m_nextKey = 5000;
};

// One opening of 2025: entitlement, taken and carriedOver describe the 2024 row, and opened is the
// text expected from stored() for 2025. Without previousRow the numbers are not used.
struct YearCase
{
    const char* name;
    bool previousRow;
    double entitlement, taken;
    int carriedOver;
    const char* opened;  // the new year's row: entitlement carried taken rest expiry
};

const YearCase kYears[] = {
    {"no previous year", false, 0, 0, 0, "0 0 0 0 30.06.2026"},
    {"ten of thirty taken", true, 30, 10, 0, "30 20 0 50 30.06.2026"},
    {"half days: the rest is rounded", true, 27.5, 4, 2, "27.5 26 0 53.5 30.06.2026"},
    {"overdrawn", true, 25, 28, 0, "25 -3 0 22 30.06.2026"},
    {"a previous carry-over counts", true, 30, 5, 12, "30 37 0 67 30.06.2026"},
};

TEST_F(Vacation, OpeningANewYearTakesOverTheEntitlementAndTheRemainingDays)
{
    for (const YearCase& c : kYears) {
        SCOPED_TRACE(c.name);
        // Clears both years, since a 2025 row left by the previous case would be found and not
        // opened afresh.
        t.exec(QStringLiteral("DELETE FROM URLAUB"));
        if (c.previousRow)
            addYear(kBerg, 2024, c.entitlement, c.carriedOver, c.taken, d(30, 6, 2025));
        const TUrlaubsjahr opened = vacation.OpenYear(kBerg, 2025);
        EXPECT_NE(opened.UR_ID, 0);
        // The expiry is 30 June of the following year, also in the case with no previous row to
        // take a date from.
        EXPECT_EQ(opened.expiry, d(30, 6, 2026));
        EXPECT_EQ(stored(kBerg, 2025), QString::fromUtf8(c.opened));
        // Opening again finds the row.
        EXPECT_EQ(vacation.OpenYear(kBerg, 2025).UR_ID, opened.UR_ID);
        // The second OpenYear must return the existing row and not add another.
        EXPECT_EQ(rowsOf(kBerg, 2025), 1);
    }
    EXPECT_TRUE(t.msgs.entries().isEmpty()) << joined(t.msgs.texts());
}

TEST_F(Vacation, TakingFridayToMondayCountsTheYearsTakenDays)
{
    addYear(kBerg, 2024, 30, 0, 0);
    ASSERT_FALSE(vacation.Mark(kBerg, QStringLiteral("30"), d(4, 3), d(5, 3), TUrlaubsart::Genommen).isEmpty());
    // 29 March is a Friday and 1 April a Monday. The weekend between them is neither returned nor
    // marked.
    const QList<QDate> marked = vacation.Mark(kBerg, QStringLiteral("30"), d(29, 3), d(1, 4), TUrlaubsart::Genommen);
    EXPECT_EQ(marked, (QList<QDate>{d(29, 3), d(1, 4)}));
    EXPECT_EQ(days(kBerg), (texts({"04.03. 0 1", "05.03. 0 1", "29.03. 0 1", "01.04. 0 1"})));
    // The count covers the whole year and not just the last marking: two days from the first call
    // and two from the second, leaving 30 - 4 = 26.
    EXPECT_EQ(stored(kBerg, 2024), QStringLiteral("30 0 4 26 "));
    EXPECT_EQ(vacation.CountTakenDays(kBerg, 2024), 4);
}

TEST_F(Vacation, PlanningOverTakenDaysRemovesTheirTakenMark)
{
    addYear(kBerg, 2024, 30, 0, 0);
    vacation.Mark(kBerg, QStringLiteral("30"), d(4, 3), d(8, 3), TUrlaubsart::Genommen);
    // Overlaps the taken range on 7 and 8 March. A day carries one mark at a time, so these two
    // change from taken to planned.
    vacation.Mark(kBerg, QStringLiteral("30"), d(7, 3), d(12, 3), TUrlaubsart::Geplant);
    EXPECT_EQ(days(kBerg), (texts({"04.03. 0 1", "05.03. 0 1", "06.03. 0 1", "07.03. 1 0", "08.03. 1 0",
                                        "11.03. 1 0", "12.03. 1 0"})));
    // Taken days fall from five to three. The four planned days are not subtracted from the rest,
    // which is 30 - 3 = 27.
    EXPECT_EQ(stored(kBerg, 2024), QStringLiteral("30 0 3 27 "));
    const QList<TTagesmarke> marks = vacation.Marks(kBerg, 2024);
    // Three taken and four planned days, sorted by date. The assertion guards the indexing of the
    // first and last mark below.
    ASSERT_EQ(marks.size(), 7);
    EXPECT_EQ(marks[0], (TTagesmarke{d(4, 3), kUrlaubGenommen}));
    EXPECT_EQ(marks[6], (TTagesmarke{d(12, 3), kUrlaubGeplant}));
}

TEST_F(Vacation, RemovingARangeRecountsSoThatTheRemainingDaysRise)
{
    addYear(kBerg, 2024, 30, 0, 0);
    // Monday 4 to Friday 15 March spans one weekend, so ten days are taken.
    vacation.Mark(kBerg, QStringLiteral("30"), d(4, 3), d(15, 3), TUrlaubsart::Genommen);
    ASSERT_EQ(stored(kBerg, 2024), QStringLiteral("30 0 10 20 "));
    t.msgs.clear();
    t.msgs.answer(MsgButton::No);
    // A refused question returns false. The row is compared again only after Yes, so a day removed
    // by mistake here would not be visible by itself.
    EXPECT_FALSE(vacation.Remove(kBerg, d(9, 3), d(12, 3)));
    EXPECT_EQ(t.msgs.texts(), (QStringList{QStringLiteral("Soll die Urlaubsbuchung  vom 09.03.2024 bis 12.03.2024\r\n"
                                                          "jetzt gelöscht werden ?")}));
    t.msgs.answer(MsgButton::Yes);
    EXPECT_TRUE(vacation.Remove(kBerg, d(9, 3), d(12, 3)));
    // 9 to 12 March runs from Saturday to Tuesday, so only two marked days go and the count falls
    // from ten to eight.
    EXPECT_EQ(stored(kBerg, 2024), QStringLiteral("30 0 8 22 "));
    t.msgs.clear();
    t.msgs.answer(MsgButton::Yes);
    EXPECT_TRUE(vacation.Remove(kBerg, d(4, 3), d(4, 3)));
    // When both dates are equal the question names the one day with "am" and not a range with
    // "vom" and "bis".
    EXPECT_EQ(t.msgs.texts(), (QStringList{QStringLiteral("Soll die Urlaubsbuchung  am 04.03.2024\r\njetzt gelöscht werden ?")}));
    EXPECT_EQ(stored(kBerg, 2024), QStringLiteral("30 0 7 23 "));
}

TEST_F(Vacation, TheCarryOverFollowsALateEntryInTheOldYear)
{
    addYear(kBerg, 2024, 30, 0, 0);
    vacation.Mark(kBerg, QStringLiteral("30"), d(4, 3), d(8, 3), TUrlaubsart::Genommen);
    vacation.OpenYear(kBerg, 2025);
    // Five days are taken, so 30 - 5 = 25 are carried over, and 2025 starts with a rest of 55.
    ASSERT_EQ(stored(kBerg, 2025), QStringLiteral("30 25 0 55 30.06.2026"));
    // Days of December taken, entered in January.
    vacation.Mark(kBerg, QStringLiteral("30"), d(23, 12), d(27, 12), TUrlaubsart::Genommen);
    // 23 to 27 December 2024 runs from Monday to Friday and adds five taken days. The marking in
    // 2024 has to correct the 2025 row as well, from 25 to 20.
    EXPECT_EQ(stored(kBerg, 2025), QStringLiteral("30 20 0 50 30.06.2026"));
    // A new entitlement of the old year reaches the new one too.
    ASSERT_TRUE(vacation.SaveEntitlement(kBerg, 2024, QStringLiteral("32,5"), d(30, 6, 2025)));
    // 32.5 - 10 = 22.5 is rounded to 23. Only the carry-over follows the old year; the entitlement
    // of 2025 stays 30.
    EXPECT_EQ(stored(kBerg, 2025), QStringLiteral("30 23 0 53 30.06.2026"));
}

TEST_F(Vacation, AYearFirstCreatedEmptyTakesTheCarryOverWhenOpened)
{
    // The employee window creates this year's row with every number 0.
    addYear(kBerg, 2024, 30, 0, 6);
    // The row exists already, so OpenYear finds it and must still bring the carry-over up to date.
    addYear(kBerg, 2025, 0, 0, 0);
    EXPECT_EQ(vacation.OpenYear(kBerg, 2025).carriedOver, 24);
    // The carry-over is 30 - 6 = 24, but the entitlement stays 0 and the expiry stays empty: an
    // existing row does not take these from the previous year.
    EXPECT_EQ(stored(kBerg, 2025), QStringLiteral("0 24 0 24 "));
}

TEST_F(Vacation, TheEntitlementIsReadWithTheDecimalCommaAndStoredAsANumber)
{
    addYear(kBerg, 2024, 30, 2, 1);
    // The cases build on each other: a refused text leaves the row of the case before, so the last
    // four all expect the zero entitlement stored by the empty text. With 2 days carried and 1
    // taken, "27,5" gives 27.5 + 2 - 1 = 28.5. A decimal point and surrounding blanks are accepted
    // too.
    struct { const char* typed; bool stored; const char* row; } cases[] = {
        {"27,5", true, "27.5 2 1 28.5 31.03.2025"},
        {" 26.5 ", true, "26.5 2 1 27.5 31.03.2025"},
        {"28", true, "28 2 1 29 31.03.2025"},
        {"", true, "0 2 1 1 31.03.2025"},
        {"27,5 Tage", false, "0 2 1 1 31.03.2025"},
        {"27'5", false, "0 2 1 1 31.03.2025"},
        {"-3", false, "0 2 1 1 31.03.2025"},
        {"400", false, "0 2 1 1 31.03.2025"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        t.msgs.clear();
        EXPECT_EQ(vacation.SaveEntitlement(kBerg, 2024, QString::fromUtf8(c.typed), d(31, 3, 2025)), c.stored);
        EXPECT_EQ(stored(kBerg, 2024), QString::fromUtf8(c.row));
        // A refusal raises exactly one message, and a successful save is silent.
        EXPECT_EQ(t.msgs.entries().size(), c.stored ? 0 : 1) << joined(t.msgs.texts());
    }
}

TEST_F(Vacation, MarkingNeedsAnEntitlementAboveZero)
{
    // The stored row has 30 days, yet the markings below are refused: the typed text decides, not
    // the stored value.
    addYear(kBerg, 2024, 30, 0, 0);
    struct { const char* typed; const char* message; } cases[] = {
        {"", "Bitte geben Sie erst den Urlaubsanspruch ein."},
        {"0", "Bitte geben Sie erst den Urlaubsanspruch ein."},
        {"viele", "Der Urlaubsanspruch \"viele\" kann nicht gelesen werden."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        t.msgs.clear();
        EXPECT_TRUE(vacation.Mark(kBerg, QString::fromUtf8(c.typed), d(4, 3), d(8, 3), TUrlaubsart::Geplant).isEmpty());
        ASSERT_EQ(t.msgs.entries().size(), 1);
        EXPECT_EQ(t.msgs.entries()[0].kind, MsgKind::Warning);
        // Only the beginning is compared, so more text may follow the sentence.
        EXPECT_TRUE(t.msgs.texts()[0].startsWith(QString::fromUtf8(c.message))) << t.msgs.texts()[0].toStdString();
    }
    EXPECT_TRUE(days(kBerg).isEmpty());
    // A refusal must come before the calendar is touched, so not even empty calendar rows may be
    // left behind.
    EXPECT_EQ(fixture.calendarRows(kBerg, 2024), 0);
    // Half a day of entitlement is one.
    EXPECT_FALSE(vacation.Mark(kBerg, QStringLiteral("0,5"), d(4, 3), d(4, 3), TUrlaubsart::Geplant).isEmpty());
}

TEST_F(Vacation, TheGroupEntitlementReachesEveryListedEmployee)
{
    addYear(kAdler, 2024, 30, 3, 0);
    // The result is the number of employees reached. Adler's row is updated and Dorn, who has
    // none, gets a new one.
    EXPECT_EQ(vacation.SetGroupEntitlement({kAdler, kDorn}, 2024, QStringLiteral("27,5"), d(31, 5, 2025)), 2);
    // The group entitlement replaces the 30 days but leaves the 3 carried over: 27.5 + 3 = 30.5.
    EXPECT_EQ(stored(kAdler, 2024), QStringLiteral("27.5 3 0 30.5 31.05.2025"));
    EXPECT_EQ(stored(kDorn, 2024), QStringLiteral("27.5 0 0 27.5 31.05.2025"));
    EXPECT_EQ(stored(kBerg, 2024), QStringLiteral("none"));
    EXPECT_EQ(rowsOf(kAdler, 2024), 1);

    t.msgs.clear();
    // A refused entitlement returns -1, which differs from a group in which nobody was reached,
    // and creates no row.
    EXPECT_EQ(vacation.SetGroupEntitlement({kBerg}, 2024, QStringLiteral("0"), d(31, 5, 2025)), -1);
    EXPECT_EQ(t.msgs.texts(), (QStringList{QStringLiteral("Bitte geben Sie erst den Urlaubsanspruch ein.")}));
    EXPECT_EQ(stored(kBerg, 2024), QStringLiteral("none"));
}

TEST_F(Vacation, ATakenDayIsEvaluatedSoThatItBalancesItsTarget)
{
    addYear(kBerg, 2024, 30, 0, 0);
    vacation.Mark(kBerg, QStringLiteral("30"), d(11, 3), d(11, 3), TUrlaubsart::Genommen);
    // In both expected texts the last number is the second minus the first: the taken day is
    // credited with its target of 480, so nothing is owed. Mark evaluates the day itself; the test
    // never starts an evaluation.
    EXPECT_EQ(fixture.view(kBerg, d(11, 3)), QStringLiteral("480 480 0"));
    vacation.Mark(kBerg, QStringLiteral("30"), d(11, 3), d(11, 3), TUrlaubsart::Geplant);
    // Changing the mark to planned has to evaluate the day again, otherwise the credit of 480
    // would remain. A planned day earns nothing and is short by its whole target.
    EXPECT_EQ(fixture.view(kBerg, d(11, 3)), QStringLiteral("480 0 -480"));
    EXPECT_TRUE(t.msgs.errors().isEmpty()) << joined(t.msgs.errors());
}

} // namespace

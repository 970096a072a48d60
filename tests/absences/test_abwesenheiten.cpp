// Absence booking without the window: the duration rules, the weekdays a range books, the
// calendar years created on the way, the refusals, the removal with its question, and the
// evaluation of the changed days, so that the calendar view balances an absence against the
// day's target.

#include "absences/abwesenheiten.h"
#include "tests/absences/absencefixture.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Drives TAbwesenheiten through its public calls and checks the effect from three sides: the
// return value, the rows read back from MIKAL or the calendar view, and the messages collected in
// t.msgs. Every database test starts from the same filled data, books first and then reads back
// through the AbsenceData helpers. Expected texts have the form "date kind minutes" for stored
// absences and "target actual flexitime" for the calendar view. Where a question is expected, its
// answer is set before the call that asks it.
constexpr int kAdler = AbsenceData::kAdler;
constexpr int kBerg = AbsenceData::kBerg;
constexpr int kKrank = AbsenceData::kKrank;
constexpr int kKur = AbsenceData::kKur;
constexpr int kSchulung = AbsenceData::kSchulung;

// Day first, as the expected texts are written; the default year is the one the fixture's bookings
// lie in.
QDate d(int day, int month, int year = 2024) { return QDate(year, month, day); }

std::string joined(const QStringList& texts) { return texts.join(QStringLiteral(" | ")).toStdString(); }

class Absences : public ::testing::Test
{
protected:
    // fill() ends by clearing the messages, so a test sees only those its own calls raise.
    void SetUp() override { fixture.fill(); }

    // The order of these three members matters: fixture and absences are both built from t, and
    // members are initialised in the order they are declared.
    TestData t;
    AbsenceData fixture{t};
    TAbwesenheiten absences{*t.data};
};

struct DurationCase
{
    // The typed text, whether it must be accepted, and the resulting minutes, which count only
    // when it is accepted.
    const char* text;
    bool readable;
    int minutes;
};

// Comma and point both separate decimals: "4,25" is 4.25 * 60 = 255. Fractions of a minute are
// rounded, so "0,01" (0.6 minutes) gives 1. Blank text is readable and means 0; 24 hours is the
// last value accepted, and a sign, a unit or an exponent makes the text unreadable.
const DurationCase kDurations[] = {
    {"", true, 0},          {"   ", true, 0},      {"8", true, 480},     {" 7,5 ", true, 450},
    {"7.5", true, 450},     {"4,25", true, 255},   {"0", true, 0},       {"24", true, 1440},
    {"0,01", true, 1},      {",5", true, 30},      {"abc", false, 0},    {"8 Std", false, 0},
    {"-1", false, 0},       {"24,5", false, 0},    {"7,5,5", false, 0},  {",", false, 0},
    {"1e2", false, 0},      {"8h", false, 0},
};

TEST(AbsenceDuration, IsReadAsHoursOfADayOrRefused)
{
    for (const DurationCase& c : kDurations) {
        SCOPED_TRACE(c.text);
        // No case expects -7, so an accepted text whose minutes were never set fails the
        // comparison below.
        int minutes = -7;
        EXPECT_EQ(TAbwesenheiten::ReadDuration(QString::fromUtf8(c.text), minutes), c.readable);
        if (c.readable) {
            EXPECT_EQ(minutes, c.minutes);
        }
    }
}

TEST_F(Absences, TheKindsAreTheAbsenceKindsWithTheirColours)
{
    const QList<TDataColor> kinds = absences.LoadKinds();
    QList<int> ids;
    for (const TDataColor& kind : kinds)
        ids << kind.ANWABW_ID;
    // fill() stores 203, 201, 204, 202 in that order; 204 has type 1 and drops out, which leaves
    // Krank at index 1.
    EXPECT_EQ(ids, (QList<int>{kKur, kKrank, kSchulung}));  // as stored; no attendance kind
    EXPECT_EQ(kinds.value(1).ANWABW_BEZ, QStringLiteral("Krank"));
    EXPECT_EQ(TAbwesenheiten::KindColor(kinds, kKrank), AbsenceData::kKrankColor);
    // Both ways to the default colour: a kind stored with colour 0, and an id that is not in the
    // list.
    EXPECT_EQ(TAbwesenheiten::KindColor(kinds, kSchulung), kAbsenceDefaultColor);
    EXPECT_EQ(TAbwesenheiten::KindColor(kinds, 999), kAbsenceDefaultColor);
}

TEST_F(Absences, FridayToMondayAcrossAMonthEndBooksTheTwoWeekdays)
{
    const QList<QDate> booked = absences.Book(kBerg, kKrank, QStringLiteral("7,5"), d(29, 3), d(1, 4));
    // 29 March 2024 is a Friday and 1 April a Monday, so the returned list skips the 30th and 31st
    // just as the stored rows do.
    EXPECT_EQ(booked, (QList<QDate>{d(29, 3), d(1, 4)}));
    EXPECT_EQ(fixture.absences(kBerg, d(1, 1), d(31, 12)), (texts({"29.03. 201 450", "01.04. 201 450"})));
    EXPECT_TRUE(t.msgs.entries().isEmpty()) << joined(t.msgs.texts());
}

TEST_F(Absences, ARangeBooksHolidaysButNeverWeekends)
{
    // 1 January 2024 is a Monday and a holiday; 6 and 7 January are a weekend.
    absences.Book(kBerg, kSchulung, QString(), d(1, 1), d(8, 1));
    EXPECT_EQ(fixture.absences(kBerg, d(1, 1), d(31, 1)),
              (texts({"01.01. 202 0", "02.01. 202 0", "03.01. 202 0", "04.01. 202 0", "05.01. 202 0",
                           "08.01. 202 0"})));
}

TEST_F(Absences, ANewAbsenceOverwritesTheOneBookedBefore)
{
    absences.Book(kBerg, kKrank, QStringLiteral("7,5"), d(29, 3), d(2, 4));
    // 1 and 2 April are covered by both bookings and must end up with the later kind and duration;
    // 29 March lies outside the second range and keeps 201 with 450 minutes.
    absences.Book(kBerg, kKur, QStringLiteral("8"), d(1, 4), d(3, 4));
    EXPECT_EQ(fixture.absences(kBerg, d(1, 3), d(30, 4)),
              (texts({"29.03. 201 450", "01.04. 203 480", "02.04. 203 480", "03.04. 203 480"})));
    const QList<TTagesmarke> marks = absences.Marks(kBerg, 2024);
    ASSERT_EQ(marks.size(), 4);
    EXPECT_EQ(marks[0], (TTagesmarke{d(29, 3), kKrank}));
    EXPECT_EQ(marks[3], (TTagesmarke{d(3, 4), kKur}));
    EXPECT_TRUE(absences.Marks(kBerg, 2025).isEmpty());
}

TEST_F(Absences, BookingCreatesTheMissingCalendarYearsFirst)
{
    // No rows beforehand proves that the counts below come from Book. The range touches two years,
    // and each is created whole: 366 days for the leap year 2024, 365 for 2025.
    ASSERT_EQ(fixture.calendarRows(kBerg, 2024), 0);
    absences.Book(kBerg, kKrank, QStringLiteral("8"), d(30, 12), d(2, 1, 2025));
    EXPECT_EQ(fixture.calendarRows(kBerg, 2024), 366);
    EXPECT_EQ(fixture.calendarRows(kBerg, 2025), 365);
    EXPECT_EQ(fixture.absences(kBerg, d(1, 12), d(31, 1, 2025)),
              (texts({"30.12. 201 480", "31.12. 201 480", "01.01. 201 480", "02.01. 201 480"})));
}

TEST_F(Absences, WithoutAReasonOrWithAnUnreadableDurationNothingIsWritten)
{
    // The duration is readable here, so only the missing kind (0) can cause the refusal.
    EXPECT_TRUE(absences.Book(kBerg, 0, QStringLiteral("8"), d(4, 3), d(8, 3)).isEmpty());
    EXPECT_EQ(t.msgs.texts(), (QStringList{QStringLiteral("Bitte wählen Sie erst den Abwensenheitsgrund aus.")}));
    EXPECT_EQ(t.msgs.entries().value(0).kind, MsgKind::Warning);

    // An unreadable duration is no whole-day absence: it is refused.
    for (const char* text : {"acht", "8 Std", "-2", "30"}) {
        SCOPED_TRACE(text);
        t.msgs.clear();
        EXPECT_TRUE(absences.Book(kBerg, kKrank, QString::fromUtf8(text), d(4, 3), d(8, 3)).isEmpty());
        ASSERT_EQ(t.msgs.entries().size(), 1);
        EXPECT_EQ(t.msgs.entries()[0].kind, MsgKind::Warning);
        EXPECT_TRUE(t.msgs.texts()[0].startsWith(QStringLiteral("Die Abwesenheitsdauer \"%1\" kann nicht gelesen werden.")
                                                     .arg(QString::fromUtf8(text))))
            << t.msgs.texts()[0].toStdString();
    }
    // A refusal comes before any calendar year is created, not merely before the absence is
    // written.
    EXPECT_EQ(fixture.calendarRows(kBerg, 2024), 0);
}

TEST_F(Absences, RemovingAsksAndClearsEveryWeekdayWhateverKindItCarried)
{
    absences.Book(kBerg, kKrank, QStringLiteral("8"), d(25, 3), d(27, 3));
    absences.Book(kBerg, kKur, QStringLiteral("8"), d(28, 3), d(2, 4));
    // A weekend mark, as an older program might have left it, is outside what a range removes.
    t.exec(QStringLiteral("UPDATE MIKAL SET MIKAL_ABW = ? WHERE MIKAL_MAID = ? AND MIKAL_DATE = ?"), {kKur, kBerg, d(30, 3)});
    t.msgs.clear();

    t.msgs.answer(MsgButton::No);
    EXPECT_FALSE(absences.Remove(kBerg, d(26, 3), d(1, 4)));
    EXPECT_EQ(t.msgs.texts(),
              (QStringList{QStringLiteral("Soll die Abwesenheitsbuchung  vom 26.03.2024 bis 01.04.2024\r"
                                          "jetzt gelöscht werden ?")}));
    // Answering No leaves all eight marks: three days of Krank, four weekdays of Kur and the
    // Saturday set by hand.
    EXPECT_EQ(fixture.absences(kBerg, d(1, 3), d(30, 4)).size(), 8);

    t.msgs.clear();
    t.msgs.answer(MsgButton::Yes);
    EXPECT_TRUE(absences.Remove(kBerg, d(26, 3), d(1, 4)));
    // The 26th to the 29th and 1 April are cleared across both kinds. The Saturday shows 0 minutes
    // because the UPDATE above set only its kind.
    EXPECT_EQ(fixture.absences(kBerg, d(1, 3), d(30, 4)), (texts({"25.03. 201 480", "30.03. 203 0", "02.04. 203 480"})));

    t.msgs.clear();
    t.msgs.answer(MsgButton::Yes);
    // With equal first and last day the question names one date with "am" instead of a range.
    EXPECT_TRUE(absences.Remove(kBerg, d(2, 4), d(2, 4)));
    EXPECT_EQ(t.msgs.texts(),
              (QStringList{QStringLiteral("Soll die Abwesenheitsbuchung  am 02.04.2024\rjetzt gelöscht werden ?")}));
    EXPECT_EQ(fixture.absences(kBerg, d(1, 3), d(30, 4)), (texts({"25.03. 201 480", "30.03. 203 0"})));
}

TEST_F(Absences, TheBookedDaysAreEvaluatedSoThatTheAbsenceBalancesTheTarget)
{
    // Berg has no bookings on 11 March: before this booking the day was never evaluated.
    absences.Book(kBerg, kKrank, QStringLiteral("8"), d(11, 3), d(11, 3));
    EXPECT_EQ(fixture.view(kBerg, d(11, 3)), QStringLiteral("480 480 0"));
    // A part-day absence on a worked day adds to what the bookings gave.
    absences.Book(kBerg, kSchulung, QStringLiteral("1,5"), d(5, 3), d(5, 3));
    const QVariantList raw =
        t.rows(QStringLiteral("SELECT MIKAL_IST, MIKAL_GLEIT FROM MIKAL WHERE MIKAL_MAID = ? AND MIKAL_DATE = ?"),
               {kBerg, d(5, 3)})
            .value(0);
    ASSERT_EQ(raw.size(), 2);
    // Without worked time the sum below would hold just as well for an empty day, so this makes
    // sure the day really has bookings.
    EXPECT_GT(raw[0].toInt(), 0);
    // The worked time stays as booked; the stored flexitime holds the credit already.
    EXPECT_EQ(raw[1].toInt(), raw[0].toInt() + 90 - 480);
    // The view adds the 90 credited minutes to the actual time, while MIKAL_IST leaves them out;
    // the flexitime is the same in both.
    EXPECT_EQ(fixture.view(kBerg, d(5, 3)), QStringLiteral("480 %1 %2").arg(raw[0].toInt() + 90).arg(raw[1].toInt()));

    t.msgs.answer(MsgButton::Yes);
    absences.Remove(kBerg, d(11, 3), d(11, 3));
    // Removal evaluates the day again as well: the credit is gone and the full target of 480 is
    // owed.
    EXPECT_EQ(fixture.view(kBerg, d(11, 3)), QStringLiteral("480 0 -480"));
    // The days are evaluated quietly: the employee's last evaluation is the clerk's own.
    EXPECT_EQ(fixture.march.lastEvaluation(kBerg), MarchBookings::kNotEvaluated);
    EXPECT_TRUE(t.msgs.errors().isEmpty()) << joined(t.msgs.errors());
}

} // namespace

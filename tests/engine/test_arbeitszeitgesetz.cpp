// The working-time law check over evaluated components in a real database: a table of days
// that hold each rule at its edges (breaks by the hours worked and in parts of at least 15
// minutes, six hours at a stretch, ten hours a day, eight hours on average over 24 weeks of
// working days, eleven hours of rest also across midnight and after a night shift, Sundays
// and holidays), limits taken from the value list, and components made by the evaluation
// itself.

#include "database/ibvaluelist.h"
#include "engine/abrechenlauf.h"
#include "engine/arbeitszeitgesetz.h"
#include "engine/zeitmodell.h"
#include "tests/support/arbzgfixture.h"
#include "tests/support/evaluationfixture.h"
#include "tests/support/testdata.h"

#include <gtest/gtest.h>

using namespace testing_support;
using namespace Qt::Literals::StringLiterals;

namespace {

const QDate kFirst(2024, 3, 1);
const QDate kLast(2024, 3, 31);
const QDate kGoodFriday(2024, 3, 29);

// "04.03. Pause 0:29/0:30", the findings of one employee joined by "; ".
std::string text(const QList<TArbZgBefund>& befunde, int employeeId)
{
    QStringList lines;
    for (const TArbZgBefund& b : befunde)
        if (b.employeeId == employeeId)
            lines << u"%1 %2 %3/%4"_s.arg(b.datum.toString(u"dd.MM."_s), ArbZgRegelText(b.regel),
                                          QString::number(b.wert / 60) + u":"_s + u"%1"_s.arg(b.wert % 60, 2, 10, QLatin1Char('0')),
                                          QString::number(b.grenze / 60) + u":"_s + u"%1"_s.arg(b.grenze % 60, 2, 10, QLatin1Char('0')));
    return lines.join(u"; "_s).toStdString();
}

struct Case
{
    const char* name;
    const char* pieces;
    const char* expected;
};

// Every case is one employee in March 2024 (Monday 04.03., Sunday 10.03., Good Friday 29.03.).
const Case kCases[] = {
    {"exactly 6:00 without a break", "04.03. 08:00-14:00", ""},
    {"6:01 without a break", "04.03. 08:00-14:01", "04.03. Pause 0:00/0:30; 04.03. Pause 6:01/6:00"},
    {"6:01 with 29 minutes of break", "04.03. 08:00-11:00 | 04.03. 11:00-11:29 P | 04.03. 11:29-14:30",
     "04.03. Pause 0:29/0:30"},
    {"6:01 with 30 minutes of break", "04.03. 08:00-11:00 | 04.03. 11:00-11:30 P | 04.03. 11:30-14:31", ""},
    {"an interruption between two shifts is a break", "04.03. 08:00-12:00 | 04.03. 12:30-15:00", ""},
    {"9:00 needs 30 minutes only", "04.03. 07:00-11:30 | 04.03. 11:30-12:00 P | 04.03. 12:00-16:30", ""},
    {"9:01 with 45 minutes split 30 + 15",
     "04.03. 07:00-10:00 | 04.03. 10:00-10:30 P | 04.03. 10:30-13:30 | 04.03. 13:30-13:45 P | 04.03. 13:45-16:46", ""},
    {"9:01 with 20 + 10 + 15: the ten minutes do not count",
     "04.03. 07:00-10:00 | 04.03. 10:00-10:20 P | 04.03. 10:20-12:20 | 04.03. 12:20-12:30 P | 04.03. 12:30-14:30 | "
     "04.03. 14:30-14:45 P | 04.03. 14:45-16:46",
     "04.03. Pause 0:35/0:45"},
    {"enough break but 6:30 at a stretch", "04.03. 07:00-13:30 | 04.03. 13:30-14:00 P | 04.03. 14:00-16:00",
     "04.03. Pause 6:30/6:00"},
    {"short interruptions do not end a stretch", "04.03. 07:00-10:00 | 04.03. 10:00-10:10 P | 04.03. 10:10-13:11 | "
     "04.03. 13:11-13:41 P | 04.03. 13:41-14:00",
     "04.03. Pause 6:01/6:00"},
    {"10:00 of work", "04.03. 06:00-11:00 | 04.03. 11:00-11:45 P | 04.03. 11:45-16:45", ""},
    {"10:01 of work", "04.03. 06:00-11:00 | 04.03. 11:00-11:45 P | 04.03. 11:45-16:46",
     "04.03. Höchstarbeitszeit 10:01/10:00"},
    {"a rest of exactly 11:00 across midnight", "04.03. 15:00-21:00 | 05.03. 08:00-14:00", ""},
    {"a rest of 10:59 across midnight", "04.03. 15:01-21:01 | 05.03. 08:00-14:00", "05.03. Ruhezeit 10:59/11:00"},
    {"a night shift Monday 22:00 to Tuesday 06:00, then Tuesday 20:00",
     "04.03. 22:00-02:00 | 05.03. 02:00-02:30 P | 05.03. 02:30-06:00 | 05.03. 20:00-23:00", ""},
    {"a night shift followed by Tuesday 16:00",
     "04.03. 22:00-02:00 | 05.03. 02:00-02:30 P | 05.03. 02:30-06:00 | 05.03. 16:00-19:00",
     "05.03. Ruhezeit 10:00/11:00"},
    {"a rest before the first day of the period", "29.02. 16:00-22:00 | 01.03. 06:00-12:00", "01.03. Ruhezeit 8:00/11:00"},
    {"a Sunday", "10.03. 08:00-12:00", "10.03. Sonn- und Feiertagsarbeit 4:00/0:00"},
    {"a holiday", "29.03. 08:00-12:00", "29.03. Sonn- und Feiertagsarbeit 4:00/0:00"},
    {"a night shift into a Sunday counts the Sunday's hours", "09.03. 22:00-02:00",
     "10.03. Sonn- und Feiertagsarbeit 2:00/0:00"},
};

constexpr int kFirstCaseId = 1000;
constexpr int kSixDays = 2000;    // nine hours Monday to Saturday for 24 weeks
constexpr int kFiveDays = 2001;   // nine hours Monday to Friday for 24 weeks

class ArbZgCheck : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db::FbTransaction& tr = t.data->TrDef;
        tr.ensureStarted();
        ArbZgComponents c(tr, 2024);
        c.addHoliday(kGoodFriday, u"Karfreitag"_s);
        int id = kFirstCaseId;
        for (const Case& k : kCases) {
            c.addEmployee(id, id - kFirstCaseId + 1, u"Fall %1"_s.arg(id - kFirstCaseId + 1));
            c.add(id++, QString::fromUtf8(k.pieces));
        }
        c.addEmployee(kSixDays, 500, u"Sechstage"_s);
        c.addEmployee(kFiveDays, 501, u"Fünftage"_s);
        // Nine hours with half an hour of break on every working day up to 29.02., then a
        // free Friday and Saturday and nine hours again on Monday 04.03.
        for (QDate d(2023, 9, 18); d <= QDate(2024, 3, 4); d = d.addDays(1)) {
            if (d.dayOfWeek() == Qt::Sunday || d == QDate(2024, 3, 1) || d == QDate(2024, 3, 2))
                continue;
            for (int employee : {kSixDays, kFiveDays}) {
                if (employee == kFiveDays && d.dayOfWeek() == Qt::Saturday)
                    continue;
                c.addPiece(employee, QDateTime(d, QTime(7, 0)), QDateTime(d, QTime(11, 30)), 1);
                c.addPiece(employee, QDateTime(d, QTime(11, 30)), QDateTime(d, QTime(12, 0)), 2);
                c.addPiece(employee, QDateTime(d, QTime(12, 0)), QDateTime(d, QTime(16, 30)), 1);
            }
        }
        tr.commit();
    }

    QList<TArbZgBefund> check(const QList<int>& ids = {})
    {
        QList<TArbZgBefund> befunde;
        EXPECT_TRUE(PruefeArbeitszeitgesetz(*t.data, ids, kFirst, kLast, befunde));
        return befunde;
    }

    TestData t;
};

} // namespace

TEST_F(ArbZgCheck, EveryRuleHoldsAtItsEdges)
{
    const QList<TArbZgBefund> befunde = check();
    int id = kFirstCaseId;
    for (const Case& k : kCases)
        EXPECT_EQ(text(befunde, id++), k.expected) << k.name;
}

// Eight hours a working day on average: nine hours on six days a week break it (the day
// checked is the Monday after two free days, so 142 of 144 working days were worked), nine
// hours on five days (45 a week over six working days) do not.
TEST_F(ArbZgCheck, TheAverageRunsOverTheWorkingDaysOfTwentyFourWeeks)
{
    const QList<TArbZgBefund> befunde = check({kSixDays, kFiveDays});
    EXPECT_EQ(text(befunde, kSixDays), "04.03. Höchstarbeitszeit 8:52/8:00");
    EXPECT_EQ(text(befunde, kFiveDays), "");
    EXPECT_FALSE(befunde.isEmpty());
    EXPECT_EQ(befunde.first().persNr, u"500"_s);
    EXPECT_EQ(befunde.first().name, u"Sechstage, Eva"_s);
    EXPECT_EQ(befunde.first().hinweis, u"Durchschnitt von 24 Wochen"_s);
}

TEST_F(ArbZgCheck, FindingsComeInTheOrderOfNumberDateAndRuleAndOnlyForTheEmployeesAsked)
{
    const QList<TArbZgBefund> all = check();
    for (qsizetype i = 1; i < all.size(); ++i) {
        const TArbZgBefund& a = all[i - 1];
        const TArbZgBefund& b = all[i];
        const bool ordered = a.persNr.toInt() < b.persNr.toInt() ||
                             (a.persNr == b.persNr && (a.datum < b.datum || (a.datum == b.datum && a.regel <= b.regel)));
        EXPECT_TRUE(ordered) << i;
    }
    const QList<TArbZgBefund> one = check({kFirstCaseId + 1});
    ASSERT_EQ(one.size(), 2);
    EXPECT_EQ(one[0].employeeId, kFirstCaseId + 1);
    EXPECT_EQ(one[0].hinweis, u"Pausen bei 6:01 Arbeit"_s);
    EXPECT_EQ(one[1].hinweis, u"Arbeit am Stück ohne Pause"_s);
}

// A collective agreement sets other limits in the value list; unreadable entries keep the law's.
TEST_F(ArbZgCheck, LimitsComeFromTheValueList)
{
    {
        TIBValueList list(t.data->IBDB);
        list.WriteString(kArbZgSection, u"Ruhezeit"_s, u"10:00"_s);
        list.WriteString(kArbZgSection, u"HoechstarbeitszeitTag"_s, u"zehn"_s);
        list.WriteBool(kArbZgSection, u"SonnUndFeiertage"_s, false);
    }
    const TArbZgGrenzen g = ReadArbZgGrenzen(*t.data);
    EXPECT_EQ(g.ruhezeit, 600);
    EXPECT_EQ(g.maxTag, 600);
    EXPECT_FALSE(g.sonnFeiertag);
    const QList<TArbZgBefund> befunde = check();
    int id = kFirstCaseId;
    for (const Case& k : kCases) {
        const std::string found = text(befunde, id++);
        EXPECT_EQ(found.find("Ruhezeit 10:59"), std::string::npos) << k.name;
        EXPECT_EQ(found.find("Sonn-"), std::string::npos) << k.name;
    }
    EXPECT_EQ(text(befunde, kFirstCaseId + 11), "04.03. Höchstarbeitszeit 10:01/10:00");
}

TEST_F(ArbZgCheck, TheCheckChangesNothing)
{
    const auto components = t.rows(u"SELECT * FROM ZBKOMP ORDER BY ID"_s);
    const auto values = t.rows(u"SELECT * FROM VALUELIST"_s);
    check();
    EXPECT_EQ(t.rows(u"SELECT * FROM ZBKOMP ORDER BY ID"_s), components);
    EXPECT_EQ(t.rows(u"SELECT * FROM VALUELIST"_s), values);
}

// The components the evaluation writes from bookings: Adler works 08:00-16:55 without a
// break on 18 days, Berg 07:00-15:00 on two.
TEST(ArbZgEvaluated, BookingsEvaluatedWithoutBreaksBreakThePauseRule)
{
    TestData t;
    MarchBookings march{t};
    march.fill();
    TZeitmodell model(t.data->Sql);
    TAbrechenlauf run(*t.data, model);
    run.RunBatch(MarchBookings::kAdler, MarchBookings::kFirst, MarchBookings::kLast);
    run.RunBatch(MarchBookings::kBerg, MarchBookings::kFirst, MarchBookings::kLast);
    QList<TArbZgBefund> befunde;
    ASSERT_TRUE(PruefeArbeitszeitgesetz(*t.data, {}, MarchBookings::kFirst, MarchBookings::kLast, befunde));
    EXPECT_EQ(text(befunde, MarchBookings::kBerg), "05.03. Pause 0:00/0:30; 05.03. Pause 8:00/6:00; "
                                                   "06.03. Pause 0:00/0:30; 06.03. Pause 8:00/6:00");
    const auto adler = std::count_if(befunde.cbegin(), befunde.cend(),
                                     [](const TArbZgBefund& b) { return b.employeeId == MarchBookings::kAdler; });
    EXPECT_EQ(adler, 36);
    EXPECT_EQ(text(befunde.mid(0, 2), MarchBookings::kAdler), "01.03. Pause 0:00/0:30; 01.03. Pause 8:55/6:00");
}

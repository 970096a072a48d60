// One balance everywhere: vacation, absences and flexitime give the same figures in the
// calendar, the year overview (monthly sums), the running balance and the wage and period
// evaluations and their CSV rows, for every employee and month, also across a month end that
// falls inside an absence. Beside that: what each kind of absence credits, the one vacation
// of the absence and the vacation window, and the days still to come.

#include "absences/abwesenheiten.h"
#include "absences/urlaubsverwaltung.h"
#include "database/data.h"
#include "database/tquery.h"
#include "engine/abrechenlauf.h"
#include "engine/zeitmodell.h"
#include "reports/lists/calendarlists.h"
#include "reports/lists/csvwriter.h"
#include "reports/lists/evaluation.h"
#include "tests/absences/absencefixture.h"
#include "tools/demodata.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <iostream>

using namespace testing_support;

namespace {

constexpr int kAdler = AbsenceData::kAdler;
constexpr int kBerg = AbsenceData::kBerg;
constexpr int kCramer = AbsenceData::kCramer;
constexpr int kDorn = AbsenceData::kDorn;
constexpr int kKrank = AbsenceData::kKrank;
constexpr int kSchulung = AbsenceData::kSchulung;
constexpr int kUrlaubsart = 205;
constexpr int kUnbezahlt = 206;

QDate d(int day, int month, int year = 2024) { return QDate(year, month, day); }

std::string joined(const QStringList& texts) { return texts.join(QStringLiteral(" | ")).toStdString(); }

// The employee's days first..last as the wage and period evaluations read them.
QList<QVariantMap> evaluationDays(TestData& t, const QDate& first, const QDate& last, int employee)
{
    TQuery days;
    days.SQL = reports::EvaluationDayStatement();
    t.data->BeginWork();
    days.Open(t.data->TrDef, {first, last});
    QList<QVariantMap> rows;
    for (days.First(); !days.Eof(); days.Next()) {
        if (days.FieldByName(QStringLiteral("MIKAL_MAID")).toInt() != employee)
            continue;
        QVariantMap row;
        for (const QString& field : days.FieldNames())
            row.insert(field, days.FieldByName(field));
        rows << row;
    }
    days.Close();
    return rows;
}

class OneBalance : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fixture.fill();
        t.exec(QStringLiteral("UPDATE ANWESABW SET ANWABW_VRMODE = 2 WHERE ANWABW_ID = ?"), {kKrank});
        fixture.addKind(kUrlaubsart, 0, "Erholungsurlaub", 0x00FF00);
        t.exec(QStringLiteral("UPDATE ANWESABW SET ANWABW_VRMODE = 1 WHERE ANWABW_ID = ?"), {kUrlaubsart});
        fixture.addKind(kUnbezahlt, 0, "unbezahlt frei", 0);
        t.exec(QStringLiteral("UPDATE ANWESABW SET ANWABW_VRMODE = 4, ANWABW_ISTFKTR = 0 WHERE ANWABW_ID = ?"), {kUnbezahlt});
        for (int employee : {kAdler, kBerg, kCramer, kDorn})
            t.insert(QStringLiteral("URLAUB"), {QStringLiteral("UR_ID"), employee, QStringLiteral("MA_ID"), employee,
                                                QStringLiteral("URLB_JAHR"), 2024, QStringLiteral("URLB_ANZTAGE"), 30,
                                                QStringLiteral("URLB_VORJAHR"), 0, QStringLiteral("URLB_VERFG"), 0});
    }

    void evaluateAll(const QDate& first, const QDate& last)
    {
        TZeitmodell model(t.data->Sql);
        TAbrechenlauf run(*t.data, model);
        run.RunBatch(0, first, last);
    }

    // "target actual flexitime" of a day as the calendar shows it.
    QString day(int employee, const QDate& date) { return fixture.view(employee, date); }

    int takenDays(int employee) { return vacation.CountTakenDays(employee, 2024); }

    QList<QVariantMap> dayRows(const QDate& first, const QDate& last, int employee)
    {
        return evaluationDays(t, first, last, employee);
    }

    TestData t;
    AbsenceData fixture{t};
    TAbwesenheiten absences{*t.data};
    TUrlaubsverwaltung vacation{*t.data};
};

// Berg: vacation in the vacation window, a vacation kind in the absence window, a whole-day
// and a partial absence, unpaid leave and a sickness from Thursday 28 March to Tuesday 2 April.
void bookTheMonth(TAbwesenheiten& absences, TUrlaubsverwaltung& vacation)
{
    vacation.Mark(kBerg, QStringLiteral("30"), d(11, 3), d(12, 3), TUrlaubsart::Genommen);
    absences.Book(kBerg, kUrlaubsart, QString(), d(18, 3), d(19, 3));
    absences.Book(kBerg, kSchulung, QString(), d(13, 3), d(13, 3));
    absences.Book(kBerg, kSchulung, QStringLiteral("2"), d(6, 3), d(6, 3));
    absences.Book(kBerg, kUnbezahlt, QString(), d(20, 3), d(20, 3));
    absences.Book(kBerg, kKrank, QString(), d(28, 3), d(2, 4));
    absences.Book(kDorn, kKrank, QStringLiteral("1,5"), d(4, 3), d(4, 3));
}

TEST_F(OneBalance, EachAbsenceCreditsWhatItsKindSays)
{
    bookTheMonth(absences, vacation);
    evaluateAll(d(1, 3), d(30, 4));
    EXPECT_EQ(day(kBerg, d(11, 3)), QStringLiteral("480 480 0"));   // vacation window
    EXPECT_EQ(day(kBerg, d(18, 3)), QStringLiteral("480 480 0"));   // vacation kind
    EXPECT_EQ(day(kBerg, d(13, 3)), QStringLiteral("480 480 0"));   // whole day, no duration
    EXPECT_EQ(day(kBerg, d(6, 3)), QStringLiteral("480 600 120"));  // 8 h worked and 2 h credited
    EXPECT_EQ(day(kBerg, d(20, 3)), QStringLiteral("480 0 -480"));  // unpaid: factor 0
    EXPECT_EQ(day(kBerg, d(30, 3)), QStringLiteral("0 0 0"));       // Saturday inside the sickness
    EXPECT_EQ(day(kBerg, d(2, 4)), QStringLiteral("480 480 0"));
    EXPECT_EQ(day(kDorn, d(4, 3)), QStringLiteral("240 90 -150"));  // part-time: 4 h target
    EXPECT_TRUE(t.msgs.errors().isEmpty()) << joined(t.msgs.errors());
}

TEST_F(OneBalance, EveryPlaceShowsTheSameBalance)
{
    bookTheMonth(absences, vacation);
    evaluateAll(d(1, 3), d(30, 4));
    // A correction of March moves April's running balance; it stays as the clerk typed it.
    t.exec(QStringLiteral("UPDATE TW_MONATSSUMME SET GLEITZEIT_KORREKTUR = 90 WHERE MITARBEITERID = ? AND JAHR = 2024 "
                          "AND MONAT = 3"),
           {kBerg});

    for (int employee : {kAdler, kBerg, kCramer, kDorn}) {
        for (int month : {3, 4}) {
            SCOPED_TRACE(QStringLiteral("employee %1, month %2").arg(employee).arg(month).toStdString());
            const QDate first = d(1, month);
            const QDate last = first.addMonths(1).addDays(-1);
            // The calendar: the sum of the month's days and the running balance on its last day.
            const QList<QVariantList> calendar =
                t.rows(QStringLiteral("SELECT MIKAL_GLEIT, GLEITZEIT_KUMULIERT, MIKAL_IST FROM P_MITARBEITERKALENDER_MA(?, ?, ?)"),
                       {first, last, employee});
            ASSERT_EQ(calendar.size(), first.daysInMonth());
            int calendarSum = 0, creditedTime = 0;
            for (const QVariantList& row : calendar) {
                calendarSum += row[0].toInt();
                creditedTime += row[2].toInt();
            }
            const int runningBalance = calendar.last()[1].toInt();

            // The year overview: the monthly sums.
            const QVariantList sums =
                t.rows(QStringLiteral("SELECT GLEITZEIT, GLEITZEIT_KUMULIERT FROM TW_MONATSSUMME WHERE MITARBEITERID = ? "
                                      "AND JAHR = 2024 AND MONAT = ?"),
                       {employee, month})
                    .value(0);
            EXPECT_EQ(sums.value(0).toInt(), calendarSum);
            EXPECT_EQ(sums.value(1).toInt(), runningBalance);

            // The wage and period evaluations, with the statement and day reader they use.
            reports::TLohn lohn;
            for (const QVariantMap& row : dayRows(first, last, employee))
                lohn.addDay(reports::DayValuesOf(row));
            EXPECT_EQ(lohn.gleit, calendarSum);
            EXPECT_EQ(lohn.summe(), creditedTime);
            const QStringList csv = reports::EvaluationCsvRow(lohn);
            EXPECT_EQ(csv.value(11), reports::CsvHours(calendarSum));  // "Überhang"
        }
    }
    // Berg's March: vacation 4 days, sickness 28. and 29., the month end inside it.
    reports::TLohn berg;
    for (const QVariantMap& row : dayRows(d(1, 3), d(31, 3), kBerg))
        berg.addDay(reports::DayValuesOf(row));
    EXPECT_EQ(berg.urlaub, 4 * 480);
    EXPECT_EQ(berg.krank, 2 * 480);
    EXPECT_TRUE(t.msgs.errors().isEmpty()) << joined(t.msgs.errors());
}

} // namespace

namespace {

QList<QDate> datesOf(const QList<TTagesmarke>& marks, int value)
{
    QList<QDate> dates;
    for (const TTagesmarke& mark : marks)
        if (mark.value == value)
            dates << mark.date;
    return dates;
}

TEST_F(OneBalance, VacationIsOneWhicheverWindowBooksIt)
{
    absences.Book(kBerg, kUrlaubsart, QStringLiteral("3"), d(18, 3), d(19, 3));
    EXPECT_EQ(takenDays(kBerg), 2);
    EXPECT_EQ(datesOf(vacation.Marks(kBerg, 2024), kUrlaubGenommen), (QList<QDate>{d(18, 3), d(19, 3)}));
    // Vacation is counted in days: the duration typed with a vacation kind is not kept.
    EXPECT_EQ(fixture.absences(kBerg, d(18, 3), d(19, 3)), (texts({"18.03. 205 0", "19.03. 205 0"})));

    vacation.Mark(kBerg, QStringLiteral("30"), d(11, 3), d(12, 3), TUrlaubsart::Genommen);
    EXPECT_EQ(datesOf(absences.Marks(kBerg, 2024), kUrlaubsart), (QList<QDate>{d(11, 3), d(12, 3), d(18, 3), d(19, 3)}));
    const QList<QVariantList> listed =
        t.rows(reports::AbsenceListStatement().join(QLatin1Char(' ')), {d(11, 3), d(11, 3)});
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0][4].toString(), QStringLiteral("Erholungsurlaub"));

    // Removed on either side, gone on both.
    t.msgs.answer(MsgButton::Yes);
    EXPECT_TRUE(absences.Remove(kBerg, d(11, 3), d(11, 3)));
    EXPECT_EQ(datesOf(vacation.Marks(kBerg, 2024), kUrlaubGenommen), (QList<QDate>{d(12, 3), d(18, 3), d(19, 3)}));
    t.msgs.answer(MsgButton::Yes);
    EXPECT_TRUE(vacation.Remove(kBerg, d(18, 3), d(19, 3)));
    EXPECT_EQ(datesOf(absences.Marks(kBerg, 2024), kUrlaubsart), (QList<QDate>{d(12, 3)}));
    EXPECT_EQ(t.rows(QStringLiteral("SELECT URLB_VERFG FROM URLAUB WHERE MA_ID = ?"), {kBerg}).value(0).value(0).toInt(), 1);

    // Sick on a vacation day: the day is no vacation day any more.
    absences.Book(kBerg, kKrank, QString(), d(12, 3), d(12, 3));
    EXPECT_EQ(takenDays(kBerg), 0);
    EXPECT_TRUE(t.msgs.errors().isEmpty()) << joined(t.msgs.errors());
}

TEST_F(OneBalance, AVacationDayWithoutVacationKindIsListedAsVacation)
{
    t.exec(QStringLiteral("DELETE FROM ANWESABW WHERE ANWABW_ID = ?"), {kUrlaubsart});
    vacation.Mark(kBerg, QStringLiteral("30"), d(11, 3), d(11, 3), TUrlaubsart::Genommen);
    EXPECT_EQ(absences.Marks(kBerg, 2024), (QList<TTagesmarke>{{d(11, 3), kVacationWithoutKind}}));
    const QList<QVariantList> listed =
        t.rows(reports::AbsenceListStatement().join(QLatin1Char(' ')), {d(11, 3), d(11, 3)});
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0][4].toString(), QStringLiteral("Urlaub"));
    EXPECT_EQ(day(kBerg, d(11, 3)), QStringLiteral("480 480 0"));
}

TEST_F(OneBalance, DaysToComeOweNothingYet)
{
    vacation.Mark(kBerg, QStringLiteral("30"), d(25, 3), d(26, 3), TUrlaubsart::Genommen);
    TZeitmodell model(t.data->Sql);
    TAbrechenlauf run(*t.data, model);
    run.SetToday(d(14, 3));
    ASSERT_TRUE(run.RunBatch(kBerg, d(1, 3), d(31, 3)));
    EXPECT_EQ(day(kBerg, d(14, 3)), QStringLiteral("480 0 -480"));
    EXPECT_EQ(day(kBerg, d(15, 3)), QStringLiteral("480 0 0"));   // target kept, no deficit
    EXPECT_EQ(day(kBerg, d(25, 3)), QStringLiteral("480 480 0"));
    // Berg worked 5 and 6 March; the other eight weekdays up to the 14th are owed.
    EXPECT_EQ(t.rows(QStringLiteral("SELECT GLEITZEIT FROM TW_MONATSSUMME WHERE MITARBEITERID = ? AND JAHR = 2024 "
                                    "AND MONAT = 3"),
                     {kBerg})
                  .value(0)
                  .value(0)
                  .toInt(),
              -8 * 480);
    // Once the days have passed, they owe their target.
    run.SetToday(d(31, 3));
    ASSERT_TRUE(run.RunBatch(kBerg, d(1, 3), d(31, 3)));
    EXPECT_EQ(day(kBerg, d(15, 3)), QStringLiteral("480 0 -480"));
}

} // namespace

// The demo month of 25 employees with vacation from both windows and sick days: the largest
// difference between any two places that show an employee's balance is printed and must be 0.
namespace {

TEST(OneBalanceOnTheDemoMonth, NoPlaceDiffersByAMinute)
{
    TestData t;
    DemoOptions options;
    options.employees = 25;
    options.month = QDate(2026, 11, 1);
    const DemoSummary demo = GenerateDemoData(*t.data, options);
    ASSERT_TRUE(demo.ok);
    const QDate first = demo.first, last = demo.last;
    const auto employee = [&](int number) {
        return t.rows(QStringLiteral("SELECT MA_ID FROM MITARBEITER WHERE MA_NR = ?"), {number}).value(0).value(0).toInt();
    };
    t.exec(QStringLiteral("INSERT INTO ANWESABW (ANWABW_ID, KONTO_NR, ANWABW_TYP, ANWABW_BEZ, ANWABW_VRMODE) "
                          "VALUES (901, 0, 0, 'Urlaub', 1)"));
    t.exec(QStringLiteral("INSERT INTO ANWESABW (ANWABW_ID, KONTO_NR, ANWABW_TYP, ANWABW_BEZ, ANWABW_VRMODE) "
                          "VALUES (902, 0, 0, 'AU', 2)"));
    const auto freeDays = [&](int id, const QDate& from, const QDate& to) {
        t.exec(QStringLiteral("DELETE FROM ZEITBU WHERE ZS_MAID = ? AND ZS_BUDATE BETWEEN ? AND ?"), {id, from, to});
    };
    TAbwesenheiten absences(*t.data);
    TUrlaubsverwaltung vacation(*t.data);
    freeDays(employee(1003), QDate(2026, 11, 23), QDate(2026, 11, 27));
    absences.Book(employee(1003), 901, QString(), QDate(2026, 11, 23), QDate(2026, 11, 27));
    freeDays(employee(1005), QDate(2026, 11, 12), QDate(2026, 11, 13));
    absences.Book(employee(1005), 902, QString(), QDate(2026, 11, 12), QDate(2026, 11, 13));
    freeDays(employee(1007), QDate(2026, 11, 30), QDate(2026, 11, 30));
    vacation.Mark(employee(1007), QStringLiteral("30"), QDate(2026, 11, 30), QDate(2026, 11, 30), TUrlaubsart::Genommen);
    absences.Book(employee(1009), 902, QStringLiteral("3"), QDate(2026, 11, 2), QDate(2026, 11, 2));

    TZeitmodell model(t.data->Sql);
    TAbrechenlauf run(*t.data, model);
    run.SetToday(QDate(2026, 12, 18));
    run.RunBatch(0, first, last);

    int largest = 0;
    for (const QVariantList& e : t.rows(QStringLiteral("SELECT MA_ID FROM MITARBEITER"))) {
        const int id = e[0].toInt();
        const QList<QVariantList> calendar =
            t.rows(QStringLiteral("SELECT MIKAL_GLEIT, GLEITZEIT_KUMULIERT FROM P_MITARBEITERKALENDER_MA(?, ?, ?)"),
                   {first, last, id});
        int calendarSum = 0;
        for (const QVariantList& row : calendar)
            calendarSum += row[0].toInt();
        const QVariantList sums =
            t.rows(QStringLiteral("SELECT GLEITZEIT, GLEITZEIT_KUMULIERT FROM TW_MONATSSUMME WHERE MITARBEITERID = ? "
                                  "AND JAHR = 2026 AND MONAT = 11"),
                   {id}).value(0);
        reports::TLohn lohn;
        for (const QVariantMap& row : evaluationDays(t, first, last, id))
            lohn.addDay(reports::DayValuesOf(row));
        const QList<int> places{calendarSum, calendar.last()[1].toInt(), sums.value(0).toInt(), sums.value(1).toInt(),
                                lohn.gleit};
        largest = std::max(largest, *std::max_element(places.begin(), places.end())
                                        - *std::min_element(places.begin(), places.end()));
    }
    std::cout << "largest difference between two places showing a balance: " << largest << " minutes\n";
    EXPECT_EQ(largest, 0);
    // 1003's vacation is vacation in the account too.
    EXPECT_EQ(vacation.CountTakenDays(employee(1003), 2026), 5);
}

} // namespace

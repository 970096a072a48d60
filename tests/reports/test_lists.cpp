// The lists and evaluations without windows: pairing come and go, the attendance period,
// the evaluation totals and the CSV file.
#include "reports/lists/attendance.h"
#include "reports/lists/calendarlists.h"
#include "reports/lists/csvwriter.h"
#include "reports/lists/evaluation.h"
#include "reports/lists/wagetypes.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace reports;
using namespace Qt::Literals::StringLiterals;

namespace {

// Shared day for the times bookings() builds, so a come and its go written in one text lie on the
// same date. The midnight test adds the second day itself.
const QDate kDay(2026, 3, 2);

// "06:00 1 | 11:00 3 | 11:30 4 | 14:30 2" for one employee on kDay (employee id 7 unless
// the item carries "@id").
QList<TBooking> bookings(const char* text)
{
    // Nothing is sorted here: the order in the text is the order PairBookings receives, so a case
    // has to write its bookings in the sequence it wants to test.
    QList<TBooking> out;
    for (const QString& item : QString::fromUtf8(text).split(u'|', Qt::SkipEmptyParts)) {
        // simplified() removes the blanks around the bars, which leaves the time at index 0 and
        // the kind at index 1. Both must be written, because they are read without a size check;
        // only the employee id may be left out.
        QStringList parts = item.simplified().split(u' ');
        TBooking b;
        // mid(1) cuts off the "@", so "@8" becomes employee 8.
        b.employeeId = parts.size() > 2 ? parts[2].mid(1).toInt() : 7;
        b.number = QString::number(b.employeeId);
        b.name = u"Name %1"_s.arg(b.employeeId);
        b.group = u"Lager"_s;
        b.kind = parts[1].toInt();
        b.time = QDateTime(kDay, QTime::fromString(parts[0], u"hh:mm"_s));
        out.append(b);
    }
    return out;
}

// A row as "come-go minutes/break remark".
QString rowText(const TDaten& row)
{
    // An invalid moment prints as "--". With the separating dash a come without a go reads
    // "13:00---", and a row with neither moment reads "-----".
    const auto t = [](const QDateTime& m) { return m.isValid() ? m.time().toString(u"hh:mm"_s) : u"--"_s; };
    return u"%1-%2 %3/%4%5"_s.arg(t(row.come), t(row.go), HoursMinutes(row.minutes), HoursMinutes(row.breakMinutes),
                                  row.remark.isEmpty() ? QString() : u" "_s + row.remark);
}

QStringList paired(const char* text)
{
    // Pairs and formats in one go, so a failing case shows readable rows such as "06:00-14:30
    // 8:30/0:30" instead of objects.
    QStringList out;
    for (const TDaten& row : PairBookings(bookings(text)))
        out.append(rowText(row));
    return out;
}

} // namespace

// One pairing example. The name becomes part of the test's name, so it must be unique and hold
// only letters, digits and underscores, as GoogleTest demands.
struct PairingCase {
    const char* name;
    const char* bookings;
    QStringList rows;
};

// The parameterised cases are registered as "Bookings/Pairing", the plain TESTs below as
// "Pairing"; a test filter has to allow for both.
class Pairing : public ::testing::TestWithParam<PairingCase> {};

// Compares the whole list, so a missing, additional or reordered row fails as well as a wrong
// time.
TEST_P(Pairing, ComeAndGoMakeOnePresenceWithItsBreaks)
{
    EXPECT_EQ(paired(GetParam().bookings), GetParam().rows);
}

// Kind 1 is come, 2 go, 3 and 4 begin and end a break. The minutes are gross: in TwoBreaks 06:00
// to 14:30 stays 8:30 while 15 + 30 minutes appear as break 0:45. A break still open is closed by
// the go, and kinds 5 and 6 change neither figure. A second come, a go without a come or a change
// of employee gives a row with no minutes and the remark "***", after which pairing goes on
// normally.
INSTANTIATE_TEST_SUITE_P(
    Bookings, Pairing,
    ::testing::Values(
        PairingCase{"TwoPresences", "07:00 1 | 12:00 2 | 12:30 1 | 16:15 2", {u"07:00-12:00 5:00/0:00"_s, u"12:30-16:15 3:45/0:00"_s}},
        PairingCase{"OneBreak", "06:00 1 | 11:00 3 | 11:30 4 | 14:30 2", {u"06:00-14:30 8:30/0:30"_s}},
        PairingCase{"TwoBreaks", "06:00 1 | 09:00 3 | 09:15 4 | 12:00 3 | 12:30 4 | 14:30 2", {u"06:00-14:30 8:30/0:45"_s}},
        PairingCase{"ThreeBreaks", "06:00 1 | 08:00 3 | 08:10 4 | 10:00 3 | 10:20 4 | 12:00 3 | 12:30 4 | 15:00 2",
                    {u"06:00-15:00 9:00/1:00"_s}},
        PairingCase{"BreakOpenUntilGo", "06:00 1 | 13:00 3 | 14:00 2", {u"06:00-14:00 8:00/1:00"_s}},
        PairingCase{"WageTypeInside", "06:00 1 | 08:00 5 | 10:00 6 | 14:00 2", {u"06:00-14:00 8:00/0:00"_s}},
        PairingCase{"EndsWithCome", "07:00 1 | 12:00 2 | 13:00 1", {u"07:00-12:00 5:00/0:00"_s, u"13:00--- 0:00/0:00 ***"_s}},
        PairingCase{"TwoComes", "07:00 1 | 07:05 1 | 15:00 2", {u"07:00--- 0:00/0:00 ***"_s, u"07:05-15:00 7:55/0:00"_s}},
        PairingCase{"GoWithoutCome", "07:00 2 | 08:00 1 | 09:00 2", {u"----- 0:00/0:00 ***"_s, u"08:00-09:00 1:00/0:00"_s}},
        PairingCase{"AnotherEmployee", "07:00 1 @7 | 08:00 1 @8 | 16:00 2 @8",
                    {u"07:00--- 0:00/0:00 ***"_s, u"08:00-16:00 8:00/0:00"_s}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Pairing, RowsCarryTheEmployeesTexts)
{
    const QList<TDaten> rows = PairBookings(bookings("07:00 1 @3 | 08:00 2 @3 | 09:00 1 @4 | 10:00 2 @4"));
    // ASSERT rather than EXPECT, because rows[1] below would be out of range with fewer rows.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].number, u"4"_s);
    EXPECT_EQ(rows[1].name, u"Name 4"_s);
    EXPECT_EQ(rows[1].group, u"Lager"_s);
    EXPECT_EQ(rows[1].minutes, 60);
}

TEST(Pairing, MinutesAreWholeMinutesAcrossMidnight)
{
    // Only 8 hours and 1 second pass here, and dividing the seconds by 60 would give 480. Expected
    // are the 481 minutes between the clock readings 22:00 and 06:01.
    EXPECT_EQ(WholeMinutesBetween(QDateTime(kDay, QTime(22, 0, 59)), QDateTime(kDay.addDays(1), QTime(6, 1, 0))), 481);
    EXPECT_EQ(HoursMinutes(485), u"8:05"_s);
    // The sign stands once in front of the whole value, and the minutes after the colon stay
    // positive.
    EXPECT_EQ(HoursMinutes(-90), u"-1:30"_s);
}

// From and Until look at the first day alone and ignore the last one; None and Between span both
// days. The second time matters to Between only.
TEST(AttendancePeriodTable, TimeConditionsPickTheirMoments)
{
    const QDate from(2026, 3, 2), to(2026, 3, 4);
    // The last millisecond of the day, so a booking late in the final minute still lies inside the
    // period.
    const QTime first(6, 30), second(14, 0), end(23, 59, 59, 999);
    const struct {
        TimeCondition condition;
        QDateTime von, bis;
    } cases[] = {{TimeCondition::None, QDateTime(from, QTime(0, 0)), QDateTime(to, end)},
                 {TimeCondition::From, QDateTime(from, first), QDateTime(from, end)},
                 {TimeCondition::Until, QDateTime(from, QTime(0, 0)), QDateTime(from, first)},
                 {TimeCondition::Between, QDateTime(from, first), QDateTime(to, second)}};
    for (const auto& c : cases) {
        // All four conditions get the same arguments, which shows that the unused date or time
        // really has no influence on the result.
        const auto period = AttendancePeriod(from, to, c.condition, first, second);
        EXPECT_EQ(period.first, c.von) << int(c.condition);
        EXPECT_EQ(period.second, c.bis) << int(c.condition);
    }
}

TEST(ListPeriod, OneDayOrAPeriod)
{
    // The prefix is used for a single day only; a real period brings its own wording and drops
    // "Urlaub am".
    EXPECT_EQ(ListPeriodText(QDate(2026, 5, 4), QDate(2026, 5, 4), u"Urlaub am "_s), u"Urlaub am 04.05.2026"_s);
    EXPECT_EQ(ListPeriodText(QDate(2026, 5, 4), QDate(2026, 5, 8), u"Urlaub am "_s),
              u"Zeitraum vom 04.05.2026 bis 08.05.2026"_s);
}

TEST(VacationStatement, TakenAndPlannedSwitchTheWhereLine)
{
    // The statement is a list of lines and contains() compares whole elements, so even the two
    // blanks before "=" in the taken line have to match.
    QStringList statement = VacationListStatement();
    SetVacationKind(statement, true);
    EXPECT_TRUE(statement.contains(u"WHERE MIKAL_UIST  = 1"_s));
    EXPECT_FALSE(statement.contains(u"WHERE MIKAL_UPLAN = 1"_s));
    // Switching back on the same list checks that the line is found again after it was replaced
    // once.
    SetVacationKind(statement, false);
    EXPECT_TRUE(statement.contains(u"WHERE MIKAL_UPLAN = 1"_s));
    // An equal line count means the condition was exchanged in place, not added.
    EXPECT_EQ(statement.size(), VacationListStatement().size());
}

// A hand-computed month: 20 working days of 480 target, every day 500 actual, 30 break,
// 60 night, 20 flexitime and 5 overtime; one Saturday with 240, a Sunday with 120 and a
// holiday with 480; three vacation days, two sick days (class "Krankheit" under another name),
// a business trip of 300 and a paid absence whose name contains "krank".
TEST(EvaluationTotals, EachColumnSumsItsOwnValue)
{
    // The arguments follow the order soll, ist, pause, nacht, Saturday, Sunday, holiday, overtime,
    // flexitime. Vacation and absence values are set on the returned day instead.
    const auto day = [](int soll, int ist = 0, int pause = 0, int nacht = 0, int sa = 0, int so = 0, int feiertag = 0,
                        int ueberst = 0, int gleit = 0) {
        TDayValues d;
        d.soll = soll, d.ist = ist, d.pause = pause, d.nacht = nacht, d.samstag = sa, d.sonntag = so;
        d.feiertag = feiertag, d.ueberst = ueberst, d.gleit = gleit;
        return d;
    };
    TLohn lohn;
    for (int i = 0; i < 20; ++i)
        lohn.addDay(day(480, 500, 30, 60, 0, 0, 0, 5, 20));
    lohn.addDay(day(0, 240, 0, 0, 240, 0, 0, 0, 240));
    lohn.addDay(day(0, 120, 0, 0, 0, 120, 0, 0, 120));
    lohn.addDay(day(0, 480, 0, 0, 0, 0, 480, 0, 480));
    for (int i = 0; i < 3; ++i) {
        TDayValues vacation = day(480);
        vacation.urlaub = 480;
        lohn.addDay(vacation);
    }
    for (int i = 0; i < 2; ++i) {
        TDayValues sick = day(480);
        sick.abwGut = 480;
        // Type 0 with the class Krankheit goes to the sick total; the business trip below has type
        // 1 and goes to its own.
        sick.absenceType = 0;
        sick.absenceClass = TAbwesenheitsklasse::Krankheit;
        sick.absenceName = u"AU"_s;  // the class counts, not the name
        lohn.addDay(sick);
    }
    // 180 minutes present plus 300 credited fill the target of 480; only the 300 belong to
    // dienstgang.
    TDayValues trip = day(480, 180);
    trip.abwGut = 300;
    trip.absenceType = 1;
    trip.absenceName = u"Dienstgang"_s;
    lohn.addDay(trip);
    TDayValues training = day(480);
    training.abwGut = 480;
    training.absenceType = 0;
    training.absenceName = u"Krankenbesuch"_s;  // a name with "krank" is no sickness
    lohn.addDay(training);

    // 27 days carry a target: 20 worked, 3 vacation, 2 sick, the trip and the training. The
    // Saturday, Sunday and holiday have none.
    EXPECT_EQ(lohn.soll, 27 * 480);
    EXPECT_EQ(lohn.ist, 20 * 500 + 240 + 120 + 480 + 180);
    EXPECT_EQ(lohn.pause, 600);
    EXPECT_EQ(lohn.nacht, 1200);
    EXPECT_EQ(lohn.samstag, 240);
    EXPECT_EQ(lohn.sonntag, 120);
    EXPECT_EQ(lohn.feiertag, 480);
    EXPECT_EQ(lohn.ueberst, 100);
    EXPECT_EQ(lohn.gleit, 400 + 240 + 120 + 480);
    EXPECT_EQ(lohn.urlaub, 1440);
    EXPECT_EQ(lohn.krank, 960);
    EXPECT_EQ(lohn.dienstgang, 300);
    // The last 480 is the training day, which has no total of its own but still counts in the sum.
    // Flexitime and overtime are not added: 11020 + 1440 + 960 + 300 + 480 = 14200.
    EXPECT_EQ(lohn.summe(), lohn.ist + 1440 + 960 + 300 + 480);
    lohn.reset();
    EXPECT_EQ(lohn.summe(), 0);
    // Checked separately because summe() does not contain the flexitime and would be 0 even if it
    // were left over.
    EXPECT_EQ(lohn.gleit, 0);
}

TEST(EvaluationTotals, YearListStartsTenYearsBackButNotBefore2000)
{
    EXPECT_EQ(EvaluationYears(2026).first(), 2016);
    EXPECT_EQ(EvaluationYears(2026).last(), 2026);
    // Ten years before 2005 would be 1995; the list is cut at 2000 and therefore holds six years,
    // not eleven.
    EXPECT_EQ(EvaluationYears(2005), (QList<int>{2000, 2001, 2002, 2003, 2004, 2005}));
    EXPECT_EQ(MonthName(3), u"März"_s);
}

TEST(Csv, SemicolonsCommaAndByteOrderMark)
{
    CsvTable table;
    table.headings = {u"Pers.Nr."_s, u"Name"_s, u"Stunden"_s};
    // The semicolon and the quotation marks force quoting. CsvHours turns 510 minutes into 8,50
    // with two decimals, while CsvCell keeps 1234,5 as it is, without a thousands separator.
    table.rows = {{u"7"_s, u"Müller; Jörg"_s, CsvHours(510)}, {u"8"_s, u"Say \"hi\""_s, CsvCell(1234.5)}};
    const QByteArray text = CsvText(table);
    EXPECT_TRUE(text.startsWith("\xEF\xBB\xBF"));
    // mid(3) skips the three bytes of the byte order mark. Inner quotation marks are doubled, and
    // the last line ends with CR LF too.
    EXPECT_EQ(QString::fromUtf8(text.mid(3)),
              u"Pers.Nr.;Name;Stunden\r\n7;\"Müller; Jörg\";8,50\r\n8;\"Say \"\"hi\"\"\";1234,5\r\n"_s);
}

TEST(Csv, CellsOfValues)
{
    EXPECT_EQ(CsvCell(QDate(2026, 3, 2)), u"02.03.2026"_s);
    EXPECT_EQ(CsvCell(QDateTime(QDate(2026, 3, 2), QTime(7, 5))), u"02.03.2026 07:05"_s);
    // An empty value gives an empty cell, not a 0 or a placeholder text.
    EXPECT_EQ(CsvCell(QVariant()), QString());
    EXPECT_EQ(CsvCell(-0.25), u"-0,25"_s);
    EXPECT_EQ(CsvHours(-90), u"-1,50"_s);
}

TEST(Csv, WritesTheFileWholeOrFails)
{
    QTemporaryDir dir;
    CsvTable table{{u"A"_s}, {{u"1"_s}}};
    const QString path = dir.filePath(u"liste.csv"_s);
    ASSERT_TRUE(WriteCsv(path, table));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), CsvText(table));
    QString error;
    // The folder "fehlt" was never created. Writing must report the failure with a text and must
    // not create the folder or file on its own.
    EXPECT_FALSE(WriteCsv(dir.filePath(u"fehlt/liste.csv"_s), table, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath(u"fehlt/liste.csv"_s)));
}

// A list holds names and hours: a new file is its owner's only, an existing one keeps the
// mode the administrator gave it.
TEST(Csv, ANewListFileIsReadableByItsOwnerOnly)
{
    QTemporaryDir dir;
    CsvTable table{{u"Name"_s}, {{u"Müller"_s}}};
    const QString path = dir.filePath(u"liste.csv"_s);
    ASSERT_TRUE(WriteCsv(path, table));
    // Owner bits are tested along with these. The mask leaves out the flags for the current user,
    // which Qt may report in addition and which would spoil an exact comparison.
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    EXPECT_EQ(QFile::permissions(path) & (others | QFile::ReadOwner | QFile::WriteOwner), QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    // The second write meets a file with group read set; the mode must survive the replacement of
    // the content.
    ASSERT_TRUE(WriteCsv(path, table));
    EXPECT_EQ(QFile::permissions(path) & others, QFile::ReadGroup);
}

// ---------------------------------------------------------------------------------------
// Wage types

namespace {

// The first name is fixed, so the group texts expected below all read "Name, Vorname".
TComponent component(int employee, const char* name, int wageType, const char* costCentre, qint64 minutes)
{
    TComponent c;
    c.employeeId = employee;
    c.number = QString::number(employee);
    c.name = QString::fromUtf8(name);
    c.firstName = u"Vorname"_s;
    c.wageType = wageType;
    c.wageTypeName = u"Lohnart %1"_s.arg(wageType);
    c.costCentre = QString::fromUtf8(costCentre);
    c.minutes = minutes;
    return c;
}

QStringList rowTexts(const QList<QVariantMap>& rows)
{
    QStringList out;
    // A missing key yields an empty text, hence the "||" where a summed row names no cost centre.
    for (const QVariantMap& r : rows)
        out << u"%1|%2|%3|%4|%5"_s.arg(r[u"GRUPPE"_s].toString(), r[u"LA_NR"_s].toString(), r[u"KST"_s].toString(),
                                       r[u"DAUER"_s].toString(), r[u"PROZENT"_s].toString());
    return out;
}

} // namespace

TEST(WageTypes, EmployeesSumPerWageTypeWithSharesAndAnOverallSummary)
{
    const QList<TComponent> components = {component(1, "Adler", 100, "K1", 300), component(1, "Adler", 200, "K1", 60),
                                          component(1, "Adler", 100, "K2", 240), component(2, "Berg", 200, "K1", 90)};
    // Adler has 300 + 240 minutes on wage type 100 and 60 on 200, so 540 of 600 is 90,00. The
    // overall shares refer to all 690 minutes: 540 gives 78,26 and 150 gives 21,74.
    EXPECT_EQ(rowTexts(WageTypeRows(components, false)),
              (QStringList{u"Mitarbeiter: Adler, Vorname|100||9:00 Std.|90,00"_s,
                           u"Mitarbeiter: Adler, Vorname|200||1:00 Std.|10,00"_s,
                           u"Mitarbeiter: Berg, Vorname|200||1:30 Std.|100,00"_s,
                           u"Zusammen nach Lohnarten|100||9:00 Std.|78,26"_s,
                           u"Zusammen nach Lohnarten|200||2:30 Std.|21,74"_s}));
    // With cost centres the 540 minutes split into K1 and K2, and the overall summary is left out.
    EXPECT_EQ(rowTexts(WageTypeRows(components, true)),
              (QStringList{u"Mitarbeiter: Adler, Vorname|100|K1|5:00 Std.|50,00"_s,
                           u"Mitarbeiter: Adler, Vorname|100|K2|4:00 Std.|40,00"_s,
                           u"Mitarbeiter: Adler, Vorname|200|K1|1:00 Std.|10,00"_s,
                           u"Mitarbeiter: Berg, Vorname|200|K1|1:30 Std.|100,00"_s}));
    // The summary rows do not count again in the report's total.
    qint64 total = 0;
    for (const QVariantMap& r : WageTypeRows(components, false))
        total += r[u"GESAMT"_s].toLongLong();
    // 540 + 60 + 90. If the summary rows also carried their minutes in GESAMT, the total would
    // double to 1380.
    EXPECT_EQ(total, 690);
}

TEST(WageTypes, ComponentsRoundToWholeMinutesAndEmployeesAreParameters)
{
    const QDateTime begin(QDate(2026, 3, 2), QTime(6, 0, 0));
    TComponent c = ComponentOf({{u"MAID"_s, 7}, {u"LA_NR"_s, 100}, {u"BEGIN_ZEIT"_s, begin}, {u"ENDE_ZEIT"_s, begin.addSecs(8 * 3600 + 31)}});
    // 8 hours and 31 seconds are 480.52 minutes, which round up to 481.
    EXPECT_EQ(c.minutes, 481);
    // The number is right-aligned to six characters, so that the names line up in a list.
    EXPECT_EQ(WageTypeEmployeeText(u"12"_s, u"Müller"_s, u"Max"_s), u"    12 Müller, Max"_s);
    // Without employees the condition has to vanish altogether, since "IN ()" is not valid in
    // standard SQL.
    EXPECT_FALSE(WageTypeComponentStatement(0).join(u' ').contains(u"MA_ID IN"_s));
    EXPECT_TRUE(WageTypeComponentStatement(2).join(u' ').contains(u"AND M.MA_ID IN (?, ?)"_s));
    // The values are bound by position: the two dates first, then one id for each question mark,
    // in the given order.
    EXPECT_EQ(WageTypeComponentParams(QDate(2026, 3, 1), QDate(2026, 3, 31), {4, 9}),
              (QVariantList{QDate(2026, 3, 1), QDate(2026, 3, 31), 4, 9}));
}

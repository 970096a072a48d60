// The list, evaluation and printout windows on a small database: what the grids list, the
// rows the delivered templates print (as text), the periods' last days and the CSV files.
#include "reports/engine/reportrenderer.h"
#include "reports/lists/csvwriter.h"
#include "reports/ui/frmanwesenheit.h"
#include "reports/ui/frmauswlohnart.h"
#include "reports/ui/frmdruckmitarb.h"
#include "reports/ui/frmkalenderlisten.h"
#include "reports/ui/frmlohnabrechnung.h"
#include "tests/support/testdata.h"
#include "widgets/datetimefield.h"
#include "widgets/framemitarbeiter.h"
#include "widgets/querygrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace testing_support;
using namespace Qt::Literals::StringLiterals;

namespace {

// Monday 2 March 2026 to Sunday 8 March; Friday 6 March is a holiday.
const QDate kMonday(2026, 3, 2);

// GoogleTest builds a new fixture for each test, so rows, settings folder and booking keys start
// afresh and no test depends on another.
class ListWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before the test body runs, so the variable already names the temporary folder when a
        // test creates its window.
        qputenv("TALLWERK_USER_CONFIG", QFile::encodeName(m_config.path()));
        // addEmployee() refers to this group by its id 7; its name is the "Lager" in the expected
        // lines.
        t.insert(u"GRUPPEN"_s, {u"GRP_ID"_s, 7, u"ABT_NR"_s, 1, u"MAB_ID"_s, 1, u"GRP_KURZ"_s, u"LAG"_s, u"GRP_BEZ"_s, u"Lager"_s});
        addEmployee(201, "1", "Adler", "Anna", QDate(1980, 5, 1));
        // The apostrophe checks that names survive queries and report values, and the missing
        // birth date checks the empty cell.
        addEmployee(202, "2", "O'Brien", "Olaf", QDate());
        addEmployee(203, "3", "Müller", "Max", QDate(1975, 1, 2));
        addEmployee(204, "4", "Zoll", "Zeno", QDate());
        // Absence 301 is the sick case with type 0, 302 the business trip with type 1. The
        // evaluation tests rely on that difference to reach separate totals.
        t.insert(u"ANWESABW"_s, {u"ANWABW_ID"_s, 301, u"KONTO_NR"_s, 0, u"ANWABW_TYP"_s, 0, u"ANWABW_BEZ"_s, u"Krankheit"_s,
                                 u"ANWABW_VRMODE"_s, 2});
        t.insert(u"ANWESABW"_s, {u"ANWABW_ID"_s, 302, u"KONTO_NR"_s, 0, u"ANWABW_TYP"_s, 1, u"ANWABW_BEZ"_s, u"Dienstgang"_s});
        // The date is stored twice, as SORTDATE and as the text in DATUM, and both have to name
        // the same Friday if the holiday is moved.
        t.insert(u"FEIERTAG"_s, {u"FID"_s, 401, u"ART"_s, 1, u"JAHR"_s, 2026, u"BEZ"_s, u"Festtag"_s, u"SORTDATE"_s,
                                 QDateTime(kMonday.addDays(4), QTime(0, 0)), u"DATUM"_s, u"06.03.2026"_s, u"AKTIV"_s, 1,
                                 u"URLAUB"_s, 0, u"KURZARB"_s, 0, u"UNBEZ"_s, 0});
        // Drops what was reported while the rows were inserted, so tests that check the messages
        // see only their own.
        t.msgs.clear();
    }
    // Runs before the members are destroyed, so the variable is gone before the folder it names.
    void TearDown() override { qunsetenv("TALLWERK_USER_CONFIG"); }

    void addEmployee(int id, const char* number, const char* name, const char* firstName, const QDate& birth)
    {
        // An invalid birth date is stored as a null value and prints as an empty cell. Everyone
        // starts as employed, with MA_AUSGESCHIE 0; a test that needs a leaver updates the row.
        t.insert(u"MITARBEITER"_s, {u"MA_ID"_s, id, u"MA_NR"_s, QString::fromUtf8(number), u"MA_NAME"_s, QString::fromUtf8(name),
                                    u"MA_VNAME"_s, QString::fromUtf8(firstName), u"MA_EINTDAT"_s, QDate(2020, 1, 1),
                                    u"MA_GEBDAT"_s, birth.isValid() ? QVariant(birth) : QVariant(), u"MA_GRPNR"_s, 7,
                                    u"MA_AUSGESCHIE"_s, 0});
    }
    // "06:00 1 | 14:30 2" on a day.
    void book(int employee, const QDate& day, const char* text)
    {
        for (const QString& item : QString::fromUtf8(text).split(u'|', Qt::SkipEmptyParts)) {
            const QStringList parts = item.simplified().split(u' ');
            // Each booking carries its moment and its day; both come from the same date, so they
            // cannot disagree.
            t.insert(u"ZEITBU"_s, {u"ZS_ID"_s, m_nextBooking++, u"ZS_MAID"_s, employee, u"ZS_ART"_s, parts[1].toInt(),
                                   u"ZS_STAT"_s, 0, u"ZS_BUTIME"_s, QDateTime(day, QTime::fromString(parts[0], u"hh:mm"_s)),
                                   u"ZS_BUDATE"_s, day});
        }
    }
    // A calendar day from alternating column names and values.
    void day(int employee, const QDate& date, QVariantList values)
    {
        // Month and year are derived from the date, so a row cannot contradict itself. The
        // caller's pairs follow and must be complete, because a name without a value would shift
        // the rest.
        values = QVariantList{u"MIKAL_DATE"_s, date, u"MIKAL_MAID"_s, employee, u"MIKAL_MONAT"_s, date.month(),
                              u"MIKAL_JAHR"_s, date.year()} + values;
        t.insert(u"MIKAL"_s, values);
    }
    // The printed texts of the data band, every page.
    static QStringList printed(const reports::ReportTemplate& report, const reports::ReportData& values)
    {
        // Turns a prepared report into one text line per band, with the objects' texts joined by
        // bars, so layout and fonts play no part in the comparison.
        QStringList out;
        const reports::ReportRenderer renderer(report, values);
        for (int p = 0; p < renderer.pageCount(); ++p) {
            const QStringList texts = renderer.pageTexts()[p];
            // The texts of a page form one flat list over all its bands, and this index walks
            // through it in step with the bands.
            int index = 0;
            for (const reports::PlacedBand& placed : renderer.pages()[p].bands) {
                QStringList line;
                // Read for every band, also for those dropped below; skipping one would leave the
                // index behind and give later bands the wrong texts.
                for (int i = 0; i < placed.band->objects.size(); ++i)
                    line << texts[index++];
                // Headers and footers are left out. Only data rows and summaries remain, so a page
                // break does not change the expected list.
                if (placed.band->kind == reports::BandKind::MasterData || placed.band->kind == reports::BandKind::Summary)
                    out << line.join(u'|');
            }
        }
        return out;
    }
    // Reads the display text as the grid shows it, formatted times and dates included, not the raw
    // value behind it.
    static QStringList column(const QAbstractItemModel& model, int column)
    {
        QStringList out;
        for (int r = 0; r < model.rowCount(); ++r)
            out << model.index(r, column).data().toString();
        return out;
    }

    // The folder is deleted together with the fixture, so anything stored there lasts for one test
    // only.
    QTemporaryDir m_config;
    TestData t;
    // Counts on over several book() calls, so the bookings of one test never share a key.
    int m_nextBooking = 5000;
};

// ---------------------------------------------------------------------------------------
// Attendance

TEST_F(ListWindows, AttendancePrintsOnePresencePerComeAndGoWithItsBreaks)
{
    book(201, kMonday, "06:00 1 | 11:00 3 | 11:30 4 | 14:30 2");
    book(202, kMonday, "07:00 1 | 09:00 3 | 09:15 4 | 12:00 3 | 12:30 4 | 13:00 3 | 13:10 4 | 16:00 2");
    book(203, kMonday, "07:00 1 | 12:00 2 | 12:30 1 | 16:15 2 | 17:00 1");
    TFrmAnwesenheit window(*t.data);
    window.fromEdit()->setDate(kMonday);
    window.toEdit()->setDate(kMonday);
    // Zoll has no booking and is missing. The order is by name, not by number: Müller has number 3
    // and O'Brien 2.
    EXPECT_EQ(column(*window.employeeGrid()->model(), 1), (QStringList{u"Adler"_s, u"Müller"_s, u"O'Brien"_s}));

    reports::ReportTemplate report;
    reports::ReportData values;
    ASSERT_TRUE(window.PrepareReport(report, values));
    // O'Brien's three breaks of 15, 30 and 10 minutes add up to 0:55 while his presence stays
    // gross at 9:00. Müller's last come has no go and prints 00:00:00, no minutes and "***". The
    // sum is 8:30 + 5:00 + 3:45 + 9:00 = 26:15.
    EXPECT_EQ(printed(report, values),
              (QStringList{u"1|Adler, Anna|Lager|06:00:00|14:30:00|8:30|0:30|"_s,
                           u"3|Müller, Max|Lager|07:00:00|12:00:00|5:00||"_s,
                           u"3|Müller, Max|Lager|12:30:00|16:15:00|3:45||"_s,
                           u"3|Müller, Max|Lager|17:00:00|00:00:00|0:00||***"_s,
                           u"2|O'Brien, Olaf|Lager|07:00:00|16:00:00|9:00|0:55|"_s,
                           u"Summe|26:15"_s}));
    EXPECT_TRUE(t.msgs.entries().isEmpty());
}

TEST_F(ListWindows, AttendanceAbsenceVariantListsWhoDidNotBook)
{
    book(201, kMonday, "06:00 1 | 14:30 2");
    TFrmAnwesenheit window(*t.data);
    window.fromEdit()->setDate(kMonday);
    window.toEdit()->setDate(kMonday);
    // Switching the variant must refill the grid at once; the period is not set again.
    window.absentButton()->setChecked(true);
    EXPECT_EQ(column(*window.employeeGrid()->model(), 1), (QStringList{u"Müller"_s, u"O'Brien"_s, u"Zoll"_s}));
    reports::ReportTemplate report;
    reports::ReportData values;
    ASSERT_TRUE(window.PrepareReport(report, values));
    // This variant prints only number, name and group, and its summary counts people instead of
    // hours.
    EXPECT_EQ(printed(report, values),
              (QStringList{u"3|Müller, Max|Lager"_s, u"2|O'Brien, Olaf|Lager"_s, u"4|Zoll, Zeno|Lager"_s, u"Abwesend: 3"_s}));
}

TEST_F(ListWindows, AttendanceBookingsIncludeTheLastDayWholeAndTheTimeCondition)
{
    book(201, kMonday, "06:00 1 | 14:30 2");
    // The go at 22:30 on the last day is the critical one: if the period ended at midnight before
    // that day, only two of the four bookings would remain.
    book(201, kMonday.addDays(1), "06:00 1 | 22:30 2");
    TFrmAnwesenheit window(*t.data);
    window.fromEdit()->setDate(kMonday);
    window.toEdit()->setDate(kMonday.addDays(1));
    // ASSERT, because the counts below are read from the grid's current row and mean nothing for
    // another employee.
    ASSERT_EQ(window.employeeGrid()->currentValue(u"MA_ID"_s).toInt(), 201);
    EXPECT_EQ(window.employeeGrid()->currentValue(u"ANZAHL"_s).toInt(), 4);
    EXPECT_EQ(window.bookingGrid()->model()->rowCount(), 4);

    // From 14:00 on the first day only: one booking counts.
    window.timeKind()->setCurrentIndex(0);
    // The time is entered before the box is ticked, so the condition takes effect with 14:00
    // already in place.
    window.firstTime()->setTime(QTime(14, 0));
    window.timeBox()->setChecked(true);
    EXPECT_EQ(window.Period().first, QDateTime(kMonday, QTime(14, 0)));
    // The go at 14:30 on Monday remains. Monday 06:00 is too early, and Tuesday's bookings drop
    // out because this condition covers the first day alone.
    EXPECT_EQ(window.employeeGrid()->currentValue(u"ANZAHL"_s).toInt(), 1);
}

// ---------------------------------------------------------------------------------------
// Absence and vacation lists

TEST_F(ListWindows, AbsenceListPrintsTheDaysWithTheirKind)
{
    day(201, kMonday, {u"MIKAL_ABW"_s, 301});
    day(203, kMonday, {u"MIKAL_ABW"_s, 302});
    // A calendar row whose absence is 0 is an ordinary day and must not appear, so four rows give
    // three lines.
    day(201, kMonday.addDays(1), {u"MIKAL_ABW"_s, 0});
    day(202, kMonday.addDays(2), {u"MIKAL_ABW"_s, 301});
    TFRmAbwensenheitsliste window(*t.data);
    window.SetPeriod(kMonday, kMonday.addDays(2));
    reports::ReportTemplate report;
    reports::ReportData values;
    ASSERT_TRUE(window.PrepareReport(report, values));
    // Sorted by date first: O'Brien comes last although his number is lower than Müller's.
    EXPECT_EQ(printed(report, values),
              (QStringList{u"02.03.2026|1|Adler, Anna|Lager|Krankheit"_s, u"02.03.2026|3|Müller, Max|Lager|Dienstgang"_s,
                           u"04.03.2026|2|O'Brien, Olaf|Lager|Krankheit"_s, u"Abwesenheitstage|3"_s}));
    // The apostrophes belong to the expected value: the variable carries its text already quoted.
    EXPECT_EQ(values.variable(u"Zeitraum"_s).toString(), u"'Zeitraum vom 02.03.2026 bis 04.03.2026'"_s);
    window.SetPeriod(kMonday, kMonday);
    // Shortening the period must reload the list without a further call; Monday has two absences.
    EXPECT_EQ(window.model().rowCount(), 2);
    ASSERT_TRUE(window.PrepareReport(report, values));
    // For a single day the list's own title replaces the "Zeitraum vom" wording.
    EXPECT_EQ(values.variable(u"Zeitraum"_s).toString(), u"'Abwesenheitsliste am 02.03.2026'"_s);
}

TEST_F(ListWindows, VacationListCountsWorkingDaysOnly)
{
    // Planned all week: Saturday and Sunday free (0 minutes), Friday a holiday; one
    // Thursday with Saturday minutes marks a worked weekend day elsewhere in the calendar.
    for (int d = 0; d < 7; ++d)
        day(201, kMonday.addDays(d), {u"MIKAL_UPLAN"_s, 1, u"MIKAL_UIST"_s, d == 1 ? 1 : 0});
    // Thursday is now planned for both employees, yet its date is expected only once in the list
    // below.
    day(203, kMonday.addDays(3), {u"MIKAL_UPLAN"_s, 1, u"MIKAL_SA"_s, 120});
    TFrmUrlaubsliste window(*t.data);
    window.SetPeriod(kMonday, kMonday.addDays(6));
    // Of the seven planned days Friday drops out as a holiday and Saturday and Sunday as free
    // days, which leaves Monday to Thursday.
    EXPECT_EQ(column(*window.grid()->model(), 3),
              (QStringList{u"02.03.2026"_s, u"03.03.2026"_s, u"04.03.2026"_s, u"05.03.2026"_s}));

    window.takenBox()->setChecked(true);
    // Planned and taken exclude each other: ticking one box has to clear the other, and the grid
    // follows at once. Only Tuesday has MIKAL_UIST set to 1.
    EXPECT_FALSE(window.plannedBox()->isChecked());
    EXPECT_EQ(column(*window.grid()->model(), 3), (QStringList{u"03.03.2026"_s}));
    reports::ReportTemplate report;
    reports::ReportData values;
    ASSERT_TRUE(window.PrepareReport(report, values));
    EXPECT_EQ(values.variable(u"Art"_s).toString(), u"'In Anspruch genommener Urlaub'"_s);
    window.SetPeriod(kMonday.addDays(1), kMonday.addDays(1));
    ASSERT_TRUE(window.PrepareReport(report, values));
    // The summary repeats the kind of vacation in its text, so a printed page shows which of the
    // two lists it is.
    EXPECT_EQ(printed(report, values), (QStringList{u"1|Adler, Anna|Lager|03.03.2026"_s, u"Urlaubstage (In Anspruch genommener Urlaub)|1"_s}));
    EXPECT_EQ(values.variable(u"Zeitraum"_s).toString(), u"'Urlaub am 03.03.2026'"_s);

    // The same exclusion in the other direction.
    window.plannedBox()->setChecked(true);
    EXPECT_FALSE(window.takenBox()->isChecked());
}

TEST_F(ListWindows, EveryListSavesAsCsvForASpreadsheet)
{
    day(201, kMonday, {u"MIKAL_ABW"_s, 301});
    day(202, kMonday, {u"MIKAL_ABW"_s, 301});
    TFRmAbwensenheitsliste window(*t.data);
    window.SetPeriod(kMonday, kMonday);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"liste.csv"_s);
    // Saved straight from the window, without preparing a report first.
    ASSERT_TRUE(window.SaveCsv(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    // The comma in "Adler, Anna" needs no quotation marks because the semicolon separates the
    // cells. Both rows share a date, so they follow by number.
    EXPECT_EQ(QString::fromUtf8(bytes.mid(3)),
              u"Datum;Pers. Nr.;Mitarbeiter;Gruppe;Abwesenheitsgrund\r\n"
              u"02.03.2026;1;Adler, Anna;Lager;Krankheit\r\n02.03.2026;2;O'Brien, Olaf;Lager;Krankheit\r\n"_s);
    // A folder that does not exist: a message, no file.
    EXPECT_FALSE(window.SaveCsv(dir.filePath(u"fehlt/liste.csv"_s)));
    // Exactly one message: the failed save reports itself once, and the successful one before it
    // reported nothing.
    EXPECT_EQ(t.msgs.entries().size(), 1);
}

// ---------------------------------------------------------------------------------------
// Employee printout

TEST_F(ListWindows, EmployeePrintoutHoldsWhatThePickerShowsQuotesIncluded)
{
    TFrmDruckMitarb window(*t.data);
    reports::ReportTemplate report;
    reports::ReportData values;
    ASSERT_TRUE(window.PrepareReport(report, values, true));
    // Without a filter all four employees appear, ordered by number. Missing birth dates leave an
    // empty cell between the bars.
    EXPECT_EQ(printed(report, values),
              (QStringList{u"1|Adler|Anna|01.05.1980|01.01.2020|Lager"_s, u"2|O'Brien|Olaf||01.01.2020|Lager"_s,
                           u"3|Müller|Max|02.01.1975|01.01.2020|Lager"_s, u"4|Zoll|Zeno||01.01.2020|Lager"_s,
                           u"Anzahl Mitarbeiter: 4"_s}));
    EXPECT_EQ(values.variable(u"Filter"_s).toString(), QString());

    // Typed in lower case and with an apostrophe: the search has to ignore case and must not let
    // the apostrophe break the query.
    window.frame()->nameField()->setText(u"o'b"_s);
    ASSERT_TRUE(window.PrepareReport(report, values, true));
    EXPECT_EQ(printed(report, values), (QStringList{u"2|O'Brien|Olaf||01.01.2020|Lager"_s, u"Anzahl Mitarbeiter: 1"_s}));
    // The filter appears exactly as it was typed, not as the name it found.
    EXPECT_EQ(values.variable(u"Filter"_s).toString(), u"''Namensfilter : \"o'b\"''"_s);

    // Checks the case of a letter outside ASCII: "MÜ" has to find "Müller", which a comparison
    // that folds only A to Z would miss.
    window.frame()->nameField()->setText(u"MÜ"_s);
    ASSERT_TRUE(window.PrepareReport(report, values, true));
    // value(0) returns an empty text for an empty list, so a search without a hit fails the
    // comparison instead of reading out of range.
    EXPECT_EQ(printed(report, values).value(0), u"3|Müller|Max|02.01.1975|01.01.2020|Lager"_s);
    EXPECT_TRUE(t.msgs.entries().isEmpty());
}

// ---------------------------------------------------------------------------------------
// Evaluations

TEST_F(ListWindows, PeriodEvaluationSumsEachColumnAndKeepsWhoLeft)
{
    // Zoll left on 3 March: his two days belong to March.
    t.exec(u"UPDATE MITARBEITER SET MA_AUSGESCHIE = 1, MA_AUSTDAT = ? WHERE MA_ID = 204"_s, {kMonday.addDays(1)});
    // Adler: two working days, a vacation day, a sick day, a business trip (each with the credit
    // the evaluation stored); days outside the period.
    day(201, kMonday, {u"MIKAL_SOLL"_s, 480, u"MIKAL_IST"_s, 500, u"MIKAL_PSDAUER"_s, 30, u"MIKAL_GLEIT"_s, 20, u"MIKAL_NACHT"_s, 60});
    // The negative flexitime has to reduce the total: 20 - 30 + 120 = 110 minutes, shown as 1:50.
    day(201, kMonday.addDays(1), {u"MIKAL_SOLL"_s, 480, u"MIKAL_IST"_s, 450, u"MIKAL_PSDAUER"_s, 45, u"MIKAL_GLEIT"_s, -30});
    day(201, kMonday.addDays(2), {u"MIKAL_SOLL"_s, 480, u"MIKAL_UIST"_s, 1, u"MIKAL_URLGUT"_s, 480});
    day(201, kMonday.addDays(3), {u"MIKAL_SOLL"_s, 480, u"MIKAL_ABW"_s, 301, u"MIKAL_ABWGUT"_s, 480});
    // Half a day present and half on business: 240 go to the actual time and 240 to dienstgang,
    // and together they meet the target.
    day(201, kMonday.addDays(4),
        {u"MIKAL_SOLL"_s, 480, u"MIKAL_ABW"_s, 302, u"MIKAL_ABWDAUER"_s, 240, u"MIKAL_ABWGUT"_s, 240, u"MIKAL_IST"_s, 240});
    day(201, kMonday.addDays(5), {u"MIKAL_SA"_s, 120, u"MIKAL_IST"_s, 120, u"MIKAL_GLEIT"_s, 120});
    // The day before the period; with the Monday after it, a value of 999 would show up in the
    // totals as soon as a boundary slipped.
    day(201, kMonday.addDays(-1), {u"MIKAL_SOLL"_s, 999, u"MIKAL_IST"_s, 999});
    day(201, kMonday.addDays(7), {u"MIKAL_SOLL"_s, 999, u"MIKAL_IST"_s, 999});
    day(204, kMonday, {u"MIKAL_SOLL"_s, 480, u"MIKAL_IST"_s, 480});
    day(204, kMonday.addDays(1), {u"MIKAL_SOLL"_s, 480, u"MIKAL_IST"_s, 500, u"MIKAL_GLEIT"_s, 20});

    TFRmZeitraumabrechnung window(*t.data);
    window.SetPeriod(kMonday, kMonday.addDays(5));
    window.Run();
    const QAbstractItemModel& grid = *window.grid()->model();
    // Ordered by number. Employees without calendar rows are listed too, and Zoll stays because he
    // left within the period.
    EXPECT_EQ(column(grid, 1), (QStringList{u"Adler, Anna"_s, u"O'Brien, Olaf"_s, u"Müller, Max"_s, u"Zoll, Zeno"_s}));
    // Soll, Ist, Gleitzeit, Summe, Urlaub, Krank of Adler by hand:
    const QStringList adler = {column(grid, 3)[0], column(grid, 4)[0], column(grid, 5)[0],
                               column(grid, 6)[0], column(grid, 7)[0], column(grid, 8)[0]};
    // Target 5 × 480 = 2400 minutes. Actual 500 + 450 + 240 + 120 = 1310, which is 21:50. The sum
    // adds vacation 480, sickness 480 and the trip 240 to reach 2510, which is 41:50; flexitime is
    // shown but not added.
    EXPECT_EQ(adler, (QStringList{u"40:00"_s, u"21:50"_s, u"1:50"_s, u"41:50"_s, u"8:00"_s, u"8:00"_s}));
    EXPECT_EQ(column(grid, 3)[3], u"16:00"_s);
    const reports::TLohn& a = window.Totals()[0];
    EXPECT_EQ(a.pause, 75);
    EXPECT_EQ(a.nacht, 60);
    EXPECT_EQ(a.samstag, 120);
    EXPECT_EQ(a.dienstgang, 240);

    // Display 2 prints decimal hours, so 1310 minutes become 21,83 instead of 21:50.
    window.SetTimeDisplay(2);
    reports::ReportTemplate report;
    reports::ReportData values;
    ASSERT_TRUE(window.PrepareReport(report, values));
    EXPECT_EQ(values.variable(u"ZeitRaum"_s).toString(), u"'Zeitraum von 02.03.2026  bis 07.03.2026'"_s);
    const QStringList lines = printed(report, values);
    // Four employees and the total line; the lines are read by index below, so the number is
    // asserted first.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], u"1|Adler, Anna|Lager|40,00|21,83|1,83|41,83|8,00|8,00"_s);
    // Nothing but empty cells: zero values stay blank in print.
    EXPECT_EQ(lines[1], u"2|O'Brien, Olaf|Lager||||||"_s);
    // The total matches the printed rows: 21,83 + 16,33 = 38,16. Rounding the 2290 minutes
    // directly would give 38,17.
    EXPECT_EQ(lines[4], u"Gesamt|56,00|38,16|2,16|58,16|8,00|8,00"_s);
    // One record for each calendar day in the period: six of Adler and two of Zoll, without the
    // two days outside.
    EXPECT_EQ(values.dataset(u"frxdsMIKAL"_s).size(), 8);
}

TEST_F(ListWindows, WageEvaluationTakesTheWholeMonthAndRemembersTheTimeDisplay)
{
    // First and last day of February, both of which must count, followed by 1 March, which must
    // not.
    day(203, QDate(2026, 2, 1), {u"MIKAL_SOLL"_s, 60, u"MIKAL_IST"_s, 60});
    day(203, QDate(2026, 2, 28), {u"MIKAL_SOLL"_s, 60, u"MIKAL_IST"_s, 90, u"MIKAL_UEBERST"_s, 30, u"MIKAL_SO"_s, 90});
    day(203, QDate(2026, 3, 1), {u"MIKAL_SOLL"_s, 999});
    // Created with new so that the window can be closed and destroyed before the end of the test,
    // where the remembered setting is checked.
    auto* window = new TFRmLohnabrechnung(*t.data);
    window->yearBox()->setCurrentText(u"2026"_s);
    // The box counts from 0, so index 1 is February; the last day then follows from the year, 28
    // in 2026.
    window->monthBox()->setCurrentIndex(1);
    EXPECT_EQ(window->From(), QDate(2026, 2, 1));
    EXPECT_EQ(window->To(), QDate(2026, 2, 28));
    window->Run();
    const QAbstractItemModel& grid = *window->grid()->model();
    // Row 2 is Müller, the third number. Target 60 + 60 gives 2:00, actual 60 + 90 gives 2:30, and
    // columns 7 and 11 hold the 90 Sunday and 30 overtime minutes.
    EXPECT_EQ(grid.index(2, 3).data().toString(), u"2:00"_s);
    EXPECT_EQ(grid.index(2, 4).data().toString(), u"2:30"_s);
    EXPECT_EQ(grid.index(2, 7).data().toString(), u"1:30"_s);
    EXPECT_EQ(grid.index(2, 11).data().toString(), u"0:30"_s);
    // The grid writes 0:00 for an employee without days, whereas the printout leaves such cells
    // blank.
    EXPECT_EQ(grid.index(0, 3).data().toString(), u"0:00"_s);
    reports::ReportTemplate report;
    reports::ReportData values;
    // Display 0 prints plain minutes, which is why the line below reads 120 and 150.
    window->SetTimeDisplay(0);
    ASSERT_TRUE(window->PrepareReport(report, values));
    EXPECT_EQ(values.variable(u"ZeitRaum"_s).toString(), u"'Februar  2026'"_s);
    EXPECT_TRUE(printed(report, values).contains(u"3|Müller, Max|Lager|120|150|||90||||30||"_s));
    window->close();
    delete window;
    // Read after the window is gone: the chosen display has to outlive it in the base settings.
    EXPECT_EQ(t.data->BaseSettings.ZeitForm, 0);
}

// ---------------------------------------------------------------------------------------
// Wage types

TEST_F(ListWindows, WageTypeEvaluationPrintsTheTickedEmployeesWorkOnly)
{
    t.insert(u"LOHNARTEN"_s, {u"LA_ID"_s, 501, u"LA_NR"_s, 100, u"LA_NAME"_s, u"Normal"_s});
    t.insert(u"LOHNARTEN"_s, {u"LA_ID"_s, 502, u"LA_NR"_s, 200, u"LA_NAME"_s, u"Nacht"_s});
    int key = 600;
    // Writes one work component. The captured key counts up, so each row gets an id of its own;
    // cost centre and cost unit are the same throughout.
    const auto component = [&](int employee, const QDate& date, int wageType, int status, QTime from, QTime to) {
        t.insert(u"ZBKOMP"_s, {u"ID"_s, key++, u"MAID"_s, employee, u"DATUM"_s, date, u"LAID"_s, wageType, u"STATUS"_s, status,
                               u"BEGIN_ZEIT"_s, QDateTime(date, from), u"ENDE_ZEIT"_s, QDateTime(date, to),
                               u"KST"_s, u"K1"_s, u"KTR"_s, u"T1"_s});
    };
    component(201, kMonday, 501, 1, QTime(6, 0), QTime(11, 0));
    component(201, kMonday, 501, 2, QTime(11, 0), QTime(11, 30)); // a break: no wage-type time
    component(201, kMonday.addDays(6), 502, 1, QTime(22, 0), QTime(23, 30)); // the last day counts
    component(203, kMonday, 501, 1, QTime(7, 0), QTime(9, 0));
    component(202, kMonday.addDays(7), 501, 1, QTime(7, 0), QTime(9, 0)); // after the period

    TfrmAuswLohnart dialog(*t.data);
    dialog.SetPeriod(kMonday, kMonday.addDays(6));
    // O'Brien's only component lies after the period, so he is not offered. Asserted because items
    // are read by index below.
    ASSERT_EQ(dialog.employeeList()->count(), 2);
    EXPECT_EQ(dialog.employeeList()->item(0)->text(), u"     1 Adler, Anna"_s);
    dialog.TickAll(true);
    dialog.listKind()->setCurrentIndex(TfrmAuswLohnart::Overview);
    // The overview has no page break per employee, so choosing it disables the box.
    EXPECT_FALSE(dialog.pageBreakBox()->isEnabled());

    reports::ReportTemplate report;
    reports::ReportData values;
    ASSERT_TRUE(dialog.PrepareReport(report, values));
    // Adler's 300 + 90 minutes give 76,92 and 23,08 %. The two lines over all employees refer to
    // 510 minutes, 420 of them on wage type 100, which is 82,35 %. The final 8:30 counts the
    // employees once, without those two lines.
    EXPECT_EQ(printed(report, values),
              (QStringList{u"5:00 Std.|100|Normal|76,92 %"_s, u"1:30 Std.|200|Nacht|23,08 %"_s, u"2:00 Std.|100|Normal|100,00 %"_s,
                           u"7:00 Std.|100|Normal|82,35 %"_s, u"1:30 Std.|200|Nacht|17,65 %"_s,
                           u"8:30 Std.|Gesamt aller Mitarbeiter"_s}));

    // Only Müller ticked; a new period keeps the ticks.
    dialog.employeeList()->item(0)->setCheckState(Qt::Unchecked);
    // The shorter period drops Adler's Sunday but not his Monday, so he stays in the list and his
    // cleared tick is really put to the test.
    dialog.SetPeriod(kMonday, kMonday.addDays(5));
    EXPECT_EQ(dialog.TickedEmployees(), (QList<int>{203}));
    dialog.listKind()->setCurrentIndex(TfrmAuswLohnart::WithCostCentres);
    ASSERT_TRUE(dialog.PrepareReport(report, values));
    // This kind adds the columns K1 and T1 and prints no lines over all employees; the total
    // covers Müller's two hours alone.
    EXPECT_EQ(printed(report, values), (QStringList{u"2:00 Std.|100|Normal|K1|T1|100,00 %"_s, u"2:00 Std.|Gesamt aller Mitarbeiter"_s}));
    EXPECT_TRUE(t.msgs.entries().isEmpty());
}

} // namespace

// The shared SQL operations and data-module services over a real database: results,
// the uniform error report, transactions, calendars and lookup lists.

#include "database/fbstatement.h"
#include "database/querymodel.h"
#include "tests/support/testdata.h"
#include "tests/support/testdatabase.h"

#include "database/dberror.h"

#include <QDate>
#include <chrono>
#include <thread>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Each test gets its own TestData, which brings the database, the data module and the recorded
// messages. The SQL operations run in the data module's shared transaction, so what a test inserts
// stays pending until it commits.
class SqlAccess : public ::testing::Test
{
protected:
    TData& data() { return *t.data; }
    TSqlAccess& sql() { return t.data->Sql; }

    // The insert takes column names and values in turn. A true value for "left" sets MA_AUSGESCHIE
    // to 1, which keeps the employee out of the lookup lists.
    void addEmployee(int id, const QString& name, const QString& first, int number, bool left = false)
    {
        sql().IBInsert(QStringLiteral("MITARBEITER"),
                       {QStringLiteral("MA_ID"), id, QStringLiteral("MA_NAME"), name, QStringLiteral("MA_VNAME"), first,
                        QStringLiteral("MA_EINTDAT"), QStringLiteral("01.01.2020"), QStringLiteral("MA_AUSGESCHIE"), left ? 1 : 0,
                        QStringLiteral("MA_NR"), number});
        // An ASSERT in a helper leaves only the helper: the test goes on, with the failure and the
        // collected messages on record.
        ASSERT_TRUE(sql().LastOk()) << t.msgs.texts().join(QLatin1Char('\n')).toStdString();
    }

    // Rows of a table as seen by another connection: only what is committed.
    int committedCount(const QString& table)
    {
        // A new connection on each call, so no older view of the data can hide a recent commit.
        // The table name becomes part of the statement, so only fixed names may be passed.
        TestDb other;
        other.path = t.databasePath;
        other.reopen();
        return other.value(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
    }

    TestData t;
};

TEST_F(SqlAccess, ReadsCountsAndMaxima)
{
    addEmployee(11, QStringLiteral("Müller"), QStringLiteral("Jörg"), 3);
    addEmployee(12, QStringLiteral("O'Neil"), QStringLiteral("Sean"), 9);
    // A condition is a list of column with operator and value in turn. The rows are still
    // uncommitted; the read finds them because it runs in the same transaction.
    EXPECT_EQ(sql().IB_Read(QStringLiteral("MITARBEITER"), QStringLiteral("MA_NR"), {QStringLiteral("MA_ID="), 12}), 9);
    EXPECT_EQ(sql().Reads(QStringLiteral("MITARBEITER"), QStringLiteral("MA_NAME"), {QStringLiteral("MA_NR="), 9}),
              QStringLiteral("O'Neil"));
    // The apostrophe reaches the database as part of a value and must not end a literal.
    EXPECT_EQ(sql().Ibcount(QStringLiteral("MITARBEITER"), {QStringLiteral("MA_NAME="), QStringLiteral("O'Neil")}), 1);
    // The other form of Ibcount takes a finished WHERE clause as text.
    EXPECT_EQ(sql().Ibcount(QStringLiteral("MITARBEITER"), QStringLiteral("WHERE MA_NR > 1")), 2);
    EXPECT_TRUE(sql().IBExists(QStringLiteral("MITARBEITER"), {QStringLiteral("MA_VNAME="), QStringLiteral("Jörg")}));
    // The counterpart to the line above: "o" must not match "ö".
    EXPECT_FALSE(sql().IBExists(QStringLiteral("MITARBEITER"), {QStringLiteral("MA_VNAME="), QStringLiteral("Jorg")}));
    EXPECT_EQ(sql().IBMax(QStringLiteral("MITARBEITER"), QStringLiteral("MA_NR")), 9);
    EXPECT_TRUE(t.msgs.entries().isEmpty());
}

TEST_F(SqlAccess, AReadWithoutARowGivesTheNeutralResultSilently)
{
    EXPECT_EQ(sql().IB_Read(QStringLiteral("MITARBEITER"), QStringLiteral("MA_NR"), {QStringLiteral("MA_ID="), 999}), 0);
    EXPECT_EQ(sql().Reads(QStringLiteral("MITARBEITER"), QStringLiteral("MA_NAME"), {QStringLiteral("MA_ID="), 999}), QString());
    // Zero rows is no error. The count is 0 and the query is left closed, so a caller must check
    // the result before reading fields.
    EXPECT_EQ(sql().IBSelect(QStringLiteral("SELECT * FROM MITARBEITER")), 0);
    EXPECT_FALSE(sql().Query().Active());
    EXPECT_TRUE(t.msgs.entries().isEmpty());
}

TEST_F(SqlAccess, FailuresAreReportedWithTheStatementAndRolledBack)
{
    // rollsBack tells whether the failure ends the shared transaction. The writing calls, IBExec
    // and IBSelect roll it back, while IB_Read and Ibcount leave pending work in place.
    struct Case { std::function<void(TSqlAccess&)> run; QString message; bool rollsBack; };
    const Case cases[] = {
        {[](TSqlAccess& s) { s.IBDelete(QStringLiteral("NO_TABLE"), {QStringLiteral("X="), 1}); },
         QStringLiteral("Fehler bei SQL Befehl Delete\nDelete from NO_TABLE\n WHERE X=1"), true},
        {[](TSqlAccess& s) { s.IBUpdate(QStringLiteral("GRUPPEN"), {QStringLiteral("NOPE"), 1}, {}); },
         QStringLiteral("Fehler bei SQL Befehl Update\nUPDATE GRUPPEN\n SET NOPE = 1"), true},
        {[](TSqlAccess& s) { s.IBInsert(QStringLiteral("GRUPPEN"), {QStringLiteral("GRP_ID"), 1}); },
         QStringLiteral("Fehler bei SQL Befehl Insert\nInsert INTO GRUPPEN\n(GRP_ID)\nVALUES(\n1\n)"), true},
        {[](TSqlAccess& s) { EXPECT_FALSE(s.IBExec(QStringLiteral("DELETE FROM NOWHERE"))); },
         QStringLiteral("Fehler bei SQL Befehl IBExec\nDELETE FROM NOWHERE"), true},
        {[](TSqlAccess& s) { EXPECT_EQ(s.IBSelect(QStringLiteral("SELECT X FROM NOWHERE")), 0); },
         QStringLiteral("Fehler bei SQL Befehl Select \nSELECT X FROM NOWHERE"), true},
        {[](TSqlAccess& s) { EXPECT_EQ(s.IB_Read(QStringLiteral("NOWHERE"), QStringLiteral("X"), {}), 0); },
         QStringLiteral("Fehler bei SQL Befehl IB_Read\nSELECT X FROM NOWHERE"), false},
        {[](TSqlAccess& s) { EXPECT_EQ(s.Ibcount(QStringLiteral("NOWHERE"), QVariantList{}), 0); },
         QStringLiteral("Fehler bei SQL Befehl Ibcount\nSELECT COUNT(*) FROM NOWHERE"), false},
    };
    for (const Case& c : cases) {
        t.msgs.clear();
        data().BeginWork();
        // A pending row as a probe: whether it is still there after the failure shows if the
        // transaction was rolled back.
        sql().IBInsert(QStringLiteral("TARIF"), {QStringLiteral("TARIF_ID"), 77, QStringLiteral("TARIF_KURZ"), QStringLiteral("T")});
        c.run(sql());
        // The whole list is compared, so exactly one message may appear, with the statement in
        // full below the first line.
        ASSERT_EQ(t.msgs.errors(), QStringList{c.message});
        // Everything behind the first line break is the statement: the IBExec case leaves "DELETE
        // FROM NOWHERE", which must also be on the clipboard.
        const QString statement = c.message.mid(c.message.indexOf(QLatin1Char('\n')) + 1);
        EXPECT_EQ(t.msgs.clipboard(), statement);
        EXPECT_FALSE(sql().LastOk());
        // The pending insert is gone when the shared transaction was rolled back.
        EXPECT_EQ(sql().Ibcount(QStringLiteral("TARIF"), {QStringLiteral("TARIF_ID="), 77}), c.rollsBack ? 0 : 1)
            << statement.toStdString();
        // Takes back the probe row where the failure left it in place, so that the next round can
        // insert TARIF_ID 77 again.
        data().RollbackWork();
    }
}

TEST(DatabaseErrors, TheEnginesFailuresThatAClerkCanActOnHaveAGermanSentence)
{
    struct Case { long code; const char* begins; };
    const Case cases[] = {
        {335544336, "Ein anderer Arbeitsplatz bearbeitet gerade dieselben Daten."},  // deadlock
        {335544451, "Ein anderer Arbeitsplatz bearbeitet gerade dieselben Daten."},  // update conflict
        {335544345, "Ein anderer Arbeitsplatz bearbeitet gerade dieselben Daten."},  // lock conflict
        {335544344, "Die Datenbankdatei konnte nicht gelesen oder geschrieben werden."},  // I/O error
        {335544856, "Die Verbindung zur Datenbank ist unterbrochen."},  // connection shutdown
        {335544721, "Die Verbindung zur Datenbank ist unterbrochen."},  // network error
        {335544569, ""},  // a plain SQL error says what it says
        {0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Every text starts with the empty one, so startsWith would prove nothing for codes
        // without a sentence. They have to give an empty result.
        if (*c.begins == 0)
            EXPECT_TRUE(db::ErrorSentence(c.code).isEmpty());
        else
            EXPECT_TRUE(db::ErrorSentence(c.code).startsWith(QString::fromUtf8(c.begins)));
    }
}

TEST_F(SqlAccess, AnUpdateConflictWithAnotherWorkstationIsReportedAsASentenceWithTheEnginesText)
{
    addEmployee(1, QStringLiteral("Weber"), QStringLiteral("Anna"), 12);
    // Makes the row visible to the other connection and ends this side's hold on it, so the other
    // one can change it first.
    data().CommitWork(true);
    // Another workstation changes the same employee and commits while this one waits.
    TestDb other;
    // From the update below on, the other connection holds the row in an open transaction, until
    // its commit.
    other.path = t.databasePath;
    other.reopen();
    other.exec(QStringLiteral("UPDATE MITARBEITER SET MA_NAME = 'Berg' WHERE MA_ID = 1"));
    // The commit needs a thread of its own: IBUpdate blocks this one while the row is held, so a
    // commit placed after it would never be reached.
    std::thread otherCommits([&other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        other.commit();
    });
    sql().IBUpdate(QStringLiteral("MITARBEITER"), {QStringLiteral("MA_NAME"), QStringLiteral("Cramer")},
                   {QStringLiteral("MA_ID="), 1});
    // Comes before the first ASSERT, which may leave the test. Destroying a thread that was not
    // joined ends the program, and the thread also uses the local connection by reference.
    otherCommits.join();

    EXPECT_FALSE(sql().LastOk());
    ASSERT_EQ(t.msgs.entries().size(), 1);
    const ScriptedMessages::Entry& shown = t.msgs.entries().first();
    EXPECT_EQ(shown.kind, MsgKind::Error);
    // The message shows the sentence for the clerk, while the failed operation and the engine's
    // own words go into the details.
    EXPECT_TRUE(shown.text.startsWith(QStringLiteral("Ein anderer Arbeitsplatz bearbeitet gerade dieselben Daten.")))
        << shown.text.toStdString();
    EXPECT_TRUE(shown.details.contains(QStringLiteral("Fehler bei SQL Befehl Update"))) << shown.details.toStdString();
    EXPECT_TRUE(shown.details.contains(QStringLiteral("update conflicts with concurrent update"))) << shown.details.toStdString();
    // The other workstation's change stands. The read finds it because the failed update has ended
    // the old transaction.
    EXPECT_EQ(sql().Reads(QStringLiteral("MITARBEITER"), QStringLiteral("MA_NAME"), {QStringLiteral("MA_ID="), 1}),
              QStringLiteral("Berg"));
}

TEST_F(SqlAccess, ARefusedCharacterIsReportedWithItsColumnAndNothingIsStored)
{
    // ISO 8859-1 has neither "€" nor "Ł". In the second text "ź" is missing from it too, but the
    // first refused character is the one reported.
    struct Case { const char* text; const char* character; };
    const Case cases[] = {{"Preis 5 €", "€"}, {"Łódź", "Ł"}};
    // Counted beforehand because the check further down compares committed rows, whatever the
    // table holds at the start.
    const int committedBefore = committedCount(QStringLiteral("GRUPPEN"));
    int id = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        t.msgs.clear();
        data().BeginWork();
        // A valid row pending in the same transaction. It must vanish together with the refused
        // one.
        sql().IBInsert(QStringLiteral("GRUPPEN"), {QStringLiteral("GRP_ID"), 299, QStringLiteral("ABT_NR"), 1,
                                                   QStringLiteral("GRP_KURZ"), QStringLiteral("OK")});
        // The keys are 301 and 302, so they stay clear of 299. GRP_BEZ is the fourth column of the
        // list, which is the "Parameter 4" expected in the message.
        sql().IBInsert(QStringLiteral("GRUPPEN"), {QStringLiteral("GRP_ID"), ++id, QStringLiteral("ABT_NR"), 1,
                                                   QStringLiteral("GRP_KURZ"), QStringLiteral("K"),
                                                   QStringLiteral("GRP_BEZ"), QString::fromUtf8(c.text)});
        EXPECT_FALSE(sql().LastOk());
        ASSERT_EQ(t.msgs.errors().size(), 1) << t.msgs.texts().join(QLatin1Char('\n')).toStdString();
        const QString shown = t.msgs.errors().first();
        // Fetched before the counts below run statements of their own.
        const QString statement = sql().LastStatement();
        // The first line and the statement as always, the reason below them.
        ASSERT_TRUE(shown.startsWith(QStringLiteral("Fehler bei SQL Befehl Insert\n") + statement + QLatin1Char('\n')))
            << shown.toStdString();
        // Skips the first line, the statement and the line break between statement and reason,
        // hence the + 1.
        const QString reason = shown.mid(QStringLiteral("Fehler bei SQL Befehl Insert\n").size() + statement.size() + 1);
        EXPECT_TRUE(reason.startsWith(QStringLiteral("Spalte GRP_BEZ, Parameter 4: "))) << reason.toStdString();
        EXPECT_TRUE(reason.contains(QStringLiteral("\"%1\"").arg(QString::fromUtf8(c.character)))) << reason.toStdString();
        EXPECT_EQ(t.msgs.clipboard(), statement);
        // Nothing is stored: neither the refused row nor what was pending with it.
        EXPECT_EQ(sql().Ibcount(QStringLiteral("GRUPPEN"), QStringLiteral("WHERE GRP_ID >= 299")), 0);
        EXPECT_EQ(committedCount(QStringLiteral("GRUPPEN")), committedBefore);
    }
}

TEST_F(SqlAccess, MaxOfAMissingTableIsZeroWithoutMessage)
{
    // Differs from IB_Read and Ibcount, which report a missing table: here the failure is silent
    // and looks like an empty table.
    EXPECT_EQ(sql().IBMax(QStringLiteral("NOWHERE"), QStringLiteral("X")), 0);
    EXPECT_TRUE(t.msgs.entries().isEmpty());
}

TEST_F(SqlAccess, OwnTransactionCommitsWhatWasPendingAndItself)
{
    data().BeginWork();
    sql().IBInsert(QStringLiteral("TARIF"), {QStringLiteral("TARIF_ID"), 1, QStringLiteral("TARIF_KURZ"), QStringLiteral("A")});
    // The first row is only pending, so the other connection does not see it yet.
    EXPECT_EQ(committedCount(QStringLiteral("TARIF")), 0);
    // The last argument makes the insert commit at once. As the transaction is shared, the pending
    // first row is committed with it, hence the count of 2.
    sql().IBInsert(QStringLiteral("TARIF"), {QStringLiteral("TARIF_ID"), 2, QStringLiteral("TARIF_KURZ"), QStringLiteral("B")}, true);
    EXPECT_EQ(committedCount(QStringLiteral("TARIF")), 2);
}

TEST_F(SqlAccess, OutsideTextStaysAValue)
{
    const QStringList hostile = {
        QStringLiteral("x'); DELETE FROM GRUPPEN; --"), QStringLiteral("a' OR '1'='1"), QStringLiteral("/* c */ ; \"q\""),
    };
    int id = 100;
    for (const QString& text : hostile) {
        // The text goes in as a value here and serves as a condition two lines further down, so
        // both ways are checked with quotes, semicolons and comment marks.
        sql().IBInsert(QStringLiteral("GRUPPEN"), {QStringLiteral("GRP_ID"), id, QStringLiteral("ABT_NR"), id,
                                                   QStringLiteral("GRP_KURZ"), QStringLiteral("K"), QStringLiteral("GRP_BEZ"), text});
        EXPECT_EQ(sql().Reads(QStringLiteral("GRUPPEN"), QStringLiteral("GRP_BEZ"), {QStringLiteral("GRP_ID="), id}), text);
        EXPECT_EQ(sql().Ibcount(QStringLiteral("GRUPPEN"), {QStringLiteral("GRP_BEZ="), text}), 1);
        ++id;
    }
    // Run as SQL, the condition a' OR '1'='1 would match every row. As a value it matches only the
    // one that holds this text, so the count of changed rows below is 1.
    sql().IBUpdate(QStringLiteral("GRUPPEN"), {QStringLiteral("GRP_KURZ"), QStringLiteral("'; --")},
                   {QStringLiteral("GRP_BEZ="), hostile[1]});
    // All three rows are still there, so the DELETE inside the first text was not run.
    EXPECT_EQ(sql().Ibcount(QStringLiteral("GRUPPEN"), QVariantList{}), 3);
    EXPECT_EQ(sql().Ibcount(QStringLiteral("GRUPPEN"), {QStringLiteral("GRP_KURZ="), QStringLiteral("'; --")}), 1);
    EXPECT_TRUE(t.msgs.entries().isEmpty()) << t.msgs.texts().join(QLatin1Char('\n')).toStdString();
}

TEST_F(SqlAccess, NewIdsAreIncreasingAndBlocksAreNeverHandedOutTwice)
{
    const int a = data().NewId();
    // Single keys only have to grow; gaps between them are allowed.
    const int b = data().NewId();
    EXPECT_GT(a, 0);
    EXPECT_GT(b, a);
    const int block = data().NewIds(5);    // keys block .. block + 4
    EXPECT_GT(block, b);
    // A block of five uses the keys block to block + 4, so the next free one is exactly block + 5.
    // A smaller number would hand out a key of the block again.
    EXPECT_EQ(data().NewId(), block + 5);
    EXPECT_TRUE(t.msgs.entries().isEmpty()) << t.msgs.texts().join(QLatin1Char('\n')).toStdString();
}

TEST_F(SqlAccess, YearCalendarHasEveryDayOnce)
{
    struct Case { int year; int days; };
    // 2100 is divisible by 4 but, as a full century not divisible by 400, is no leap year.
    const Case cases[] = {{2024, 366}, {2023, 365}, {2100, 365}};
    addEmployee(5, QStringLiteral("Kalender"), QStringLiteral("Karl"), 5);  // the monthly sums refer to the employee
    for (const Case& c : cases) {
        data().CreateYearCalendar(5, c.year);
        // The second call must find the year present and add nothing, or the count below would be
        // double.
        data().CreateYearCalendar(5, c.year);
        EXPECT_EQ(sql().Ibcount(QStringLiteral("MIKAL"), QStringLiteral("WHERE MIKAL_MAID = 5 AND MIKAL_JAHR = %1").arg(c.year)), c.days);
    }
    // The leap day exists and its row carries month 2.
    EXPECT_EQ(sql().IB_Read(QStringLiteral("MIKAL"), QStringLiteral("MIKAL_MONAT"),
                            {QStringLiteral("MIKAL_MAID="), 5, QStringLiteral("MIKAL_DATE="), QStringLiteral("29.02.2024")}), 2);
    // IB_Read gives 0 for a missing row too. That this day exists follows from the 365 rows
    // counted above.
    EXPECT_EQ(sql().IB_Read(QStringLiteral("MIKAL"), QStringLiteral("MIKAL_SOLL"),
                            {QStringLiteral("MIKAL_MAID="), 5, QStringLiteral("MIKAL_DATE="), QStringLiteral("31.12.2023")}), 0);
    EXPECT_TRUE(t.msgs.entries().isEmpty()) << t.msgs.texts().join(QLatin1Char('\n')).toStdString();
}

TEST_F(SqlAccess, AYearWithOneRowGetsNoMoreRows)
{
    addEmployee(8, QStringLiteral("Einzeln"), QStringLiteral("Eva"), 8);
    // A single day in the middle of the year, committed at once by the last argument.
    sql().IBInsert(QStringLiteral("MIKAL"), {QStringLiteral("MIKAL_DATE"), QStringLiteral("15.06.2025"), QStringLiteral("MIKAL_MONAT"), 6,
                                             QStringLiteral("MIKAL_JAHR"), 2025, QStringLiteral("MIKAL_MAID"), 8}, true);
    // One row is enough for the year to count as created. The missing days are not filled in, so
    // the number of rows stays 1.
    data().CreateYearCalendar(8, 2025);
    EXPECT_EQ(sql().Ibcount(QStringLiteral("MIKAL"), {QStringLiteral("MIKAL_MAID="), 8}), 1);
}

TEST_F(SqlAccess, LookupListsShowActiveEmployeesWithTheirCurrentBadges)
{
    addEmployee(21, QStringLiteral("Zander"), QStringLiteral("Anna"), 7);
    addEmployee(22, QStringLiteral("Berg"), QStringLiteral("Bernd"), 123456);
    addEmployee(23, QStringLiteral("Alt"), QStringLiteral("Otto"), 2, true);
    // All badge dates are relative to today, so the test does not depend on the day it runs.
    const QDate today = QDate::currentDate();
    // An invalid QVariant as the last argument stores no end date, which means a badge without an
    // end.
    auto badge = [&](int id, int owner, const QString& nr, const QVariant& from, const QVariant& to) {
        sql().IBInsert(QStringLiteral("AUSWEIS"), {QStringLiteral("AW_ID"), id, QStringLiteral("AW_MAID"), owner,
                                                   QStringLiteral("AW_NR"), nr, QStringLiteral("AW_BEGIN"), from,
                                                   QStringLiteral("AW_ENDE"), to});
    };
    // Expired a year ago, so for employee 21 the next badge has to win.
    badge(31, 21, QStringLiteral("old1"), today.addYears(-2), today.addYears(-1));
    badge(32, 21, QStringLiteral("a7"), today.addMonths(-1), QVariant());
    badge(33, 22, QStringLiteral("b9"), today.addDays(-10), today);        // the last valid day
    // Starts tomorrow and must not replace the one that is valid up to and including today.
    badge(34, 22, QStringLiteral("future"), today.addDays(1), QVariant());
    data().CommitWork(false);
    // The lists are filled here and only read afterwards, so the rows have to be inserted before.
    data().LoadLookupLists();

    const auto entries = data().Lookups.Strings(QLatin1Char('A'), false);
    // Three employees are stored; the one marked as having left is not in the list.
    ASSERT_EQ(entries.size(), 2);
    // The number is padded to six places and followed by a blank, so the names line up. The order
    // goes by number: 7 stands before 123456, although sorting by name would put "Berg" first.
    EXPECT_EQ(entries[0].text, QStringLiteral("7      Zander, Anna"));
    EXPECT_EQ(entries[0].value.toInt(), 21);
    EXPECT_EQ(entries[1].text, QStringLiteral("123456 Berg, Bernd"));
    // The badge was stored as "a7" and is shown in capitals.
    EXPECT_EQ(data().Lookups.EmployeeBadge(21), QStringLiteral("A7"));
    EXPECT_EQ(data().Lookups.EmployeeBadge(22), QStringLiteral("B9"));
    EXPECT_EQ(data().Lookups.EmployeeName(22), QStringLiteral("Berg, Bernd"));
    // An employee who has left is not among the loaded names, so the lookup gives a fixed text
    // instead of an empty one.
    EXPECT_EQ(data().Lookups.EmployeeName(23), QStringLiteral("Ausweisnr. falsch"));
}

TEST_F(SqlAccess, LookupListsOfMasterTables)
{
    sql().IBInsert(QStringLiteral("LOHNARTEN"), {QStringLiteral("LA_ID"), 41, QStringLiteral("LA_NR"), 100, QStringLiteral("LA_NAME"), QStringLiteral("Stunden")});
    sql().IBInsert(QStringLiteral("LOHNARTEN"), {QStringLiteral("LA_ID"), 42, QStringLiteral("LA_NR"), 200, QStringLiteral("LA_NAME"), QStringLiteral("Akkord")});
    sql().IBInsert(QStringLiteral("FEIERTAG"), {QStringLiteral("FID"), 43, QStringLiteral("JAHR"), QDate::currentDate().year(),
                                                QStringLiteral("BEZ"), QStringLiteral("Neujahr"), QStringLiteral("DATUM"), QStringLiteral("01.01."),
                                                QStringLiteral("SORTDATE"), QDate(QDate::currentDate().year(), 1, 1)});
    data().CommitWork(false);
    data().LoadLookupLists();
    const auto byName = data().Lookups.Strings(QLatin1Char('L'), true);
    // Two rows were stored; the third entry stands in front of them, so the first wage type has
    // index 1.
    ASSERT_EQ(byName.size(), 3);
    // Sorted by name, "Akkord" comes before "Stunden", although its number 200 is the higher one.
    EXPECT_EQ(byName[1].text, QStringLiteral("Akkord"));
    EXPECT_EQ(byName[1].value.toString(), QStringLiteral("Akkord"));
    // Here, too, an extra entry stands first, with the value "0". The entries after it carry the
    // LA_ID: 42 belongs to "Akkord", the first by name.
    EXPECT_EQ(data().Lookups.ComboItems(QLatin1Char('O'), true)[0].value.toString(), QStringLiteral("0"));
    EXPECT_EQ(data().Lookups.ComboItems(QLatin1Char('O'), true)[1].value.toInt(), 42);
    // The same row seen in two lists: one shows its name, the other its date text. value(0) gives
    // an empty entry if the list is empty, so the check fails instead of reading past the end.
    EXPECT_EQ(data().Lookups.Strings(QLatin1Char('F'), false).value(0).text, QStringLiteral("Neujahr"));
    EXPECT_EQ(data().Lookups.Strings(QLatin1Char('J'), false).value(0).text, QStringLiteral("01.01."));
}

TEST_F(SqlAccess, FilterEmployeeQueryReplacesTheLinesAfterWhere)
{
    TQuery q;
    q.SQL = QStringList{QStringLiteral("SELECT a.MA_ID FROM MITARBEITER a"), QStringLiteral("WHERE a.MA_AUSGESCHIE = 0"),
                        QStringLiteral(" AND a.TRF_NR=9 ")};
    // Each pair is a selector and a value, and selector 0 adds no condition. {2, 5} becomes
    // TRF_NR=5, {1, 3} becomes MA_GRPNR=3, and the old TRF_NR=9 behind the WHERE line is gone.
    data().FilterEmployeeQuery(q, {2, 5}, {0, QVariant()}, {1, 3});
    EXPECT_EQ(q.SQL, (QStringList{QStringLiteral("SELECT a.MA_ID FROM MITARBEITER a"), QStringLiteral("WHERE a.MA_AUSGESCHIE = 0"),
                                  QStringLiteral(" AND a.TRF_NR=5  AND a.MA_GRPNR=3 ")}));
    // The call also opens the query, so the caller must not do it again.
    EXPECT_TRUE(q.Active());
    // Without a filter nothing is put behind the WHERE line, so two lines remain and the
    // conditions of the call before are removed.
    data().FilterEmployeeQuery(q, {0, QVariant()}, {0, QVariant()}, {0, QVariant()});
    EXPECT_EQ(q.SQL.size(), 2);
    EXPECT_TRUE(t.msgs.entries().isEmpty());
}

// The one grid model: shown columns by the query's layout, computed column texts (also for a
// column that is not a field of the query) and their alignment.
TEST_F(SqlAccess, GridModelShowsComputedColumnTexts)
{
    addEmployee(1, QStringLiteral("Adler"), QStringLiteral("Ute"), 7);
    addEmployee(2, QStringLiteral("Berg"), QStringLiteral("Tom"), 12);
    TQuery q;
    q.SQL = {QStringLiteral("SELECT MA_ID, MA_NR, MA_NAME FROM MITARBEITER ORDER BY MA_ID")};
    // Three columns are shown: the query's MA_ID is left out, and KENNUNG is added although the
    // query has no such field.
    q.DisplayColumns = {GridColumn{QStringLiteral("MA_NR"), 50, QStringLiteral("Nr."), QString()},
                        GridColumn{QStringLiteral("MA_NAME"), 100, QStringLiteral("Name"), QString()},
                        GridColumn{QStringLiteral("KENNUNG"), 80, QStringLiteral("Kennung"), QString()}};
    q.Open(data().TrDef);
    TQueryModel model;
    // The name is given in small letters and still matches the column KENNUNG. The function takes
    // the model by reference, so it may be called only while the model lives.
    model.setColumnText(QStringLiteral("kennung"), [&model](int row, const QVariant& value) {
        EXPECT_FALSE(value.isValid());  // no such field in the query
        // model.value gives the stored field, not the computed column text: row 1 yields "Be" +
        // "12". With the capitals of the MA_NAME column it would be "BE12".
        return model.value(row, QStringLiteral("MA_NAME")).toString().left(2) + model.value(row, QStringLiteral("MA_NR")).toString();
    });
    model.setColumnText(QStringLiteral("MA_NAME"), [](int, const QVariant& value) { return value.toString().toUpper(); },
                        Qt::AlignCenter);
    // The query is handed over as a pointer and stays with the test, so q must outlive its use by
    // the model.
    model.setQuery(&q);

    ASSERT_EQ(model.rowCount(), 2);
    ASSERT_EQ(model.columnCount(), 3);
    const auto cell = [&](int row, int column, int role = Qt::DisplayRole) { return model.data(model.index(row, column), role); };
    EXPECT_EQ(cell(0, 0).toString(), QStringLiteral("7"));
    EXPECT_EQ(cell(1, 1).toString(), QStringLiteral("BERG"));
    EXPECT_EQ(cell(1, 2).toString(), QStringLiteral("Be12"));
    EXPECT_EQ(cell(1, 1, Qt::EditRole).toString(), QStringLiteral("Berg"));  // the stored value stays
    // Without an alignment of its own, a number column goes to the right and a column without a
    // field to the left. The one given for MA_NAME takes precedence.
    EXPECT_EQ(cell(0, 0, Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(cell(0, 1, Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignCenter);
    EXPECT_EQ(cell(0, 2, Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Kennung"));
    // Detaches the model from q before both go out of scope.
    model.setQuery(nullptr);
}

} // namespace

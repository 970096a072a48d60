// The programs killed (SIGKILL) at a random point of their work: the evaluation of every
// employee, the import of the terminal's bookings and the personnel import. The database is
// on the test server, so the test watches the work go on through its own attachment and
// kills the program once a random share of it is done. Afterwards every employee is
// evaluated whole or not at all, every terminal record is stored once or still on the
// terminal, every imported employee is there with all his rows, and the next run completes.

#include "terminal/cpt.h"
#include "terminal/cptchainfile.h"
#include "terminal/cptterminal.h"
#include "terminal/termencode.h"
#include "tests/shell/workstation.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <random>

using namespace testing_support;
using namespace Qt::Literals::StringLiterals;

namespace {

// The range the evaluation test books, marks and checks: 31 days, 21 of them Monday to Friday. The
// same dates stand as text in the program's arguments there, so both change together.
const QDate kFirst(2024, 3, 1);
const QDate kLast(2024, 3, 31);
// An employee's number is his MA_ID minus 8000, so ids 8001, 8002 and so on carry the numbers 1, 2
// and so on.
constexpr int kFirstEmployee = 8001;

// Each test gets its own copy of the template database on the server, and the program under test
// and the test's own connections work on it side by side.
class Killed : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.available())
            << "TALLWERK_TEST_SERVER and TALLWERK_TEST_SERVER_PASSWORD are set by test.sh, which starts the server";
        openToTheServer(shared.path());
        // The server's path and the local path below name the same file, so the copy has to lie
        // where the server can open it. Other users get read and write access for that reason.
        remotePath = server.host + u':' + QDir(shared.path()).filePath(u"ZeitDat.GDB"_s);
        terminalRoot = QDir(shared.path()).filePath(u"Terminal"_s);
        const QString local = QDir(shared.path()).filePath(u"ZeitDat.GDB"_s);
        ASSERT_TRUE(QFile::copy(templateDatabasePath(), local));
        QFile::setPermissions(local, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::WriteOther);
        // System 1, node 1 and the CPT10, 1A, 2.1 set have to agree with the init call, the
        // encoder and the chain that the terminal import test uses.
        station = std::make_unique<Workstation>(
            remotePath, terminalRoot,
            "[CPT Termanal]\nSystemNr=1\nKnotenNr=1\nTerm1KonfName=CPT10\nTerm1Hardware=1A\nTerm1Version=2.1\n"
            "MitarbeiterAusweis=0\nLohnartAusweis=0\nMitarbeiterNamen=0\nLohnartNamen=0\nUhrSynchronisieren=0\n"
            "Buchungen=1\n");
        const ProcessResult pw = station->run(QStringLiteral(TALLWERK_SETDBPASSWORD_BINARY), {}, server.password.toUtf8() + '\n');
        ASSERT_EQ(pw.exitCode, 0) << pw.err.toStdString();
        const unsigned seed = QRandomGenerator::global()->generate();
        random.seed(seed);
        // The seed goes into the report as well as the output, because the point of the kill is
        // drawn from it.
        RecordProperty("seed", std::to_string(seed));
        std::cout << "random seed " << seed << '\n';
    }

    void addEmployees(int count)
    {
        ServerConnection c(remotePath, server.password);
        // The employees below name this week model in MA_WMOD by its name, 'Normal'.
        c.exec(u"INSERT INTO WOCHENMOD (WMOD_ID, WMOD_NAME, WMOD_BEG, WMOD_TGSOLL) VALUES (4001, 'Normal', ?, 8)"_s,
               {QDate(2020, 1, 1)});
        // The year's holidays are there: an evaluation of a year without them fails.
        c.exec(u"INSERT INTO FEIERTAG (FID, ART, JAHR, BEZ, SORTDATE, DATUM, AKTIV, URLAUB, KURZARB, UNBEZ) "
               "VALUES (4000, 1, 2024, 'Neujahr', ?, '01.01.2024', 1, 0, 0, 0)"_s,
               {QDateTime(QDate(2024, 1, 1), QTime(0, 0))});
        for (int i = 0; i < count; ++i)
            c.exec(u"INSERT INTO MITARBEITER (MA_ID, MA_NR, MA_VNAME, MA_NAME, MA_EINTDAT, MA_AUSGESCHIE, MA_WMOD) "
                   "VALUES (?, ?, 'Eva', ?, ?, 0, 'Normal')"_s,
                   {kFirstEmployee + i, kFirstEmployee + i - 8000, u"Fall %1"_s.arg(i), QDate(2020, 1, 1)});
    }

    // Starts the program, calls `due` every few milliseconds with a connection to the
    // database, and kills the program with SIGKILL once `due` says so (or lets it end when
    // it ends before). Returns whether it was killed.
    bool killWhen(const QString& binary, const QStringList& args, const std::function<bool(ServerConnection&)>& due)
    {
        QProcess p;
        p.setProcessEnvironment(station->environment());
        p.start(binary, args);
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function
        // returning bool does not allow.
        EXPECT_TRUE(p.waitForStarted(10000));
        ServerConnection watch(remotePath, server.password);
        QElapsedTimer clock;
        clock.start();
        bool killed = false;
        // The wait is also the pause between two polls. It returns true once the program has ended
        // by itself, and then the loop is left with killed still false.
        while (!p.waitForFinished(5)) {
            // The time limit kills too and also yields true, so that no program is left running.
            // The check after the loop tells this case from a kill at the wanted point.
            if (due(watch) || clock.elapsed() > 60000) {
                p.kill();   // SIGKILL: no handler runs, nothing is cleaned up
                p.waitForFinished();
                killed = true;
                break;
            }
        }
        EXPECT_LT(clock.elapsed(), 60000) << "the program did not reach the point to kill it";
        return killed;
    }
    // Draws from 0 to bound - 1. The bound must be above zero, as it is the divisor.
    int below(int bound) { return int(random() % unsigned(bound)); }

    TestServer server;
    // Members are destroyed in reverse order, so the workstation goes before the folder that holds
    // its database and terminal files.
    QTemporaryDir shared;
    QString remotePath;
    QString terminalRoot;
    std::unique_ptr<Workstation> station;
    std::mt19937 random;
};

// ---------------------------------------------------------------------------------------

TEST_F(Killed, TheEvaluationLeavesEveryEmployeeEvaluatedWholeOrUntouched)
{
    constexpr int kEmployees = 40;
    addEmployees(kEmployees);
    // Counted while booking, because state() expects one ZBKOMP row for each booked day.
    int workDays = 0;
    {
        ServerConnection c(remotePath, server.password);
        int id = 100000;
        for (QDate d = kFirst; d <= kLast; d = d.addDays(1)) {
            if (d.dayOfWeek() > 5)
                continue;
            ++workDays;
            // From 8:00 to 16:30 is 510 minutes, the MIKAL_IST value that state() expects for a
            // work day. The ids run on over all employees and days, so 21 days with 40 employees
            // and 2 bookings use 100000 to 101679.
            for (int i = 0; i < kEmployees; ++i)
                for (const auto& [kind, at] : {std::pair{1, QTime(8, 0)}, std::pair{2, QTime(16, 30)}})
                    c.exec(u"INSERT INTO ZEITBU (ZS_ID, ZS_MAID, ZS_ART, ZS_STAT, ZS_BUTIME, ZS_BUDATE) VALUES (?, ?, ?, 0, ?, ?)"_s,
                           {id++, kFirstEmployee + i, kind, QDateTime(d, at), d});
        }
    }
    // Every calendar day carries a mark that only the evaluation replaces.
    ASSERT_EQ(station->run(QStringLiteral(TALLWERK_BINARY), {u"0"_s, u"01.01.2024"_s}).exitCode, 0);
    {
        ServerConnection c(remotePath, server.password);
        // -1 can't be mistaken for a result, since state() expects 0 at weekends and 510 on work
        // days.
        c.exec(u"UPDATE MIKAL SET MIKAL_IST = -1 WHERE MIKAL_DATE BETWEEN ? AND ?"_s, {kFirst, kLast});
    }

    // Gives 1 to 38 of 40, so at least two employees are still open when the count is reached, and
    // the program has work left while the poll and the kill take place.
    const int killAfter = 1 + below(kEmployees - 2);
    const bool killed = killWhen(QStringLiteral(TALLWERK_BINARY), {u"0"_s, u"01.03.2024"_s, u"31.03.2024"_s},
                                 [&](ServerConnection& c) {
                                     return c.count(u"SELECT COUNT(DISTINCT MAID) FROM ZBKOMP"_s) >= killAfter;
                                 });
    EXPECT_TRUE(killed) << "the evaluation ended before " << killAfter << " employees were evaluated";

    // Sorts an employee by all his 31 days: every day marked and no component is untouched, every
    // day evaluated and 21 components is evaluated. Any mixture, such as 10 marked and 21
    // evaluated days, comes back as text with its counts, so a failure shows how far the work got.
    auto state = [&](ServerConnection& c, int employee) {
        const int marked = c.count(u"SELECT COUNT(*) FROM MIKAL WHERE MIKAL_MAID = ? AND MIKAL_DATE BETWEEN ? AND ? "
                                   "AND MIKAL_IST = -1"_s,
                                   {employee, kFirst, kLast});
        // EXTRACT counts weekdays from Sunday as 0 to Saturday as 6, unlike Qt's dayOfWeek, where
        // the weekend is 6 and 7.
        const int evaluated = c.count(u"SELECT COUNT(*) FROM MIKAL WHERE MIKAL_MAID = ? AND MIKAL_DATE BETWEEN ? AND ? "
                                      "AND MIKAL_IST = CASE WHEN EXTRACT(WEEKDAY FROM MIKAL_DATE) IN (0, 6) THEN 0 ELSE 510 END"_s,
                                      {employee, kFirst, kLast});
        const int components = c.count(u"SELECT COUNT(*) FROM ZBKOMP WHERE MAID = ?"_s, {employee});
        if (marked == kFirst.daysTo(kLast) + 1 && components == 0)
            return u"untouched"_s;
        if (evaluated == kFirst.daysTo(kLast) + 1 && components == workDays)
            return u"evaluated"_s;
        return u"half: %1 marked, %2 evaluated days, %3 components"_s.arg(marked).arg(evaluated).arg(components);
    };
    int evaluatedCount = 0;
    {
        ServerConnection c(remotePath, server.password);
        for (int i = 0; i < kEmployees; ++i) {
            const QString s = state(c, kFirstEmployee + i);
            EXPECT_TRUE(s == u"untouched"_s || s == u"evaluated"_s) << "employee " << i << ": " << s.toStdString();
            evaluatedCount += s == u"evaluated"_s;
        }
    }
    // More than killAfter is allowed, as the program works on between the last poll and the kill.
    EXPECT_GE(evaluatedCount, killAfter);
    EXPECT_LT(evaluatedCount, kEmployees);

    // The second run covers the finished employees again as well. They must still have 21
    // components each, so a repeated evaluation may not add rows to the old ones.
    const ProcessResult again = station->run(QStringLiteral(TALLWERK_BINARY), {u"0"_s, u"01.03.2024"_s, u"31.03.2024"_s});
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    ServerConnection c(remotePath, server.password);
    for (int i = 0; i < kEmployees; ++i)
        EXPECT_EQ(state(c, kFirstEmployee + i), u"evaluated"_s) << "employee " << i;
}

TEST_F(Killed, TheTerminalImportLeavesEveryRecordStoredOnceOrOnTheTerminal)
{
    constexpr int kRecords = 300;
    addEmployees(1);
    // Set in the test's own process, because cpt_load is called here and not in a child program.
    // It has to name the folder that the workstation was given.
    qputenv("TALLWERK_CPT_ROOT", terminalRoot.toLocal8Bit());
    init_bbs();
    ASSERT_EQ(station->run(QStringLiteral(TALLWERK_TERMINAL_BINARY),
                           {u"init"_s, u"--config"_s, u"CPT10"_s, u"--hardware"_s, u"1A"_s, u"--version"_s, u"2.1"_s})
                  .exitCode,
              0);
    const TTermEncode encode(u"CPT10"_s);
    QList<QDateTime> moments;
    for (int i = 0; i < kRecords; ++i) {
        TTermBooking b;
        b.maNr = kFirstEmployee - 8000;
        b.kind = i % 2 == 0 ? termkind::Kommt : termkind::Geht;
        // Two records a day: 0 is 1 January 7:00, 1 the same day 15:00, 2 is 2 January 7:00, up to
        // 29 May. The moments are distinct and ascending, and both the search for duplicates and
        // the final comparison rely on that.
        moments << QDateTime(QDate(2024, 1, 1).addDays(i / 2), QTime(i % 2 == 0 ? 7 : 15, 0));
        b.moment = tv::fromDateTime(moments.last());
        int kindByte = 0;
        QByteArray text;
        ASSERT_TRUE(encode.Encode(b, kindByte, text));
        // Chain 2 of system 1, node 1 is the one onTerminal reads back.
        ASSERT_EQ(cpt_load(1, 1, 2, text.constData(), kindByte), cpt::Ok);
    }

    // Killed while the bookings are stored, anywhere between the first and the last.
    const int killAfter = 1 + below(kRecords - 1);
    // killAfter lies between 1 and 299, so at least one booking is still to be stored when the
    // count is reached.
    const bool killed = killWhen(QStringLiteral(TALLWERK_BINARY), {u"--terminal-sync"_s}, [&](ServerConnection& c) {
        return c.count(u"SELECT COUNT(*) FROM ZEITBU"_s) >= killAfter;
    });
    EXPECT_TRUE(killed) << "the import ended before " << killAfter << " bookings were stored";

    const auto onTerminal = [&] {
        QList<CptChainFile::Record> records;
        EXPECT_EQ(CptTerminal(terminalRoot, 1, 1).Chain(2).ReadAll(records), cpt::Ok);
        return records.size();
    };
    {
        ServerConnection c(remotePath, server.password);
        // Since no two records share a moment, a moment found twice means one record was stored
        // twice.
        EXPECT_EQ(c.count(u"SELECT COUNT(*) FROM (SELECT ZS_BUTIME FROM ZEITBU GROUP BY ZS_BUTIME HAVING COUNT(*) > 1)"_s), 0)
            << "a booking is stored twice";
        const int stored = c.count(u"SELECT COUNT(*) FROM ZEITBU"_s);
        EXPECT_GE(stored, killAfter);
        // The terminal gives its records up only once every booking is stored.
        EXPECT_TRUE(onTerminal() == kRecords || stored == kRecords) << stored << " stored, " << onTerminal() << " on the terminal";
    }

    // After a kill in the middle, the terminal still holds records that are already in the
    // database. This run has to store just the others and then empty the chain.
    const ProcessResult again = station->run(QStringLiteral(TALLWERK_BINARY), {u"--terminal-sync"_s});
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_EQ(onTerminal(), 0);
    ServerConnection c(remotePath, server.password);
    QList<QDateTime> stored;
    for (const QVariantList& r : c.rows(u"SELECT ZS_BUTIME FROM ZEITBU ORDER BY ZS_BUTIME"_s))
        stored << r[0].toDateTime();
    // Compares count, values and order at once, so a lost, doubled or altered booking fails here.
    EXPECT_EQ(stored, moments);
    init_bbs();
    qunsetenv("TALLWERK_CPT_ROOT");
}

TEST_F(Killed, ThePersonnelImportLeavesEveryEmployeeWholeOrAbsent)
{
    constexpr int kRows = 200;
    const QString csv = QDir(station->home()).filePath(u"personal.csv"_s);
    {
        // The block closes the file, so its buffered rows are written before the import reads it.
        QFile file(csv);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        for (int i = 1; i <= kRows; ++i)
            file.write(u"Müller %1;Jörg;%1;01.02.2020;Hauptstraße %1\n"_s.arg(i).toUtf8());
    }
    // Gives 2 to 198 of 200. The progress is taken from the program's output here, not from the
    // database, so killWhen isn't used.
    const int killAfter = 2 + below(kRows - 3);
    QProcess p;
    p.setProcessEnvironment(station->environment());
    p.start(QStringLiteral(TALLWERK_CSVIMPORT_BINARY), {csv});
    QByteArray seen;
    // The line end belongs to the mark: without it, "Zeile 2" would also match "Zeile 20".
    const QByteArray mark = "Zeile " + QByteArray::number(killAfter) + '\n';
    // Output is collected because a line can arrive in two pieces. The loop also ends when nothing
    // comes for 30 seconds or the program is over, and the check below reports that.
    while (!seen.contains(mark) && p.waitForReadyRead(30000))
        seen += p.readAllStandardOutput();
    ASSERT_TRUE(seen.contains(mark)) << seen.toStdString();
    p.kill();
    p.waitForFinished();

    // Counts the employees that have an address, a holiday and a badge row. If this equals the
    // number of all employees, none is incomplete.
    auto wholeEmployees = [&](ServerConnection& c) {
        return c.count(u"SELECT COUNT(*) FROM MITARBEITER m WHERE EXISTS (SELECT 1 FROM ADRESSEN WHERE ADR_MANR = m.MA_ID) "
                       "AND EXISTS (SELECT 1 FROM URLAUB u WHERE u.MA_ID = m.MA_ID) "
                       "AND EXISTS (SELECT 1 FROM AUSWEIS WHERE AW_MAID = m.MA_ID)"_s);
    };
    {
        ServerConnection c(remotePath, server.password);
        const int employees = c.count(u"SELECT COUNT(*) FROM MITARBEITER"_s);
        EXPECT_EQ(wholeEmployees(c), employees) << "an employee was stored without all his rows";
        // The row named in the last line seen may still be unfinished, so only the ones before it
        // are demanded.
        EXPECT_GE(employees, killAfter - 1);
        EXPECT_LT(employees, kRows);
    }

    const ProcessResult again = station->run(QStringLiteral(TALLWERK_CSVIMPORT_BINARY), {csv});
    EXPECT_EQ(again.exitCode, 0) << again.out.toStdString() << again.err.toStdString();
    ServerConnection c(remotePath, server.password);
    EXPECT_EQ(c.count(u"SELECT COUNT(DISTINCT MA_NR) FROM MITARBEITER"_s), kRows);
    // Together with the distinct count this shows that the second run added the missing rows and
    // none twice: a doubled employee would give 200 distinct numbers but 201 rows.
    EXPECT_EQ(c.count(u"SELECT COUNT(*) FROM MITARBEITER"_s), kRows);
    EXPECT_EQ(wholeEmployees(c), kRows);
}

} // namespace

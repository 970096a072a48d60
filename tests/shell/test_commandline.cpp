// The program started with an employee id and a date: it evaluates that day without any
// window and tells through its exit code whether everything went through. Runs the real
// program on a database of its own in a temporary program folder.

#include "database/data.h"
#include "database/fbstatement.h"
#include "tests/support/folderconnection.h"
#include "tests/support/testdatabase.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTime>
#include <gtest/gtest.h>
#include <csignal>
#include <memory>

using namespace testing_support;
using namespace Qt::Literals::StringLiterals;

namespace {

// The argument lists and expected messages below spell this day and the two employee ids out as
// text ("05.03.2024", "5001", "5002"), so changing a constant here means changing those strings as
// well.
const QDate kDay(2024, 3, 5);        // a Tuesday
// 08:00 to 16:30 is 510 minutes, and the working time model asks for 8 hours, 480 minutes, so a
// correct evaluation stores 510 worked and 30 flexitime: the "510/30" that the tests expect.
constexpr int kGood = 5001;           // come 08:00, go 16:30 on kDay
// Its bookings run from 08:00 to 16:00, which is 480 minutes and no flexitime. The stray end of
// break at 12:00 takes nothing off the time but makes an evaluation of that day exit with 1.
constexpr int kFaulty = 5002;         // an end of break without start on the next day

using Result = ProcessResult;
using Connection = FolderConnection;

// Each test calls newFolder() first, since the other helpers use the folder and the database path
// it sets. Test and program share nothing but that folder: the test writes rows, starts the
// program with the folder in its environment, then reads the result back from the same database.
class CommandLine : public ::testing::Test
{
protected:
    // A new program folder with a database at the current version.
    void newFolder(bool withEmployees = true, bool withHolidays = true)
    {
        // Assigning a new folder destroys the previous QTemporaryDir, which deletes its directory.
        // Tests that loop over cases can therefore call newFolder() once per round and start
        // without calendar rows from the round before.
        m_home = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(m_home->isValid());
        m_dbPath = NewFolderDatabase(m_home->path());
        ASSERT_FALSE(m_dbPath.isEmpty());

        // Local on purpose: the connection is gone when this function returns, before a test
        // starts the program on the same database.
        Connection c(m_dbPath);
        // One holiday is enough for 2024 to count as a year that has its holidays. Without it the
        // evaluation reports the year as missing and exits with 1, even for an employee whose
        // bookings are in order.
        if (withHolidays)
            c.exec(u"INSERT INTO FEIERTAG (FID, ART, JAHR, BEZ, SORTDATE, DATUM, AKTIV, URLAUB, KURZARB, UNBEZ) "
                   "VALUES (4000, 1, 2024, 'Neujahr', ?, '01.01.2024', 1, 0, 0, 0)"_s,
                   {QDateTime(QDate(2024, 1, 1), QTime(0, 0))});
        // The holidays are already stored at this point, so a folder without employees differs
        // from the normal one in nothing but the model, the employees and their bookings.
        if (!withEmployees)
            return;
        // MITARBEITER refers to this model by its name, 'Normal', so the two statements must keep
        // the same text. The 8 is the daily target in hours, which shows up in the calendar as 480
        // minutes.
        c.exec(u"INSERT INTO WOCHENMOD (WMOD_ID, WMOD_NAME, WMOD_BEG, WMOD_TGSOLL) VALUES (4001, 'Normal', ?, 8)"_s,
               {QDate(2020, 1, 1)});
        // The name contains the id, for example "Lehmann 5001", so a test can tell from an error
        // message which employee it is about.
        for (int id : {kGood, kFaulty})
            c.exec(u"INSERT INTO MITARBEITER (MA_ID, MA_NAME, MA_EINTDAT, MA_AUSGESCHIE, MA_WMOD) "
                   "VALUES (?, ?, ?, 0, 'Normal')"_s,
                   {id, u"Lehmann %1"_s.arg(id), QDate(2020, 1, 1)});
        // Captured by reference and counted up with each booking, so the five bookings get the ids
        // 6000 to 6004.
        int bookingId = 6000;
        // The day is stored twice, within the timestamp and as a date of its own, and both come
        // from the same argument so that they agree. The kinds used below are 1 for come, 2 for go
        // and 4 for the end of a break.
        auto book = [&](int employee, const QDate& day, QTime time, int kind) {
            c.exec(u"INSERT INTO ZEITBU (ZS_ID, ZS_MAID, ZS_ART, ZS_STAT, ZS_BUTIME, ZS_BUDATE) VALUES (?, ?, ?, 0, ?, ?)"_s,
                   {bookingId++, employee, kind, QDateTime(day, time), day});
        };
        book(kGood, kDay, QTime(8, 0), 1);
        book(kGood, kDay, QTime(16, 30), 2);
        book(kFaulty, kDay.addDays(1), QTime(8, 0), 1);
        book(kFaulty, kDay.addDays(1), QTime(12, 0), 4);
        book(kFaulty, kDay.addDays(1), QTime(16, 0), 2);
    }

    // Runs the program to its end and returns exit code and both output streams. It suits calls
    // that end by themselves; a call that opens windows belongs in keepsRunningWithWindows() or
    // RunningProgram.
    Result run(const QStringList& args, bool display = true)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"TALLWERK_HOME"_s, m_home->path());
        // All three variables have to go: QT_QPA_PLATFORM alone could still give Qt a platform
        // such as offscreen on a machine that has no display. With display left true the
        // environment of the test run is passed on as it is.
        if (!display)
            for (const QString& name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s})
                env.remove(name);
        return RunToEnd(QStringLiteral(TALLWERK_BINARY), args, env);
    }

    // Starts the program as a user would (offscreen) and reports whether it was still
    // running, waiting for its user, after a few seconds; then ends it.
    bool keepsRunningWithWindows(const QStringList& args, QString* out)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"TALLWERK_HOME"_s, m_home->path());
        // Points below the temporary folder too, so whatever is written there disappears with it.
        env.insert(u"TALLWERK_USER_CONFIG"_s, m_home->path() + u"/user"_s);
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(TALLWERK_BINARY), args);
        // Returns early when the program ends by itself, so a failing case is quick while a
        // passing one takes the full four seconds.
        const bool ended = p.waitForFinished(4000);
        if (!ended) {
            p.kill();
            // kill() just sends the signal. Waiting again lets the process really end before its
            // output is read and the QProcess is destroyed.
            p.waitForFinished();
        }
        *out = QString::fromLocal8Bit(p.readAllStandardOutput());
        return !ended;
    }

    // "ist/gleit" of the employee's calendar row of the day, or "none" when the employee
    // has no calendar at all.
    QString calendar(int employee, const QDate& day)
    {
        // Opens a fresh connection per call, so it reads what the program has committed by then.
        Connection c(m_dbPath);
        const auto r = c.rows(u"SELECT MIKAL_IST, MIKAL_GLEIT FROM MIKAL WHERE MIKAL_MAID = ? AND MIKAL_DATE = ?"_s,
                              {employee, day});
        if (r.isEmpty())
            return u"none"_s;
        // Both values are whole minutes. An employee who was evaluated for another day can have a
        // row with "0/0" here, which is different from "none".
        return u"%1/%2"_s.arg(r.first().value(0).toInt()).arg(r.first().value(1).toInt());
    }

    std::unique_ptr<QTemporaryDir> m_home;
    QString m_dbPath;
};

// True for exactly one line break, standing at the end: "a\n" passes, while "a", "a\nb\n" and "\n"
// do not. The summary on standard output has to keep this form whether the evaluation succeeded or
// failed.
bool isOneLine(const QString& s)
{
    return !s.trimmed().isEmpty() && s.endsWith(u'\n') && s.count(u'\n') == 1;
}

} // namespace

TEST_F(CommandLine, AnIdAndADayEvaluateThatDay)
{
    struct Case
    {
        const char* name;
        QStringList args;
        int exitCode;
        // For a case that evaluates just the next day this reads "0/0": the evaluation gives the
        // employee a row for kDay too, but computes no time for it. "none" means the employee was
        // not evaluated at all.
        const char* good;     // the calendar of kGood on kDay afterwards
        const char* faulty;   // the calendar of kFaulty on the next day afterwards
        const char* err = "";
    };
    const QString next = kDay.addDays(1).toString(u"dd.MM.yyyy"_s);
    // The exit code follows from the days asked for: employee 0, meaning everyone, passes on 5
    // March but gives 1 as soon as the period reaches 6 March with the faulty booking. That day is
    // still computed and stored as 480/0, so 1 does not mean that nothing was written.
    const Case cases[] = {
        {"German date", {u"5001"_s, u"05.03.2024"_s}, 0, "510/30", "none"},
        {"ISO date", {u"5001"_s, u"2024-03-05"_s}, 0, "510/30", "none"},
        {"a period of two days", {u"5001"_s, u"04.03.2024"_s, u"2024-03-05"_s}, 0, "510/30", "none"},
        {"a period with the faulty day", {u"0"_s, u"05.03.2024"_s, next}, 1, "510/30", "480/0"},
        {"every employee, no booking errors that day", {u"0"_s, u"05.03.2024"_s}, 0, "510/30", "0/0"},
        {"a day with booking errors", {u"5002"_s, next}, 1, "none", "480/0"},
        {"every employee on the day with booking errors", {u"0"_s, next}, 1, "0/0", "480/0"},
        {"unknown employee", {u"4711"_s, u"05.03.2024"_s}, 1, "none", "none", "Fehler: Den Mitarbeiter 4711 gibt es nicht.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh database for each case, because rows left by an earlier case would hide a
        // missing evaluation or turn an expected "none" into numbers.
        newFolder();
        const Result r = run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        EXPECT_TRUE(isOneLine(r.out)) << r.out.toStdString();
        // Compared in full, not by fragment, so an additional message on standard error fails the
        // case.
        EXPECT_EQ(r.err.toStdString(), std::string(c.err));
        EXPECT_EQ(calendar(kGood, kDay).toStdString(), std::string(c.good));
        EXPECT_EQ(calendar(kFaulty, kDay.addDays(1)).toStdString(), std::string(c.faulty));
    }
}

TEST_F(CommandLine, ABadLastDayIsABadCommandLine)
{
    struct Case { const char* name; QStringList args; const char* message; };
    // In all three cases the id and the first day are valid, so the call is clearly meant as an
    // evaluation. It is then refused with 2 instead of opening the windows, as happens when the
    // first day itself is no date.
    const Case cases[] = {
        {"no date", {u"5001"_s, u"05.03.2024"_s, u"weiter"_s}, "Ungültiges Enddatum"},
        {"before the first day", {u"5001"_s, u"05.03.2024"_s, u"04.03.2024"_s}, "liegt vor dem Anfangsdatum"},
        {"too many arguments", {u"5001"_s, u"05.03.2024"_s, u"05.03.2024"_s, u"x"_s}, "Zu viele Argumente"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        newFolder();
        const Result r = run(c.args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
        // Nothing may be evaluated, not even the valid first day.
        EXPECT_EQ(calendar(kGood, kDay).toStdString(), "none");
    }
}

TEST_F(CommandLine, HelpListsTheModesAndTheExitCodes)
{
    newFolder();
    const Result r = run({u"--help"_s});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.contains(u"<Mitarbeiter-ID> <Tag> [<Tag>]"_s)) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(u"3 wenn die Datenbank"_s)) << r.out.toStdString();
}

TEST_F(CommandLine, AFailedStatementExitsWithThreeAndKeepsTheEmployeeAsBefore)
{
    newFolder();
    // The first run must succeed, so that there is a stored result of 510/30 which the failing run
    // could damage.
    ASSERT_EQ(run({u"5001"_s, u"05.03.2024"_s}).exitCode, 0);
    {
        Connection c(m_dbPath);
        // Moves the go booking from 16:30 to 17:00. An evaluation that went through would now
        // store 540/60, so an unchanged 510/30 shows that the failed one left nothing behind.
        // Without this change both outcomes would look alike.
        c.exec(u"UPDATE ZEITBU SET ZS_BUTIME = ? WHERE ZS_MAID = ? AND ZS_ART = 2"_s,
               {QDateTime(kDay, QTime(17, 0)), kGood});
        c.exec(u"CREATE EXCEPTION E_TEST 'abgelehnt'"_s);
        // Makes each insert into ZBKOMP fail, which breaks the evaluation in the middle of its
        // work. The exception has to be created first because the trigger refers to it by name.
        c.exec(u"CREATE TRIGGER T_TEST FOR ZBKOMP BEFORE INSERT AS BEGIN EXCEPTION E_TEST; END"_s);
    }
    const Result r = run({u"0"_s, u"05.03.2024"_s});
    EXPECT_EQ(r.exitCode, 3) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(u"Die Abrechnung von Lehmann 5001 ist fehlgeschlagen"_s)) << r.err.toStdString();
    EXPECT_EQ(calendar(kGood, kDay).toStdString(), "510/30") << "the failed evaluation changed the calendar";
}

TEST_F(CommandLine, AnUnusableDatabaseExitsWithThree)
{
    newFolder();
    QFile file(m_dbPath);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Keeps the first 4096 bytes and cuts off the rest, so the file still begins like a database
    // but cannot be used. ReadWrite matters here, as it opens the file without emptying it.
    ASSERT_TRUE(file.resize(4096));
    file.close();
    const Result r = run({u"0"_s, u"05.03.2024"_s});
    EXPECT_EQ(r.exitCode, 3) << r.err.toStdString();
    EXPECT_FALSE(r.err.isEmpty());
}

// The program with its windows, as a user starts it; the caller ends it.
class RunningProgram
{
public:
    explicit RunningProgram(const QString& home)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"TALLWERK_HOME"_s, home);
        env.insert(u"TALLWERK_USER_CONFIG"_s, home + u"/user"_s);
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        m_process.setProcessEnvironment(env);
        m_process.start(QStringLiteral(TALLWERK_BINARY), {});
    }
    // Covers the tests that stop at a failed ASSERT: the program is killed and waited for, so it
    // does not outlive the test or its folder.
    ~RunningProgram()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    // Waits up to ms but returns false as soon as the program ends. The tests also use the wait to
    // give the program time to start before they send a signal.
    bool stillRunningAfter(int ms) { return !m_process.waitForFinished(ms); }
    void terminate() { m_process.terminate(); }   // SIGTERM
    // QProcess has no call for SIGINT, hence the direct kill(). Call it while the program runs:
    // afterwards processId() is 0, and kill() with 0 signals the whole process group of the test.
    void interrupt() { ::kill(static_cast<pid_t>(m_process.processId()), SIGINT); }
    // A program that dies from the signal itself counts as CrashExit, so this is true just for one
    // that handled the signal and returned. Call it while the program still runs, because
    // waitForFinished() returns false for a process already seen to finish. The exit code is not
    // looked at.
    bool endsNormallyWithin(int ms)
    {
        return m_process.waitForFinished(ms) && m_process.exitStatus() == QProcess::NormalExit;
    }

private:
    QProcess m_process;
};

TEST_F(CommandLine, SigtermAndSigintEndTheProgramThroughItsWindows)
{
    for (const bool interrupt : {false, true}) {
        SCOPED_TRACE(interrupt ? "SIGINT" : "SIGTERM");
        newFolder();
        // Declared inside the loop after newFolder(), so the program is gone before the next round
        // deletes its folder.
        RunningProgram program(m_home->path());
        ASSERT_TRUE(program.stillRunningAfter(3000)) << "the program ended by itself";
        interrupt ? program.interrupt() : program.terminate();
        EXPECT_TRUE(program.endsNormallyWithin(10000));
    }
}

TEST_F(CommandLine, SigtermEndsTheProgramWhileTheConnectionDialogIsOpen)
{
    newFolder();
    // A database path that holds no database: the program asks for another one.
    QFile file(m_dbPath);
    // Truncate removes the old content completely, so unlike a shortened database the file has no
    // valid beginning. It must be closed before the start so that the text is really on disk.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("keine Datenbank");
    file.close();
    RunningProgram program(m_home->path());
    ASSERT_TRUE(program.stillRunningAfter(3000)) << "the program ended instead of asking for a database";
    program.terminate();
    EXPECT_TRUE(program.endsNormallyWithin(10000));
}

TEST_F(CommandLine, ASecondStartOnTheSameFolderEndsAndLeavesTheFirstRunning)
{
    newFolder();
    RunningProgram first(m_home->path());
    ASSERT_TRUE(first.stillRunningAfter(3000));
    // Same home folder as the first, which is what makes it a second start. It has to end without
    // a signal from the test.
    RunningProgram second(m_home->path());
    EXPECT_TRUE(second.endsNormallyWithin(5000)) << "a second main window was opened on the same folder";
    // Checked after the second has ended, so a second start that took the first one down with it
    // would be noticed.
    EXPECT_TRUE(first.stillRunningAfter(500));
    first.terminate();
    EXPECT_TRUE(first.endsNormallyWithin(10000));
}

TEST_F(CommandLine, EveryEmployeeWithoutAnyEmployeeFails)
{
    // The holidays are stored, so the exit code 1 comes from the missing employees and not from a
    // missing year.
    newFolder(false);
    const Result r = run({u"0"_s, u"05.03.2024"_s});
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_TRUE(isOneLine(r.out)) << r.out.toStdString();
}

TEST_F(CommandLine, ArgumentsThatAreNotAnIdAndADayStartTheProgramNormally)
{
    // Each list breaks one condition of an evaluation call: an id that is no number, a negative
    // id, a day that does not exist, a word instead of a day, and no day at all.
    const QList<QStringList> cases = {
        {u"abc"_s, u"05.03.2024"_s},
        {u"-1"_s, u"05.03.2024"_s},
        {u"5001"_s, u"32.03.2024"_s},
        {u"5001"_s, u"morgen"_s},
        {u"5001"_s},
    };
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        newFolder();
        QString out;
        EXPECT_TRUE(keepsRunningWithWindows(args, &out)) << "the program ended instead of showing its windows";
        // The windows alone are not proof enough: the program must neither print an evaluation
        // summary nor, as the next check shows, write a calendar.
        EXPECT_FALSE(out.contains(u"Auswertung"_s)) << out.toStdString();
        EXPECT_EQ(calendar(kGood, kDay).toStdString(), "none") << "evaluated although the arguments are no id and date";
    }
}

TEST_F(CommandLine, MessagesGoToStandardErrorAndTheSummaryToStandardOutput)
{
    // Without holidays for the year, and no state to generate them for, the evaluation
    // reports them as missing and fails.
    newFolder(true, false);
    const Result r = run({u"5001"_s, u"05.03.2024"_s});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(u"Die Feiertage des Jahres 2024"_s)) << r.err.toStdString();
    EXPECT_FALSE(r.out.contains(u"Feiertage"_s)) << r.out.toStdString();
    EXPECT_TRUE(isOneLine(r.out)) << r.out.toStdString();
    // The day is evaluated and stored in spite of the exit code 1, so missing holidays are
    // reported but do not stop the calculation.
    EXPECT_EQ(calendar(kGood, kDay).toStdString(), "510/30");
}

TEST_F(CommandLine, AYearWithoutHolidaysIsGeneratedForTheStoredStateOrFailsTheEvaluation)
{
    // newYear: the target of New Year's Day (a day still to come owes no flexitime yet).
    struct Case { const char* name; QVariant state; int exitCode; const char* err; int newYear; };
    // newFolder() stores a holiday for 2024 alone, so 2027 is missing in each case. 1 January 2027
    // is a Friday: as a generated holiday its target is 0, and without holidays it is an ordinary
    // working day of 480 minutes.
    const Case cases[] = {
        {"Sachsen stored by the holiday window", 12, 0,
         "Hinweis: Die Feiertage des Jahres 2027 fehlten; sie wurden für Sachsen angelegt.\n", 0},
        {"the empty state entry", 16, 1, "Fehler: Die Feiertage des Jahres 2027 fehlen", 480},
        {"no BASIS row", QVariant(), 1, "Fehler: Die Feiertage des Jahres 2027 fehlen", 480},
    };
    const QDate newYear(2027, 1, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        newFolder();
        // An invalid QVariant stands for no row at all, which is a different case from a row
        // holding the empty entry 16.
        if (c.state.isValid())
            Connection(m_dbPath).exec(u"INSERT INTO BASIS (BID, BUNDESLAND) VALUES (1, ?)"_s, {c.state});
        const Result r = run({u"5001"_s, u"01.01.2027"_s});
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        EXPECT_TRUE(r.err.startsWith(QString::fromUtf8(c.err))) << r.err.toStdString();
        EXPECT_TRUE(isOneLine(r.out)) << r.out.toStdString();
        // The summary and the exit code must agree: "ohne Fehler" appears exactly when the program
        // exits with 0.
        EXPECT_EQ(r.out.contains(u"ohne Fehler"_s), c.exitCode == 0) << r.out.toStdString();
        EXPECT_EQ(Connection(m_dbPath)
                      .rows(u"SELECT MIKAL_SOLL FROM MIKAL WHERE MIKAL_MAID = ? AND MIKAL_DATE = ?"_s, {kGood, newYear})
                      .value(0)
                      .value(0)
                      .toInt(),
                  c.newYear);
    }
}

TEST_F(CommandLine, WithoutADisplayArgumentsThatNameNoModeAreABadCommandLine)
{
    const QList<QStringList> cases = {
        {},
        {u"--bogus"_s},
        {u"0"_s},
        {u"abc"_s, u"01.01.2026"_s},
        {u"0"_s, u"31.02.2026"_s},
        {u"--terminal-sync"_s, u"jetzt"_s},
    };
    // One folder serves all cases, as none of them may evaluate anything. The calendar check after
    // the loop covers them together.
    newFolder();
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        const Result r = run(args, false);
        EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(u"Aufruf:"_s)) << r.err.toStdString();
        // Qt names its platform plugin when a graphical application cannot start. The text must be
        // absent, which shows that the arguments were refused before Qt tried to open a display.
        EXPECT_FALSE(r.err.contains(u"platform plugin"_s)) << r.err.toStdString();
    }
    EXPECT_EQ(calendar(kGood, kDay).toStdString(), "none");
}

TEST_F(CommandLine, AnUnknownOptionIsABadCommandLineEvenWithADisplay)
{
    newFolder();
    // An unknown word starting with two dashes is refused even with a display, whereas "-1" in the
    // same place opens the windows.
    const Result r = run({u"--bogus"_s, u"05.03.2024"_s});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains(u"Unbekannte Option \"--bogus\""_s)) << r.err.toStdString();
}

TEST_F(CommandLine, ABackupTakenWithoutWindowsRestoresTheDatabase)
{
    newFolder();
    const QString file = QDir(m_home->path()).filePath(u"nacht.bak"_s);
    // Taken before the evaluation, so the backup holds a database without calendar rows. The order
    // of backup, evaluation and restore is what gives the later "none" its meaning.
    const Result saved = run({u"--backup"_s, file}, false);
    ASSERT_EQ(saved.exitCode, 0) << saved.err.toStdString();
    EXPECT_TRUE(saved.out.contains(u"ordnungsgemäß beendet"_s)) << saved.out.toStdString();
    ASSERT_EQ(run({u"5001"_s, u"05.03.2024"_s}, false).exitCode, 0);
    // Makes sure there is something for the restore to undo.
    ASSERT_EQ(calendar(kGood, kDay).toStdString(), "510/30");

    const Result restored = run({u"--restore"_s, file}, false);
    ASSERT_EQ(restored.exitCode, 0) << restored.err.toStdString();
    EXPECT_EQ(calendar(kGood, kDay).toStdString(), "none") << "the restore did not bring back the state of the backup";

    // A file that exists and can be read but is no backup, so the refusal comes from its content
    // and not from a wrong path.
    QFile junk(QDir(m_home->path()).filePath(u"kaputt.bak"_s));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("keine Sicherung");
    junk.close();
    const Result refused = run({u"--restore"_s, junk.fileName()}, false);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(u"ist keine Datensicherungsdatei"_s)) << refused.err.toStdString();
    // Nobody can answer here: the line says what it is, an error, and asks nothing.
    EXPECT_FALSE(refused.err.contains(u"Frage:"_s)) << refused.err.toStdString();
    // The check above has made sure that such a line exists, so this loop has at least one line to
    // look at.
    for (const QString& line : refused.err.split(u'\n').filter(u"ist keine Datensicherungsdatei"_s))
        EXPECT_TRUE(line.startsWith(u"Fehler: "_s)) << line.toStdString();
}

// The terminal simulator tallwerk-terminal run as a process: setting a terminal up, raw
// records, swiped bookings in both encodings, showing a chain, injected faults, and its
// exit codes for failed library calls and bad command lines.

#include "terminal/cpt.h"
#include "terminal/cptterminal.h"
#include "terminal/termdecode.h"

#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

using Chain = QList<std::pair<int, QByteArray>>;

struct Outcome
{
    // Stays -1 when the process did not start, did not finish in time or crashed; the simulator's
    // own codes tested here are 0, 1 and 2.
    int exitCode = -1;
    QString out;
    QString err;
};

// The simulator runs as a separate process while the checks call the terminal library in this one.
// Both work on the same temporary folder, so each sees what the other has written.
class Simulator : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        // Serves the direct library calls of the tests; the child process gets the folder through
        // --root, since run() removes the variable from its environment.
        qputenv("TALLWERK_CPT_ROOT", m_root.path().toLocal8Bit());
        init_bbs();
    }
    void TearDown() override { qunsetenv("TALLWERK_CPT_ROOT"); }

    // Runs the simulator with --root of this test (unless `env` is given: then with that
    // environment and no --root).
    Outcome run(QStringList args, const QProcessEnvironment* env = nullptr)
    {
        QProcess p;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        // Both variables can decide the folder, so a developer's own values must not reach the
        // child.
        e.remove(u"TALLWERK_CPT_ROOT"_s);
        e.remove(u"TALLWERK_HOME"_s);
        if (env != nullptr)
            e = *env;
        else
            args = QStringList {u"--root"_s, m_root.path()} + args;
        p.setProcessEnvironment(e);
        p.start(QStringLiteral(TALLWERK_TERMINAL_BINARY), args);
        // Returning here destroys the QProcess, which kills a child that is still running.
        if (!p.waitForFinished(60000))
            return {};
        // exitCode() means nothing after a crash, so that case is turned into -1 as well.
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromLocal8Bit(p.readAllStandardOutput()), QString::fromLocal8Bit(p.readAllStandardError())};
    }
    void init(const QString& config, const QStringList& more = {})
    {
        const Outcome r = run(QStringList {u"init"_s, u"--config"_s, config} + more);
        // As ASSERT leaves only this helper, a failed init shows up here first and then again in
        // the checks of the test.
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    }

    static Chain chain(int number, int system = 1, int node = 1)
    {
        Chain records;
        CptRecord r;
        // Stops at the first result other than Ok, so an empty chain and a call that fails at once
        // both give an empty list.
        for (int result = cpt_getfirst(system, node, number, &r); result == cpt::Ok; result = cpt_getnext(&r))
            records.append({r.Kind(), r.Text()});
        return records;
    }
    static CptInfo info(int system = 1, int node = 1)
    {
        CptInfo i;
        EXPECT_EQ(cpt_info(system, node, &i), cpt::Ok);
        return i;
    }

    QTemporaryDir m_root;
};

TimeMs at(int y, int m, int d, int h, int min) { return tv::fromDateAndTime(QDate(y, m, d), QTime(h, min)); }

// ---------------------------------------------------------------------------------------
// init

TEST_F(Simulator, InitCreatesTheTerminalAndReconfiguresItKeepingItsRecords)
{
    // Hardware is hexadecimal even without a prefix. The parts of the version are separate
    // numbers: "2.10" has minor version 10, not 1.
    init(u"TD192A"_s, {u"--hardware"_s, u"1A2B"_s, u"--version"_s, u"2.10"_s});
    CptInfo i = info();
    EXPECT_EQ(i.ConfigName(), "TD192A");
    EXPECT_EQ(i.Hardware(), 0x1A2B);
    EXPECT_EQ(i.VersionMajor(), 2);
    EXPECT_EQ(i.VersionMinor(), 10);
    EXPECT_FALSE(i.Faulty());
    // The text argument is hexadecimal, so 41 is the letter A, looked for again after the second
    // init.
    ASSERT_EQ(run({u"put"_s, u"1"_s, u"0x10"_s, u"41"_s}).exitCode, 0);

    init(u"CPT10"_s, {u"--hardware"_s, u"0x00ff"_s});
    i = info();
    EXPECT_EQ(i.ConfigName(), "CPT10");
    EXPECT_EQ(i.Hardware(), 0x00FF);
    EXPECT_EQ(i.VersionMajor(), 2) << "a version not given stays";
    EXPECT_EQ(i.VersionMinor(), 10);
    EXPECT_EQ(chain(1), (Chain {{0x10, "A"}}));
}

TEST_F(Simulator, SystemAndNodeChooseTheTerminal)
{
    ASSERT_EQ(run({u"--system"_s, u"3"_s, u"--node"_s, u"17"_s, u"init"_s, u"--config"_s, u"X"_s}).exitCode, 0);
    EXPECT_TRUE(CptTerminal(m_root.path(), 3, 17).Exists());
    EXPECT_FALSE(CptTerminal(m_root.path(), 1, 1).Exists());
    // Hex 4142 is "AB". Reading it back at 3/17 shows that put follows the same options as init.
    ASSERT_EQ(run({u"--system"_s, u"3"_s, u"--node"_s, u"17"_s, u"put"_s, u"7"_s, u"0x30"_s, u"4142"_s}).exitCode, 0);
    EXPECT_EQ(chain(7, 3, 17), (Chain {{0x30, "AB"}}));
}

TEST_F(Simulator, RootFromTheEnvironmentElseTheProgramFolder)
{
    // Two separate folders, so a terminal created in the wrong place is noticed.
    QTemporaryDir other, home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"TALLWERK_CPT_ROOT"_s, other.path());
    ASSERT_EQ(run({u"init"_s, u"--config"_s, u"A"_s}, &env).exitCode, 0);
    EXPECT_TRUE(CptTerminal(other.path(), 1, 1).Exists());

    // With the variable gone, the folder "Terminal" below TALLWERK_HOME is used.
    env.remove(u"TALLWERK_CPT_ROOT"_s);
    env.insert(u"TALLWERK_HOME"_s, home.path());
    ASSERT_EQ(run({u"init"_s, u"--config"_s, u"B"_s}, &env).exitCode, 0);
    EXPECT_TRUE(CptTerminal(QDir(home.path()).filePath(u"Terminal"_s), 1, 1).Exists());
}

// ---------------------------------------------------------------------------------------
// put, swipe, show

TEST_F(Simulator, SwipeWritesTheBookingAsTheTerminalEncodesIt)
{
    // The digits are six for the employee, then day, month, year, hour and minute with two each.
    // CPT10 packs each pair as one byte of value + 32: 00 10 01 05 03 26 08 00 becomes " *!%#:( ".
    // In the last row 7 and [ are written as escapes, because a plain 7 after \x83 would be taken
    // as part of that escape. The arguments also cover date and time in one or two words, any
    // letter case and a kind given in hex.
    const struct { QString config; QStringList args; int kindByte; QByteArray text; } cases[] = {
        {u"TD192A"_s, {u"1001"_s, u"kommt"_s, u"05.03.2026"_s, u"08:00"_s}, 0, "0010010503260800"},
        {u"TD192A"_s, {u"1001"_s, u"geht"_s, u"05.03.2026 16:30"_s}, 251, "0010010503261630"},
        {u"TD192A"_s, {u"7"_s, u"pause"_s, u"05.03.2026 12:00"_s}, 255, "0000070503261200"},
        {u"CPT10"_s, {u"1001"_s, u"kommt"_s, u"05.03.2026 08:00"_s}, 0x10, " *!%#:( "},
        {u"CPT10"_s, {u"1001"_s, u"pause"_s, u"05.03.2026 12:00"_s}, 0x30, " *!%#:, "},
        {u"CPT10"_s, {u"1001"_s, u"AusPause"_s, u"05.03.2026 12:30"_s}, 0x40, " *!%#:,>"},
        {u"CPT10"_s, {u"999999"_s, u"0x60"_s, u"31.12.1999 23:59"_s}, 0x60, "\x83\x83\x83?,\x83\x37\x5B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.config + u' ' + c.args.join(u' ')).toStdString());
        // This reconfigures the same terminal and keeps its records, so the chain grows from case
        // to case and only its last record belongs to the current one.
        init(c.config);
        const Outcome r = run(QStringList {u"swipe"_s} + c.args);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const Chain records = chain(2);
        ASSERT_FALSE(records.isEmpty());
        EXPECT_EQ(records.last(), std::make_pair(c.kindByte, c.text));
    }
}

TEST_F(Simulator, SwipedBookingsDecodeToWhatWasSwiped)
{
    for (const QString& config : {u"TD192A"_s, u"CPT10"_s}) {
        SCOPED_TRACE(config.toStdString());
        init(config);
        // A leap day, which exists in 2028, so a wrongly expanded year would not give a valid date
        // by chance.
        ASSERT_EQ(run({u"swipe"_s, u"4711"_s, u"geht"_s, u"29.02.2028"_s, u"17:45"_s}).exitCode, 0);
        // The year is fixed at 2026, so that "28" becomes 2028 on whatever day the test runs.
        TTermDecode d(config, 2026);
        CptRecord r;
        ASSERT_EQ(cpt_getfirst(1, 1, 2, &r), cpt::Ok);
        d.Decode(r);
        EXPECT_EQ(d.Kind(), termkind::Geht);
        EXPECT_EQ(d.MaNr(), 4711);
        EXPECT_EQ(d.DateTime(), at(2028, 2, 29, 17, 45));
        // Records survive the next init; without the release the second round would fetch the
        // TD192A record again and decode it as CPT10.
        ASSERT_EQ(cpt_release(1, 1, 2, 0), cpt::Ok);
    }
}

TEST_F(Simulator, SwipeWithoutMomentBooksNow)
{
    init(u"TD192A"_s);
    // A record holds no seconds. A swipe at 10:15:40 is stored as 10:15, which would lie before an
    // unrounded start time.
    const TimeMs before = tv::wholeMinute(tv::fromDateTime(QDateTime::currentDateTime()));
    ASSERT_EQ(run({u"swipe"_s, u"12"_s, u"kommt"_s}).exitCode, 0);
    const TimeMs after = tv::fromDateTime(QDateTime::currentDateTime());
    TTermDecode d(u"TD192A"_s);
    CptRecord r;
    ASSERT_EQ(cpt_getfirst(1, 1, 2, &r), cpt::Ok);
    d.Decode(r);
    EXPECT_EQ(d.MaNr(), 12);
    EXPECT_GE(d.DateTime(), before);
    EXPECT_LE(d.DateTime(), after);
}

TEST_F(Simulator, ShowPrintsKindTextInHexAndAsText)
{
    init(u"CPT10"_s);
    ASSERT_EQ(run({u"put"_s, u"5"_s, u"0x10"_s, u"5357"_s}).exitCode, 0);
    // The hex text may contain spaces and small letters. Byte 83 is not printable and is shown as
    // a dot in the quoted part.
    ASSERT_EQ(run({u"put"_s, u"5"_s, u"0xFB"_s, u"20 83 7e"_s}).exitCode, 0);
    // The kind may be decimal too, 16 being 0x10, and an empty text is a valid record.
    ASSERT_EQ(run({u"put"_s, u"5"_s, u"16"_s, u""_s}).exitCode, 0);
    const Outcome r = run({u"show"_s, u"5"_s});
    EXPECT_EQ(r.exitCode, 0);
    // The kind is printed in small hex letters and the text in capitals. An empty text still
    // leaves both separators, hence the four spaces.
    EXPECT_EQ(r.out, u"0x10  5357  \"SW\"\n0xfb  20837E  \" .~\"\n0x10    \"\"\n"_s);
    const Outcome empty = run({u"show"_s, u"2"_s});
    EXPECT_EQ(empty.exitCode, 0);
    EXPECT_EQ(empty.out, QString());
}

// ---------------------------------------------------------------------------------------
// Failures

TEST_F(Simulator, FailMakesTheNextCallsAnswerWithItsCode)
{
    init(u"CPT10"_s);
    // Arms two failures. Each run is a process of its own, so the remaining count has to be kept
    // with the terminal: put uses up the first, the first show the second, and the second show
    // succeeds.
    ASSERT_EQ(run({u"fail"_s, u"199"_s, u"2"_s}).exitCode, 0);
    const Outcome put = run({u"put"_s, u"2"_s, u"0x10"_s, u"41"_s});
    EXPECT_EQ(put.exitCode, 1);
    EXPECT_TRUE(put.err.contains(u"199"_s)) << put.err.toStdString();
    EXPECT_TRUE(put.err.contains(u"Timeout in Reply Message."_s)) << put.err.toStdString();
    EXPECT_EQ(run({u"show"_s, u"2"_s}).exitCode, 1);
    EXPECT_EQ(run({u"show"_s, u"2"_s}).exitCode, 0);
    EXPECT_EQ(chain(2), Chain {}) << "the failed put appended nothing";

    ASSERT_EQ(run({u"fail"_s, u"207"_s}).exitCode, 0);
    CptInfo i;
    // The failure armed by the child process strikes a library call made in this one.
    EXPECT_EQ(cpt_info(1, 1, &i), 207);
    EXPECT_EQ(cpt_info(1, 1, &i), cpt::Ok) << "the count defaults to one";
}

TEST_F(Simulator, LibraryRefusalsEndWithExitCodeOne)
{
    init(u"CPT10"_s);
    // The last text is 34 hex digits, that is 17 bytes; the 16-byte records of a TD192A are
    // accepted. All of these lines are well formed, so the refusal comes from the library and not
    // from reading the arguments.
    const struct { QStringList args; int code; QString text; } cases[] = {
        {{u"--node"_s, u"9"_s, u"show"_s, u"2"_s}, 196, u"BBS-Node nicht vorhanden."_s},
        {{u"--node"_s, u"9"_s, u"put"_s, u"2"_s, u"0x10"_s, u"41"_s}, 196, u"BBS-Node nicht vorhanden."_s},
        {{u"--node"_s, u"9"_s, u"swipe"_s, u"1"_s, u"kommt"_s}, 196, u"BBS-Node nicht vorhanden."_s},
        {{u"--node"_s, u"9"_s, u"fail"_s, u"199"_s}, 196, u"BBS-Node nicht vorhanden."_s},
        {{u"put"_s, u"1"_s, u"0x10"_s, u"3132333435363738393031323334353637"_s}, 194, u"Message zu lang."_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const Outcome r = run(c.args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(QString::number(c.code))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.text)) << r.err.toStdString();
    }
    // A terminal's folder is named after system and node. A refused command must not create one in
    // passing.
    EXPECT_FALSE(QDir(m_root.path()).exists(u"1-9"_s));
    EXPECT_EQ(chain(1), Chain {});
}

TEST_F(Simulator, BadCommandLinesChangeNothing)
{
    init(u"CPT10"_s, {u"--hardware"_s, u"12"_s});
    // One known record and the configuration above are what the checks after the loop compare
    // with.
    ASSERT_EQ(run({u"put"_s, u"2"_s, u"0x10"_s, u"41"_s}).exitCode, 0);
    // Many rows lie just outside a limit: node 0 and 251, chain 0 and 256, kind 0x100, minor
    // version 256, employee 1000000. Others show forms that pass elsewhere: put takes the kind 16,
    // swipe does not; 4100 is proper hex but contains a zero byte; a date without a time is not
    // completed.
    const QStringList cases[] = {
        {},
        {u"bogus"_s},
        {u"--unknown"_s, u"show"_s, u"2"_s},
        {u"--system"_s, u"10"_s, u"show"_s, u"2"_s},
        {u"--system"_s, u"x"_s, u"show"_s, u"2"_s},
        {u"--node"_s, u"0"_s, u"show"_s, u"2"_s},
        {u"--node"_s, u"251"_s, u"show"_s, u"2"_s},
        {u"init"_s},
        {u"init"_s, u"--config"_s, u"TOOLONGNAME"_s},
        {u"init"_s, u"--config"_s, u""_s},
        {u"init"_s, u"--config"_s, u"X"_s, u"--hardware"_s, u"10000"_s},
        {u"init"_s, u"--config"_s, u"X"_s, u"--hardware"_s, u"G1"_s},
        {u"init"_s, u"--config"_s, u"X"_s, u"--version"_s, u"2"_s},
        {u"init"_s, u"--config"_s, u"X"_s, u"--version"_s, u"2.256"_s},
        {u"init"_s, u"--config"_s, u"X"_s, u"extra"_s},
        {u"show"_s, u"2"_s, u"--config"_s, u"X"_s},
        {u"put"_s, u"2"_s, u"0x10"_s},
        {u"put"_s, u"0"_s, u"0x10"_s, u"41"_s},
        {u"put"_s, u"256"_s, u"0x10"_s, u"41"_s},
        {u"put"_s, u"2"_s, u"0x100"_s, u"41"_s},
        {u"put"_s, u"2"_s, u"zehn"_s, u"41"_s},
        {u"put"_s, u"2"_s, u"0x10"_s, u"414"_s},
        {u"put"_s, u"2"_s, u"0x10"_s, u"4G"_s},
        {u"put"_s, u"2"_s, u"0x10"_s, u"4100"_s},
        {u"swipe"_s, u"1001"_s},
        {u"swipe"_s, u"1000000"_s, u"kommt"_s},
        {u"swipe"_s, u"-1"_s, u"kommt"_s},
        {u"swipe"_s, u"0x10"_s, u"kommt"_s},
        {u"swipe"_s, u"1001"_s, u"mittag"_s},
        {u"swipe"_s, u"1001"_s, u"16"_s},
        {u"swipe"_s, u"1001"_s, u"kommt"_s, u"31.02.2026"_s, u"08:00"_s},
        {u"swipe"_s, u"1001"_s, u"kommt"_s, u"05.03.2026"_s},
        {u"swipe"_s, u"1001"_s, u"kommt"_s, u"05.03.2026"_s, u"25:00"_s},
        {u"show"_s},
        {u"show"_s, u"2"_s, u"3"_s},
        {u"fail"_s},
        {u"fail"_s, u"256"_s},
        {u"fail"_s, u"199"_s, u"viele"_s},
    };
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        const Outcome r = run(args);
        // Code 2 stands for a command line that was not understood, as opposed to 1 for a call the
        // library refused.
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_FALSE(r.err.isEmpty());
    }
    EXPECT_EQ(chain(2), (Chain {{0x10, "A"}}));
    EXPECT_EQ(info().ConfigName(), "CPT10");
    EXPECT_EQ(info().Hardware(), 0x12);
    int code = -1, count = -1;
    // Code 0 means that no failure is pending, so the faulty fail commands armed nothing. Starting
    // from -1 shows that the call really filled the values.
    ASSERT_EQ(CptTerminal(m_root.path(), 1, 1).PendingFault(code, count), cpt::Ok);
    EXPECT_EQ(code, 0);
}

TEST_F(Simulator, HelpEndsWithoutError)
{
    // No init comes before this, so the help must work without a terminal.
    const Outcome r = run({u"--help"_s});
    EXPECT_EQ(r.exitCode, 0);
    for (const QString& command : {u"init"_s, u"put"_s, u"swipe"_s, u"show"_s, u"fail"_s})
        EXPECT_TRUE(r.out.contains(command)) << command.toStdString();
}

} // namespace

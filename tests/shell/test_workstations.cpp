// Two workstations of a firm on one database on the Firebird server: the first creates the
// database through the server, each imports the bookings of its own terminal and evaluates
// the week, both at the same time and on the same employees, while the terminals go on
// recording. No booking is lost or stored twice, neither program fails or crashes on the
// other's locks, and the week comes out as worked. And both import the same records at
// the same moment: each booking is stored once.

#include "database/messages.h"
#include "terminal/cpt.h"
#include "terminal/termencode.h"
#include "tests/shell/workstation.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include <functional>
#include <thread>

using namespace testing_support;
using namespace Qt::Literals::StringLiterals;

namespace {

const QDate kMonday(2024, 3, 4);
constexpr int kEmployees = 8;
constexpr int kFirstEmployee = 7001;   // MA_ID; MA_NR is MA_ID - 7000
constexpr int kDays = 5;

// Come 07:00, break 12:00-12:30, go 15:30: 480 minutes of work. The come and the end of the
// break are swiped at terminal 1, the start of the break and the go at terminal 2, so both
// workstations store bookings of the same employees.
struct Swipe { int node; int kind; QTime at; };
const Swipe kDaySwipes[] = {
    {1, termkind::Kommt, QTime(7, 0)},
    {2, termkind::InPause, QTime(12, 0)},
    {1, termkind::AusPause, QTime(12, 30)},
    {2, termkind::Geht, QTime(15, 30)},
};

const QByteArray kSettings = "[CPT Termanal]\nSystemNr=1\nKnotenNr=%NODE%\nTerm1KonfName=CPT10\nTerm1Hardware=1A\n"
                             "Term1Version=2.1\nMitarbeiterAusweis=0\nLohnartAusweis=0\nMitarbeiterNamen=0\n"
                             "LohnartNamen=0\nUhrSynchronisieren=0\nBuchungen=1\n";

class TwoWorkstations : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.available())
            << "TALLWERK_TEST_SERVER and TALLWERK_TEST_SERVER_PASSWORD are set by test.sh, which starts the server";
        openToTheServer(shared.path());
        remotePath = server.host + u':' + QDir(shared.path()).filePath(u"ZeitDat.GDB"_s);
        terminalRoot = QDir(shared.path()).filePath(u"Terminal"_s);
        qputenv("TALLWERK_CPT_ROOT", terminalRoot.toLocal8Bit());
        init_bbs();
        for (int node : {1, 2}) {
            QByteArray settings = kSettings;
            settings.replace("%NODE%", QByteArray::number(node));
            stations.push_back(std::make_unique<Workstation>(remotePath, terminalRoot, settings));
            Workstation& ws = *stations.back();
            const ProcessResult pw = ws.run(QStringLiteral(TALLWERK_SETDBPASSWORD_BINARY), {}, server.password.toUtf8() + '\n');
            ASSERT_EQ(pw.exitCode, 0) << pw.err.toStdString();
            const ProcessResult init = ws.run(QStringLiteral(TALLWERK_TERMINAL_BINARY),
                                              {u"--node"_s, QString::number(node), u"init"_s, u"--config"_s, u"CPT10"_s,
                                               u"--hardware"_s, u"1A"_s, u"--version"_s, u"2.1"_s});
            ASSERT_EQ(init.exitCode, 0) << init.err.toStdString();
        }
    }
    void TearDown() override
    {
        init_bbs();
        qunsetenv("TALLWERK_CPT_ROOT");
    }

    // The first workstation creates the database through the server, as its windows do once
    // the path is confirmed in the connection dialog (no mode without windows creates one).
    void createDatabase()
    {
        ScriptedMessages msgs;
        TData data(stations[0]->home());
        data.setDatabasePassword(server.password);
        ASSERT_TRUE(data.DataModuleCreate()) << msgs.texts().join(u'\n').toStdString();
    }

    ProcessResult tallwerk(int station, const QStringList& args)
    {
        return stations[station]->run(QStringLiteral(TALLWERK_BINARY), args);
    }
    QStringList evaluateWeek() { return {u"0"_s, u"04.03.2024"_s, u"08.03.2024"_s}; }

    void addEmployees()
    {
        ServerConnection c(remotePath, server.password);
        c.exec(u"INSERT INTO WOCHENMOD (WMOD_ID, WMOD_NAME, WMOD_BEG, WMOD_TGSOLL) VALUES (4001, 'Normal', ?, 8)"_s,
               {QDate(2020, 1, 1)});
        // The year's holidays are there: an evaluation of a year without them fails.
        c.exec(u"INSERT INTO FEIERTAG (FID, ART, JAHR, BEZ, SORTDATE, DATUM, AKTIV, URLAUB, KURZARB, UNBEZ) "
               "VALUES (4000, 1, 2024, 'Neujahr', ?, '01.01.2024', 1, 0, 0, 0)"_s,
               {QDateTime(QDate(2024, 1, 1), QTime(0, 0))});
        for (int i = 0; i < kEmployees; ++i)
            c.exec(u"INSERT INTO MITARBEITER (MA_ID, MA_NR, MA_VNAME, MA_NAME, MA_EINTDAT, MA_AUSGESCHIE, MA_WMOD) "
                   "VALUES (?, ?, 'Eva', ?, ?, 0, 'Normal')"_s,
                   {kFirstEmployee + i, kFirstEmployee + i - 7000, u"Platz %1"_s.arg(i), QDate(2020, 1, 1)});
    }
    // The swipes of one day of the week at both terminals, as the terminals record them;
    // with `atBoth` every swipe is recorded at both of them.
    void swipeDay(int day, bool atBoth = false)
    {
        const TTermEncode encode(u"CPT10"_s);
        for (const Swipe& s : kDaySwipes)
            for (int i = 0; i < kEmployees; ++i) {
                TTermBooking b;
                b.maNr = kFirstEmployee + i - 7000;
                b.kind = s.kind;
                b.moment = tv::fromDateTime(QDateTime(kMonday.addDays(day), s.at));
                int kindByte = 0;
                QByteArray text;
                ASSERT_TRUE(encode.Encode(b, kindByte, text));
                for (int node : atBoth ? QList<int>{1, 2} : QList<int>{s.node})
                    ASSERT_EQ(cpt_load(1, node, 2, text.constData(), kindByte), cpt::Ok);
            }
    }
    int onTerminal(int node)
    {
        int count = 0;
        EXPECT_EQ(cpt_chain(1, node, 2, &count), cpt::Ok);
        return count;
    }

    TestServer server;
    QTemporaryDir shared;
    QString remotePath;
    QString terminalRoot;
    std::vector<std::unique_ptr<Workstation>> stations;
};

// What one workstation does in a round, run on its own thread: its programs one after the
// other, the outcomes kept for the checks afterwards.
struct Round
{
    std::vector<std::pair<QStringList, ProcessResult>> runs;
};

TEST_F(TwoWorkstations, BookImportAndEvaluateAtTheSameTimeWithoutLosingOrDoublingABooking)
{
    createDatabase();
    ASSERT_TRUE(QFile::exists(QDir(shared.path()).filePath(u"ZeitDat.GDB"_s)));
    const ProcessResult created = tallwerk(0, evaluateWeek());
    ASSERT_EQ(created.exitCode, 1) << "no employee yet: " << created.err.toStdString();
    addEmployees();
    swipeDay(0);

    // Each workstation imports its terminal and evaluates the week, three times; meanwhile
    // the terminals record the rest of the week.
    Round rounds[2];
    auto work = [&](int station) {
        for (int i = 0; i < 3; ++i)
            for (const QStringList& args : {QStringList{u"--terminal-sync"_s}, evaluateWeek()})
                rounds[station].runs.emplace_back(args, tallwerk(station, args));
    };
    std::thread first(work, 0), second(work, 1);
    for (int day = 1; day < kDays; ++day) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        swipeDay(day);
    }
    first.join();
    second.join();

    for (int station : {0, 1})
        for (const auto& [args, result] : rounds[station].runs) {
            SCOPED_TRACE(u"Platz %1: tallwerk %2"_s.arg(station + 1).arg(args.join(u' ')).toStdString());
            // An evaluation of a week that is not all imported yet finds open shifts (1);
            // neither program may fail in the database (3) or crash (-1).
            if (args.first() == u"--terminal-sync"_s)
                EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
            else
                EXPECT_TRUE(result.exitCode == 0 || result.exitCode == 1) << result.exitCode << result.err.toStdString();
            EXPECT_FALSE(result.err.contains(u"SQL"_s)) << result.err.toStdString();
        }

    // The last imports and the evaluation of the whole week.
    for (int station : {0, 1})
        ASSERT_EQ(tallwerk(station, {u"--terminal-sync"_s}).exitCode, 0);
    const ProcessResult last = tallwerk(1, evaluateWeek());
    EXPECT_EQ(last.exitCode, 0) << last.out.toStdString() << last.err.toStdString();
    EXPECT_EQ(onTerminal(1), 0);
    EXPECT_EQ(onTerminal(2), 0);

    ServerConnection c(remotePath, server.password);
    EXPECT_EQ(c.count(u"SELECT COUNT(*) FROM ZEITBU"_s), kEmployees * kDays * 4);
    EXPECT_EQ(c.count(u"SELECT COUNT(*) FROM (SELECT ZS_MAID, ZS_BUTIME, ZS_ART FROM ZEITBU "
                      "GROUP BY ZS_MAID, ZS_BUTIME, ZS_ART HAVING COUNT(*) > 1)"_s),
              0)
        << "a booking is stored twice";
    EXPECT_EQ(c.count(u"SELECT COUNT(*) FROM MIKAL WHERE MIKAL_DATE BETWEEN ? AND ? AND MIKAL_IST = 480 "
                      "AND MIKAL_PSDAUER = 30 AND MIKAL_GLEIT = 0"_s,
                      {kMonday, kMonday.addDays(kDays - 1)}),
              kEmployees * kDays);
    EXPECT_EQ(c.count(u"SELECT COUNT(*) FROM ZBKOMP"_s), kEmployees * kDays * 3) << "components lost or doubled";
}

// Both terminals hold the same records (a terminal's records copied to another, records
// read twice) and both workstations import them at the same moment: each booking is stored
// once, and both programs end without a failure.
TEST_F(TwoWorkstations, ImportingTheSameRecordsAtOnceStoresEachBookingOnce)
{
    createDatabase();
    addEmployees();
    for (int day = 0; day < kDays; ++day)
        swipeDay(day, true);
    ASSERT_EQ(onTerminal(1), kEmployees * kDays * 4);
    ASSERT_EQ(onTerminal(2), kEmployees * kDays * 4);

    ProcessResult results[2];
    auto sync = [&](int station) { results[station] = tallwerk(station, {u"--terminal-sync"_s}); };
    std::thread first(sync, 0), second(sync, 1);
    first.join();
    second.join();
    for (int station : {0, 1}) {
        SCOPED_TRACE(u"Platz %1"_s.arg(station + 1).toStdString());
        EXPECT_EQ(results[station].exitCode, 0) << results[station].err.toStdString();
        EXPECT_FALSE(results[station].err.contains(u"SQL"_s)) << results[station].err.toStdString();
    }
    EXPECT_EQ(onTerminal(1), 0);
    EXPECT_EQ(onTerminal(2), 0);

    ServerConnection c(remotePath, server.password);
    EXPECT_EQ(c.count(u"SELECT COUNT(*) FROM (SELECT ZS_MAID, ZS_BUTIME, ZS_ART FROM ZEITBU "
                      "GROUP BY ZS_MAID, ZS_BUTIME, ZS_ART HAVING COUNT(*) > 1)"_s),
              0)
        << "a booking is stored twice";
    EXPECT_EQ(c.count(u"SELECT COUNT(*) FROM ZEITBU"_s), kEmployees * kDays * 4);
}

} // namespace

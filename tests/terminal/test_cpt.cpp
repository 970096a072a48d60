// The terminal library on terminal folders: addressing and result codes, reading a chain,
// marking and releasing records, the terminal's memory, injected faults, the exchange
// reservation, damaged files, and several processes writing one chain at once.

#include "terminal/cpt.h"
#include "terminal/cptfilelock.h"
#include "terminal/cptterminal.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

using Chain = QList<std::pair<int, QByteArray>>;   // kind and text of each record

// Each test gets its own temporary root with terminal 1-1 configured in it. The helpers load, read
// and count go through the library's cpt_ functions on that terminal, while terminal() and
// chainPath() reach the same folder directly, to configure it, inject faults or damage its files.
class CptLibrary : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        qputenv("TALLWERK_CPT_ROOT", m_root.path().toLocal8Bit());
        // The library keeps state between calls: cpt_getnext and cpt_setstatus name no terminal
        // and rely on an earlier read. Starting anew here keeps one test's cursor from serving the
        // next.
        init_bbs();
        addTerminal(1, 1);
    }
    void TearDown() override
    {
        // Runs while the variable still names this test's folder, so the library lets go of the
        // test's state before the root changes.
        init_bbs();
        qunsetenv("TALLWERK_CPT_ROOT");
    }

    // Also changes a terminal that is already there: with capacity 3 on 1-1 it shrinks the one
    // SetUp made. A failed ASSERT leaves only this helper, not the calling test.
    void addTerminal(int system, int node, int capacity = CptTerminalConfig::kDefaultCapacity,
                     const QByteArray& name = "CPT10")
    {
        ASSERT_EQ(terminal(system, node).Configure([&](CptTerminalConfig& c) {
            c.configName = name;
            c.capacity = capacity;
        }), cpt::Ok);
    }
    // A new object on each call. What has to last, such as an injected fault, is kept outside the
    // object, so a fault set through one call is seen by the next.
    CptTerminal terminal(int system = 1, int node = 1) const { return CptTerminal(m_root.path(), system, node); }
    QString chainPath(int chain) const { return QDir(terminal().Folder()).filePath(u"chain%1.dat"_s.arg(chain)); }

    // No length is passed to cpt_load, so the text has to end at its zero byte and cannot hold one
    // itself.
    static void load(int chain, const QByteArray& text, int kind = 0x10)
    {
        ASSERT_EQ(cpt_load(1, 1, chain, text.constData(), kind), cpt::Ok) << text.constData();
    }

    // The chain as cpt_getfirst/cpt_getnext deliver it; `mark` gives the status to set on
    // a record (0: none).
    static Chain read(int chain, const std::function<int(const QByteArray&)>& mark = {})
    {
        Chain records;
        CptRecord r;
        int result = cpt_getfirst(1, 1, chain, &r);
        // The loop asks the record, not the result code, because a record cut short is delivered
        // together with BadMessage. Such a record fails the expectation below, so this helper
        // suits only chains of whole records.
        while (r.Delivered()) {
            EXPECT_EQ(result, cpt::Ok);
            records.append({r.Kind(), r.Text()});
            if (const int status = mark ? mark(r.Text()) : 0; status != 0) {
                // The status goes to the record delivered last, so it must be set before
                // cpt_getnext moves on.
                EXPECT_EQ(cpt_setstatus(status), cpt::Ok);
            }
            result = cpt_getnext(&r);
        }
        // Only NoRecord is a proper end. Without this check a read broken off by an error would
        // look like a shorter chain.
        EXPECT_EQ(result, cpt::NoRecord);
        return records;
    }

    static QList<QByteArray> texts(const Chain& chain)
    {
        QList<QByteArray> result;
        for (const auto& record : chain)
            result.append(record.second);
        return result;
    }

    static int count(int chain)
    {
        // Starts at -1 so that a call answering Ok without filling in the number is not mistaken
        // for an empty chain.
        int n = -1;
        EXPECT_EQ(cpt_chain(1, 1, chain, &n), cpt::Ok);
        return n;
    }

    QTemporaryDir m_root;
};

// ---------------------------------------------------------------------------------------
// The root and addresses

TEST_F(CptLibrary, RootFromEnvironmentBeforeSetRootBeforeProgramFolder)
{
    QTemporaryDir home;
    CptSetRoot(u"/set/by/program"_s);
    EXPECT_EQ(CptRoot(), m_root.path());
    // The root set by the program was there all along and only now takes effect, since the
    // environment goes before it.
    qunsetenv("TALLWERK_CPT_ROOT");
    EXPECT_EQ(CptRoot(), u"/set/by/program"_s);
    // An empty root withdraws the program's choice. It also keeps "/set/by/program" from staying
    // in force for later tests in this process.
    CptSetRoot(QString());
    qputenv("TALLWERK_HOME", home.path().toLocal8Bit());
    EXPECT_EQ(CptRoot(), QDir(home.path()).filePath(u"Terminal"_s));
    qunsetenv("TALLWERK_HOME");
}

TEST_F(CptLibrary, AddressesOutsideTheBusOrWithoutTerminal)
{
    addTerminal(3, 250);
    // The cases hold both edges: systems -1 and 10 do not exist, nodes 0 and 251 lie outside the
    // bus, and 3-250 has the highest node. System 0 is a valid number, so 0-1 fails with NoNode
    // for want of a terminal, just as 1-2 does.
    const struct { int system; int node; int result; } cases[] = {
        {1, 1, cpt::Ok}, {3, 250, cpt::Ok},
        {-1, 1, cpt::NoSystem}, {10, 1, cpt::NoSystem},
        {1, 0, cpt::NoNode}, {1, 251, cpt::NoNode}, {1, 2, cpt::NoNode}, {0, 1, cpt::NoNode},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.system << "-" << c.node);
        CptInfo info;
        int n = 0;
        CptRecord r;
        EXPECT_EQ(cpt_info(c.system, c.node, &info), c.result);
        EXPECT_EQ(cpt_chain(c.system, c.node, 2, &n), c.result);
        EXPECT_EQ(cpt_lock(c.system, c.node), c.result);
        EXPECT_EQ(cpt_unlock(c.system, c.node), c.result);
        EXPECT_EQ(cpt_settime(c.system, c.node), c.result);
        // For the two terminals present, chain 2 is still empty here, and releasing from an empty
        // chain answers Ok.
        EXPECT_EQ(cpt_release(c.system, c.node, 2, 255), c.result);
        EXPECT_EQ(cpt_load(c.system, c.node, 2, "x", 0x10), c.result);
        // Ok for a present terminal only because the line before put a record on chain 2. Without
        // that load the answer would be NoRecord.
        EXPECT_EQ(cpt_getfirst(c.system, c.node, 2, &r), c.result);
    }
    // Terminal folders are named system-node, so this is the folder of the absent terminal 1-2
    // that every call above has asked for.
    EXPECT_FALSE(QDir(m_root.path()).exists(u"1-2"_s)) << "asking must not create a terminal";
}

TEST_F(CptLibrary, SystemPresentWhenOneOfItsTerminalsIs)
{
    EXPECT_EQ(open_system(1), cpt::Ok);
    EXPECT_EQ(open_system(2), cpt::NoSystem);
    EXPECT_EQ(open_system(10), cpt::NoSystem);
    EXPECT_EQ(open_system(-1), cpt::NoSystem);
    // The folder name alone looks like terminal 5 of system 2. The system counts as present only
    // once 2-7 has been configured.
    ASSERT_TRUE(QDir(m_root.path()).mkdir(u"2-5"_s));   // a folder without configuration
    EXPECT_EQ(open_system(2), cpt::NoSystem);
    addTerminal(2, 7);
    EXPECT_EQ(open_system(2), cpt::Ok);
    EXPECT_EQ(close_system(2), cpt::Ok);
    EXPECT_EQ(close_system(10), cpt::NoSystem);
}

TEST_F(CptLibrary, BytesOutsideTheirRangeAreBadParameters)
{
    CptRecord r;
    int n = 0;
    // Chain numbers run from 1 to 255, so 0 and 256 are the nearest wrong ones. Kinds run from 0
    // to 255, hence 0x00 is accepted in other tests and -1 and 256 are refused here.
    EXPECT_EQ(cpt_load(1, 1, 0, "x", 0x10), cpt::BadParameter);
    EXPECT_EQ(cpt_load(1, 1, 256, "x", 0x10), cpt::BadParameter);
    EXPECT_EQ(cpt_load(1, 1, 2, "x", 256), cpt::BadParameter);
    EXPECT_EQ(cpt_load(1, 1, 2, "x", -1), cpt::BadParameter);
    EXPECT_EQ(cpt_load(1, 1, 2, nullptr, 0x10), cpt::BadParameter);
    EXPECT_EQ(cpt_release(1, 1, 2, 256), cpt::BadParameter);
    EXPECT_EQ(cpt_chain(1, 1, 0, &n), cpt::BadParameter);
    EXPECT_EQ(cpt_chain(1, 1, 2, nullptr), cpt::BadParameter);
    EXPECT_EQ(cpt_info(1, 1, nullptr), cpt::BadParameter);
    EXPECT_EQ(cpt_getfirst(1, 1, 0, &r), cpt::BadParameter);
    EXPECT_FALSE(r.Delivered());
    // Several of the refused loads were aimed at chain 2, and none of them may have left a record
    // there.
    EXPECT_EQ(count(2), 0);
}

// ---------------------------------------------------------------------------------------
// Information and clock

TEST_F(CptLibrary, InfoReportsConfigurationAndFreeMemory)
{
    ASSERT_EQ(terminal().Configure([](CptTerminalConfig& c) {
        c.configName = "TD192ABCD";
        c.hardware = 0x1A2B;
        c.versionMajor = 2;
        c.versionMinor = 13;
        // Chosen above 65535: cutting 70000 down to 16 bits would report 4464 free records, so the
        // answer has to stop at the highest value instead.
        c.capacity = 70000;
    }), cpt::Ok);
    CptInfo info;
    // Filled with a value that is not zero, so that bytes the call leaves unwritten do not pass
    // for zeros.
    std::fill(std::begin(info.bytes), std::end(info.bytes), 0xEE);
    ASSERT_EQ(cpt_info(1, 1, &info), cpt::Ok);
    EXPECT_FALSE(info.Faulty());
    EXPECT_EQ(info.ConfigName(), "TD192ABCD");
    // The hardware number is stored low byte first: 0x1A2B becomes 0x2B at byte 14 and 0x1A at
    // byte 15.
    EXPECT_EQ(info.bytes[14], 0x2B);
    EXPECT_EQ(info.bytes[15], 0x1A);
    EXPECT_EQ(info.Hardware(), 0x1A2B);
    EXPECT_EQ(info.VersionMajor(), 2);
    EXPECT_EQ(info.VersionMinor(), 13);
    EXPECT_EQ(info.FreeMemory(), 0xFFFF) << "more free records than 16 bits hold";

    ASSERT_EQ(terminal().Configure([](CptTerminalConfig& c) {
        c.configName = "ABC";
        c.faulty = true;
        c.capacity = 10;
    }), cpt::Ok);
    load(2, "a");
    load(2, "b");
    load(7, "c");
    ASSERT_EQ(cpt_info(1, 1, &info), cpt::Ok);
    EXPECT_TRUE(info.Faulty());
    EXPECT_EQ(info.ConfigName(), "ABC");
    // The same info still held the longer name "TD192ABCD" before this call, so characters left
    // over from it would show.
    EXPECT_EQ(info.bytes[5], 0) << "a short name is padded with zeros";
    // Two records on chain 2 and one on chain 7 leave 10 - 3 = 7.
    EXPECT_EQ(info.FreeMemory(), 7) << "capacity less the records of every chain";
}

TEST_F(CptLibrary, SetTimeKeepsTheMomentItWasSet)
{
    // One second of slack, so that a moment kept only to the whole second still passes: set at
    // 05.700 and kept as 05.000, it lies after 04.700.
    const TimeMs before = tv::fromDateTime(QDateTime::currentDateTime()) - 1000;
    ASSERT_EQ(cpt_settime(1, 1), cpt::Ok);
    const TimeMs after = tv::fromDateTime(QDateTime::currentDateTime());
    CptTerminalConfig config;
    ASSERT_EQ(terminal().Access([&] { return terminal().ReadConfig(config); }), cpt::Ok);
    EXPECT_GE(config.clockSet, before);
    EXPECT_LE(config.clockSet, after);
    EXPECT_EQ(config.configName, "CPT10") << "setting the clock keeps the configuration";
}

// ---------------------------------------------------------------------------------------
// Reading, marking, releasing

TEST_F(CptLibrary, ChainsAreReadInTheOrderTheRecordsCame)
{
    load(2, "first", 0x10);
    load(7, "name", 0x30);
    load(2, "second", 0x20);
    // A record of kind 0 without text is still a record. That is why a reader has to ask
    // Delivered() and cannot judge by kind or text.
    load(2, "", 0x00);
    load(2, "sixteen bytes 16", 0xFB);
    EXPECT_EQ(read(2), (Chain {{0x10, "first"}, {0x20, "second"}, {0x00, ""}, {0xFB, "sixteen bytes 16"}}));
    EXPECT_EQ(read(7), (Chain {{0x30, "name"}}));
    // A chain that never held a record reads as empty, not as an error.
    EXPECT_EQ(read(3), Chain {});
    EXPECT_EQ(count(2), 4);
    EXPECT_EQ(count(3), 0);
}

TEST_F(CptLibrary, EmptyChainAndEndOfChainDeliverNothing)
{
    CptRecord r;
    // Filled beforehand to show that a read without a record clears the caller's variable and
    // leaves no old text in it.
    r.Set(0x10, "stale");
    EXPECT_EQ(cpt_getfirst(1, 1, 2, &r), cpt::NoRecord);
    EXPECT_FALSE(r.Delivered());
    EXPECT_EQ(r.Text(), QByteArray());
    EXPECT_EQ(cpt_setstatus(255), cpt::NoRecord) << "nothing delivered, nothing to mark";

    load(2, "one");
    ASSERT_EQ(cpt_getfirst(1, 1, 2, &r), cpt::Ok);
    EXPECT_EQ(cpt_getnext(&r), cpt::NoRecord);
    EXPECT_FALSE(r.Delivered());
    EXPECT_EQ(cpt_getnext(&r), cpt::NoRecord);
    // Reaching the end also takes away the record to mark: "one" is still on the chain but can no
    // longer be given a status.
    EXPECT_EQ(cpt_setstatus(255), cpt::NoRecord);
}

TEST_F(CptLibrary, GetNextBeforeGetFirstIsRefused)
{
    CptRecord r;
    // Depends on init_bbs in SetUp. Without a cursor the answer is BadParameter, whereas a cursor
    // at the end of its chain gives NoRecord.
    EXPECT_EQ(cpt_getnext(&r), cpt::BadParameter);
    EXPECT_FALSE(r.Delivered());
}

TEST_F(CptLibrary, RecordsAppendedWhileReadingAreDeliveredToo)
{
    load(2, "a");
    CptRecord r;
    ASSERT_EQ(cpt_getfirst(1, 1, 2, &r), cpt::Ok);
    EXPECT_EQ(cpt_getnext(&r), cpt::NoRecord);
    // NoRecord is not final. The cursor stays behind "a", and the next call finds what has been
    // appended since, without a new cpt_getfirst.
    load(2, "b");
    ASSERT_EQ(cpt_getnext(&r), cpt::Ok);
    EXPECT_EQ(r.Text(), "b");
}

TEST_F(CptLibrary, ReleaseRemovesExactlyTheRecordsWithItsStatus)
{
    for (const char* text : {"k1", "g1", "k2", "x", "g2"})
        load(2, text);
    load(7, "other chain");
    // Texts with k get 0x11, those with g get 0x21, and "x" gets 0, which leaves it unmarked.
    const auto status = [](const QByteArray& text) { return text.startsWith('k') ? 0x11 : text.startsWith('g') ? 0x21 : 0; };
    // Called only for the marking; the records it returns are not needed.
    read(2, status);
    // The other chain holds a record with status 0x11 too; it stays.
    CptRecord r;
    ASSERT_EQ(cpt_getfirst(1, 1, 7, &r), cpt::Ok);
    ASSERT_EQ(cpt_setstatus(0x11), cpt::Ok);

    EXPECT_EQ(cpt_release(1, 1, 2, 0x11), cpt::Ok);
    // Reading without a mark function leaves the statuses alone, so g1 and g2 still carry 0x21 for
    // the release further down.
    EXPECT_EQ(texts(read(2)), (QList<QByteArray> {"g1", "x", "g2"}));
    EXPECT_EQ(cpt_release(1, 1, 2, 0x31), cpt::Ok) << "no record with that status";
    EXPECT_EQ(cpt_release(1, 1, 2, 0x21), cpt::Ok);
    EXPECT_EQ(texts(read(2)), (QList<QByteArray> {"x"}));
    // Status 0 takes "x", the record nobody marked. A caller that releases with 0 therefore
    // deletes exactly what has not been dealt with.
    EXPECT_EQ(cpt_release(1, 1, 2, 0), cpt::Ok) << "unmarked records carry status 0";
    EXPECT_EQ(count(2), 0);
    EXPECT_EQ(count(7), 1);
    EXPECT_EQ(cpt_release(1, 1, 5, 255), cpt::Ok) << "a chain that never held a record";
}

TEST_F(CptLibrary, MarkingAgainReplacesTheStatus)
{
    load(2, "a");
    CptRecord r;
    ASSERT_EQ(cpt_getfirst(1, 1, 2, &r), cpt::Ok);
    ASSERT_EQ(cpt_setstatus(255), cpt::Ok);
    ASSERT_EQ(cpt_setstatus(1), cpt::Ok);
    // The record now carries 1, so releasing 255 succeeds without removing it.
    ASSERT_EQ(cpt_release(1, 1, 2, 255), cpt::Ok);
    EXPECT_EQ(count(2), 1);
    ASSERT_EQ(cpt_release(1, 1, 2, 1), cpt::Ok);
    EXPECT_EQ(count(2), 0);
}

TEST_F(CptLibrary, MarkingARecordThatWasRemovedMarksNoNewOne)
{
    // A record delivered, then removed; a new record must not take its place in the mark.
    load(2, "old");
    CptRecord r;
    ASSERT_EQ(cpt_getfirst(1, 1, 2, &r), cpt::Ok);
    ASSERT_EQ(cpt_setstatus(255), cpt::Ok);
    ASSERT_EQ(cpt_release(1, 1, 2, 255), cpt::Ok);
    load(2, "new");
    // The delivered record is gone, and the mark must not pass to "new", although that is now the
    // first record of the chain. The release of 0x11 below would delete it unread.
    EXPECT_EQ(cpt_setstatus(0x11), cpt::NoRecord);
    ASSERT_EQ(cpt_release(1, 1, 2, 0x11), cpt::Ok);
    EXPECT_EQ(texts(read(2)), (QList<QByteArray> {"new"}));
    EXPECT_EQ(cpt_getnext(&r), cpt::NoRecord) << "the cursor does not start again at the new record";
}

// ---------------------------------------------------------------------------------------
// Appending and the terminal's memory

TEST_F(CptLibrary, TextLongerThanSixteenBytesIsRefused)
{
    // This text has 18 bytes. It is refused as a whole and not cut to 16, so the chain stays
    // empty; the text loaded below has exactly 16 and fits.
    EXPECT_EQ(cpt_load(1, 1, 1, "ABCDEFGHIJ_0000011", 0x10), cpt::MessageTooLong);
    EXPECT_EQ(count(1), 0);
    load(1, "ABCDEFGHIJ000001");
    EXPECT_EQ(texts(read(1)), (QList<QByteArray> {"ABCDEFGHIJ000001"}));
}

TEST_F(CptLibrary, FullTerminalAnswersNoMemoryUntilRecordsAreReleased)
{
    // The three places are shared by all chains of the terminal, not given to each chain.
    addTerminal(1, 1, 3);
    load(1, "a");
    load(7, "b");
    load(7, "c");
    // When appending, NoRecord means that the memory is full; when reading, the same code means
    // the end of the chain. Chain 2 is empty and is refused just like chain 1.
    EXPECT_EQ(cpt_load(1, 1, 1, "d", 0x10), cpt::NoRecord);
    EXPECT_EQ(cpt_load(1, 1, 2, "d", 0x10), cpt::NoRecord);
    EXPECT_EQ(count(1) + count(2) + count(7), 3);
    CptInfo info;
    ASSERT_EQ(cpt_info(1, 1, &info), cpt::Ok);
    EXPECT_EQ(info.FreeMemory(), 0);

    CptRecord r;
    ASSERT_EQ(cpt_getfirst(1, 1, 7, &r), cpt::Ok);
    // Only "b", the first record of chain 7, is marked. Its release frees one place, and "d" can
    // take it on another chain.
    ASSERT_EQ(cpt_setstatus(255), cpt::Ok);
    ASSERT_EQ(cpt_release(1, 1, 7, 255), cpt::Ok);
    load(1, "d");
    EXPECT_EQ(texts(read(1)), (QList<QByteArray> {"a", "d"}));
}

// ---------------------------------------------------------------------------------------
// Injected faults

TEST_F(CptLibrary, FaultAnswersTheNextCallsWithItsCodeAndChangesNothing)
{
    load(2, "kept");
    // Three faults, used up by the load, the count and the release below, one each. Asking
    // PendingFault in between uses none, so one is left after two calls.
    ASSERT_EQ(terminal().InjectFault(199, 3), cpt::Ok);
    int n = -1;
    EXPECT_EQ(cpt_load(1, 1, 2, "lost", 0x10), 199);
    EXPECT_EQ(cpt_chain(1, 1, 2, &n), 199);
    int code = 0, left = 0;
    ASSERT_EQ(terminal().PendingFault(code, left), cpt::Ok);
    EXPECT_EQ(code, 199);
    EXPECT_EQ(left, 1);
    // Status 0 would remove the unmarked "kept" if this call were carried out.
    EXPECT_EQ(cpt_release(1, 1, 2, 0), 199);
    EXPECT_EQ(texts(read(2)), (QList<QByteArray> {"kept"})) << "the failed calls did nothing";
    ASSERT_EQ(terminal().PendingFault(code, left), cpt::Ok);
    EXPECT_EQ(code, 0);
}

TEST_F(CptLibrary, FaultHitsReadingAndMarkingToo)
{
    load(2, "a");
    load(2, "b");
    CptRecord r;
    ASSERT_EQ(cpt_getfirst(1, 1, 2, &r), cpt::Ok);
    // Two faults for two reads: cpt_getnext takes the first and cpt_getfirst the second.
    ASSERT_EQ(terminal().InjectFault(198, 2), cpt::Ok);
    EXPECT_EQ(cpt_getnext(&r), 198);
    EXPECT_FALSE(r.Delivered());
    // Answers NoRecord and not 198: with nothing to mark, the call does not use up the second
    // fault.
    EXPECT_EQ(cpt_setstatus(255), cpt::NoRecord) << "the failed read delivered nothing to mark";
    EXPECT_EQ(cpt_getfirst(1, 1, 2, &r), 198);
    ASSERT_EQ(cpt_getfirst(1, 1, 2, &r), cpt::Ok);
    EXPECT_EQ(r.Text(), "a");
}

TEST_F(CptLibrary, FaultOnlyOnItsTerminalAndClearedByCodeZero)
{
    addTerminal(1, 2);
    ASSERT_EQ(terminal(1, 2).InjectFault(200, 5), cpt::Ok);
    CptInfo info;
    EXPECT_EQ(cpt_info(1, 1, &info), cpt::Ok);
    EXPECT_EQ(cpt_info(1, 2, &info), 200);
    // Code 0 withdraws the faults still pending, whatever the count says.
    ASSERT_EQ(terminal(1, 2).InjectFault(0, 5), cpt::Ok);
    EXPECT_EQ(cpt_info(1, 2, &info), cpt::Ok);
    EXPECT_EQ(terminal(1, 3).InjectFault(199, 1), cpt::NoNode);
}

// ---------------------------------------------------------------------------------------
// The exchange reservation

TEST_F(CptLibrary, LockReservesTheTerminalAgainstOtherHolders)
{
    ASSERT_EQ(cpt_lock(1, 1), cpt::Ok);
    EXPECT_EQ(cpt_lock(1, 1), cpt::Ok) << "locking again in the same exchange";
    // A second lock on the same file stands for another program. It is refused even inside this
    // process, because the reservation belongs to the holder and not to the process.
    CptFileLock other(terminal().ReservePath());
    EXPECT_EQ(other.Acquire(0), CptFileLock::Result::TimedOut);
    load(2, "still booking");   // the reservation does not stop records coming in
    // One unlock is enough after two locks: the locks are not counted.
    ASSERT_EQ(cpt_unlock(1, 1), cpt::Ok);
    EXPECT_EQ(other.Acquire(0), CptFileLock::Result::Locked);

    EXPECT_EQ(cpt_lock(1, 1), cpt::ReplyTimeout) << "another holder keeps the terminal";
    other.Release();
    ASSERT_EQ(cpt_lock(1, 1), cpt::Ok);
    // Closes without cpt_unlock, so the reservation has to go with the system.
    EXPECT_EQ(close_system(1), cpt::Ok);
    EXPECT_EQ(other.Acquire(0), CptFileLock::Result::Locked) << "closing the system frees its terminals";
}

// ---------------------------------------------------------------------------------------
// Damaged files

TEST_F(CptLibrary, DamagedChainFileIsReportedAndLeftAsItIs)
{
    QFile file(chainPath(2));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a chain file at all");
    file.close();
    int n = 0;
    CptRecord r;
    EXPECT_EQ(cpt_load(1, 1, 2, "x", 0x10), cpt::FileError);
    EXPECT_EQ(cpt_chain(1, 1, 2, &n), cpt::FileError);
    EXPECT_EQ(cpt_getfirst(1, 1, 2, &r), cpt::FileError);
    EXPECT_FALSE(r.Delivered());
    EXPECT_EQ(cpt_release(1, 1, 2, 0), cpt::FileError);
    // Compares the bytes after all the refused calls. A call that took the file for an empty chain
    // and wrote to it would destroy what could still be looked at.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "not a chain file at all");
    // The free memory is unknown now, so nothing is appended anywhere; the other chains
    // can still be read.
    EXPECT_EQ(cpt_load(1, 1, 7, "x", 0x10), cpt::FileError);
    EXPECT_EQ(cpt_getfirst(1, 1, 7, &r), cpt::NoRecord);
}

// A crash while a record was appended leaves its first bytes at the end of the chain file.
// That record is delivered as far as it was written, with BadMessage, and is neither lost
// nor taken for a whole record: it is counted, kept when the next record comes, and goes
// only when it is released like any other.
TEST_F(CptLibrary, RecordCutShortByACrashIsDeliveredAsSuchUntilReleased)
{
    // The sizes are given because the fragments contain zero bytes, at which a plain string would
    // end. The literal is split before "ab" since both letters are hexadecimal digits and would
    // otherwise join the \x00. The last fragment announces five bytes of text and holds two, so
    // "ab" is delivered; the first ends before the kind, which then reads as 0.
    const struct { const char* name; QByteArray fragment; int kind; QByteArray text; } cases[] = {
        {"only part of its id", QByteArray("\x07\x00", 2), 0, ""},
        {"up to its text length", QByteArray("\x07\x00\x00\x00\x00\x10\x05", 7), 0x10, ""},
        {"part of its text", QByteArray("\x07\x00\x00\x00\x00\x10\x05\x00" "ab", 10), 0x10, "ab"},
    };
    struct Read { int result; int kind; QByteArray text; };
    // Keeps the result of each record, which the fixture's read() cannot do because it expects Ok
    // for every one.
    const auto readAll = [] {
        QList<Read> out;
        CptRecord r;
        for (int result = cpt_getfirst(1, 1, 2, &r); r.Delivered(); result = cpt_getnext(&r))
            out.append({result, r.Kind(), r.Text()});
        return out;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without the file the chain is empty again, so each case starts with "whole" as its only
        // record.
        QFile::remove(chainPath(2));
        // Written by the library first, so that the fragment follows a valid chain file and does
        // not damage it as a whole.
        load(2, "whole");
        QFile file(chainPath(2));
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(c.fragment);
        file.close();

        EXPECT_EQ(count(2), 2);
        QList<Read> got = readAll();
        ASSERT_EQ(got.size(), 2);
        EXPECT_EQ(got[0].result, cpt::Ok);
        EXPECT_EQ(got[1].result, cpt::BadMessage);
        EXPECT_EQ(got[1].kind, c.kind);
        EXPECT_EQ(got[1].text, c.text);

        // The next record comes after it; the record cut short stays cut short.
        load(2, "next");
        // The appended record must neither fill up the fragment's missing bytes nor be swallowed
        // by them.
        got = readAll();
        ASSERT_EQ(got.size(), 3);
        EXPECT_EQ(got[1].result, cpt::BadMessage);
        EXPECT_EQ(got[1].text, c.text);
        EXPECT_EQ(got[2].result, cpt::Ok);
        EXPECT_EQ(got[2].text, "next");

        // Marked and released, it goes; the whole records stay.
        CptRecord r;
        ASSERT_EQ(cpt_getfirst(1, 1, 2, &r), cpt::Ok);
        // BadMessage still delivers the record and moves the cursor onto it, which is what makes
        // the marking below possible.
        ASSERT_EQ(cpt_getnext(&r), cpt::BadMessage);
        ASSERT_EQ(cpt_setstatus(0x33), cpt::Ok);
        ASSERT_EQ(cpt_release(1, 1, 2, 0x33), cpt::Ok);
        EXPECT_EQ(texts(read(2)), (QList<QByteArray> {"whole", "next"}));
    }
}

// Marking the record cut short before anything follows it writes it out whole with its mark.
TEST_F(CptLibrary, RecordCutShortAtTheEndCanBeMarkedAndReleased)
{
    load(2, "whole");
    QFile file(chainPath(2));
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("\x07\x00\x00\x00\x00\x10\x05\x00" "ab", 10);
    file.close();
    CptRecord r;
    ASSERT_EQ(cpt_getfirst(1, 1, 2, &r), cpt::Ok);
    ASSERT_EQ(cpt_getnext(&r), cpt::BadMessage);
    ASSERT_EQ(cpt_setstatus(0x33), cpt::Ok);
    // Still two: marking completes the fragment in its place and does not append another record.
    EXPECT_EQ(count(2), 2);
    ASSERT_EQ(cpt_release(1, 1, 2, 0x33), cpt::Ok);
    EXPECT_EQ(texts(read(2)), QList<QByteArray> {"whole"});
    // Shows that the chain file is in order after the release: the next record follows "whole"
    // directly.
    load(2, "next");
    EXPECT_EQ(texts(read(2)), (QList<QByteArray> {"whole", "next"}));
}

TEST_F(CptLibrary, UnreadableConfigurationIsAFileError)
{
    QFile file(QDir(terminal().Folder()).filePath(u"terminal.ini"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The capacity is not a number, which makes the whole configuration unreadable. No default
    // takes its place.
    file.write("config=CPT10\ncapacity=lots\n");
    file.close();
    CptInfo info;
    EXPECT_EQ(cpt_info(1, 1, &info), cpt::FileError);
    EXPECT_EQ(cpt_load(1, 1, 2, "x", 0x10), cpt::FileError);
    EXPECT_EQ(terminal().Configure([](CptTerminalConfig&) {}), cpt::FileError) << "not overwritten";
}

// ---------------------------------------------------------------------------------------
// Several processes on one chain

class CptProcesses : public CptLibrary
{
protected:
    // Starts one simulator process per text, each appending its text to chain 2.
    void startAppenders(const QList<QByteArray>& textList)
    {
        for (const QByteArray& text : textList) {
            // Held by pointer, since a QProcess can be neither copied nor moved.
            auto p = std::make_unique<QProcess>();
            // Returns without waiting for the program to finish, so the simulators run side by
            // side. The text is handed over in hexadecimal.
            p->start(QStringLiteral(TALLWERK_TERMINAL_BINARY),
                     {u"--root"_s, m_root.path(), u"put"_s, u"2"_s, u"0x10"_s, QString::fromLatin1(text.toHex())});
            m_processes.push_back(std::move(p));
        }
    }
    bool anyRunning()
    {
        bool running = false;
        for (auto& p : m_processes) {
            // No event loop runs here, so this call with no waiting time lets the object notice
            // that its process has ended. Every process is polled, even when one is already known
            // to be running.
            p->waitForFinished(0);
            running = running || p->state() != QProcess::NotRunning;
        }
        return running;
    }
    void expectAllSucceeded()
    {
        for (auto& p : m_processes) {
            // The state is asked first because waitForFinished returns false for a process that
            // has already ended.
            ASSERT_TRUE(p->state() == QProcess::NotRunning || p->waitForFinished(60000));
            EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().constData();
        }
    }
    static QList<QByteArray> numbered(const char* prefix, int n)
    {
        QList<QByteArray> result;
        for (int i = 0; i < n; ++i)
            result.append(prefix + QByteArray::number(i));
        return result;
    }

    // A member of the derived fixture and so destroyed before m_root: no process outlives the
    // folder it writes to.
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

TEST_F(CptProcesses, AppendingFromSeveralProcessesAtOnceLosesNoRecord)
{
    const QList<QByteArray> theirs = numbered("sim", 16);
    startAppenders(theirs);
    QList<QByteArray> ours;
    // Appends for as long as a simulator is running, so that both sides write at the same time,
    // and at least once in any case.
    do {
        ours.append("own" + QByteArray::number(ours.size()));
        load(2, ours.last());
    } while (anyRunning());
    expectAllSucceeded();

    const QList<QByteArray> onTerminal = texts(read(2));
    EXPECT_EQ(onTerminal.size(), theirs.size() + ours.size());
    const QSet<QByteArray> unique(onTerminal.begin(), onTerminal.end());
    // Needed beside the size: one record lost and another written twice would leave the total
    // unchanged.
    EXPECT_EQ(unique.size(), onTerminal.size()) << "no record twice";
    for (const QByteArray& text : theirs + ours)
        EXPECT_TRUE(unique.contains(text)) << text.constData();
    // This process's own records keep their order.
    QList<QByteArray> ownInOrder;
    // How the processes interleave is left open, so only the order of this process's own records
    // can be checked.
    for (const QByteArray& text : onTerminal)
        if (text.startsWith("own"))
            ownInOrder.append(text);
    EXPECT_EQ(ownInOrder, ours);
}

TEST_F(CptProcesses, ImportingWhileBookingsArriveTakesEachRecordOnce)
{
    // Read, mark and release the chain again and again while the simulator appends:
    // every record is taken exactly once and none is released unseen.
    const QList<QByteArray> preloaded = numbered("pre", 100);
    for (const QByteArray& text : preloaded)
        load(2, text);
    const QList<QByteArray> arriving = numbered("sim", 16);
    startAppenders(arriving);

    QList<QByteArray> imported;
    bool running = true;
    do {
        // Asked before reading, not after: the last pass then begins when all simulators have
        // ended and still takes what they appended last.
        running = anyRunning();
        imported += texts(read(2, [](const QByteArray&) { return 0x11; }));
        // Removes only what the pass above has read and marked. A record arriving between the
        // reading and this call has status 0 and waits for the next pass.
        ASSERT_EQ(cpt_release(1, 1, 2, 0x11), cpt::Ok);
    } while (running);
    expectAllSucceeded();

    const QSet<QByteArray> unique(imported.begin(), imported.end());
    EXPECT_EQ(unique.size(), imported.size()) << "no record taken twice";
    EXPECT_EQ(imported.size(), preloaded.size() + arriving.size());
    for (const QByteArray& text : preloaded + arriving)
        EXPECT_TRUE(unique.contains(text)) << text.constData();
    EXPECT_EQ(count(2), 0);
}

} // namespace

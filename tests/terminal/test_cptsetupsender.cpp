// Sending the terminal settings to a terminal folder: the clearing records, the wait until
// the terminal has worked them off (its end, its read errors, its limit), the setting
// records, and a failing library call that ends the sending with the terminal closed.
// The pause is replaced by a stand-in terminal that works off its commands (or not) and a
// clock that advances by each pause, so nothing here sleeps.

#include "database/messages.h"
#include "terminal/cpt.h"
#include "terminal/cptaccess.h"
#include "terminal/cptfilelock.h"
#include "terminal/cptsetupsender.h"
#include "terminal/cptterminal.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

std::string joined(const QList<QByteArray>& records) { return records.join('|').toStdString(); }

TCptSetupTemplate twoPresets()
{
    TCptSetupTemplate t;
    t.plausibilityOff = true;
    t.askCostCentre = true;
    TCptPreset kommen;
    kommen.command = 1;
    kommen.from = QTime(6, 0);
    kommen.to = QTime(9, 30);
    TCptPreset inPause;
    inPause.command = 8;
    inPause.day = 2;
    inPause.from = QTime(12, 0);
    inPause.to = QTime(12, 30);
    t.presets = {kommen, inPause};
    return t;
}

const char* const kTwoPresetRecords = "PL|AT101000110000|UK06000930A|UP120012302I|KS55";

class SetupSending : public ::testing::Test
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        qputenv("TALLWERK_CPT_ROOT", m_root.path().toLocal8Bit());
        init_bbs();
        configure(CptTerminalConfig::kDefaultCapacity);
        sender.setClock([this] { return m_nowMs; });
        sender.setPause([this](int ms) {
            ++pauses;
            m_nowMs += ms;
            if (terminalWork)
                terminalWork(pauses);
        });
    }
    void TearDown() override
    {
        init_bbs();
        qunsetenv("TALLWERK_CPT_ROOT");
    }

    void configure(int capacity)
    {
        ASSERT_EQ(terminal().Configure([&](CptTerminalConfig& c) {
            c.configName = "CPT10";
            c.capacity = capacity;
        }), cpt::Ok);
    }
    CptTerminal terminal() const { return CptTerminal(m_root.path(), 1, 1); }
    QString chainPath() const { return QDir(terminal().Folder()).filePath(u"chain5.dat"_s); }

    // The texts on the command chain, read past the library as the terminal sees them.
    QList<QByteArray> commandChain(QList<int>* kinds = nullptr)
    {
        QList<CptChainFile::Record> records;
        EXPECT_EQ(terminal().Access([&] { return terminal().Chain(5).ReadAll(records); }), cpt::Ok);
        QList<QByteArray> texts;
        for (const auto& r : records) {
            texts.append(r.text);
            if (kinds)
                kinds->append(r.kind);
        }
        return texts;
    }
    // The terminal carries out every command on its chain.
    void workOff()
    {
        ASSERT_EQ(terminal().Access([&] {
            QList<CptChainFile::Record> records;
            CptChainFile chain = terminal().Chain(5);
            bool found = false;
            if (chain.ReadAll(records) != cpt::Ok)
                return cpt::FileError;
            for (const auto& r : records)
                chain.SetStatus(r.id, 255, found);
            return chain.Release(255);
        }), cpt::Ok);
    }
    // True when no exchange holds the terminal reserved any more.
    bool terminalFree() const
    {
        CptFileLock other(terminal().ReservePath());
        return other.Acquire(0) == CptFileLock::Result::Locked;
    }

    ScriptedMessages msgs;
    TCptSetupSender sender {1, 1};
    int pauses = 0;
    // What the terminal does during the n-th pause.
    std::function<void(int)> terminalWork;

private:
    QTemporaryDir m_root;
    qint64 m_nowMs = 0;
};

TEST_F(SetupSending, ClearsWaitsUntilWorkedOffThenSendsTheSettings)
{
    QList<QByteArray> seenAtFirstPause;
    QList<int> kindsAtFirstPause;
    terminalWork = [&](int pause) {
        if (pause == 1) {
            seenAtFirstPause = commandChain(&kindsAtFirstPause);
            EXPECT_TRUE(terminalFree()) << "the terminal is closed during the pause";
        }
        if (pause == 3)
            workOff();
    };
    EXPECT_TRUE(sender.Send(twoPresets()));
    EXPECT_EQ(joined(seenAtFirstPause), "F-|U-|P-|K-");
    EXPECT_EQ(kindsAtFirstPause, QList<int>(4, 0x10));
    EXPECT_EQ(pauses, 3) << "the wait goes on while commands are left";
    QList<int> kinds;
    EXPECT_EQ(joined(commandChain(&kinds)), kTwoPresetRecords);
    EXPECT_EQ(kinds, QList<int>(5, 0x10));
    EXPECT_TRUE(msgs.entries().isEmpty());
    EXPECT_TRUE(terminalFree());
}

TEST_F(SetupSending, ARecordBeginningWithDEndsTheWait)
{
    terminalWork = [&](int) {
        workOff();
        ASSERT_EQ(cpt_load(1, 1, 5, "D1", 0x10), cpt::Ok);
    };
    EXPECT_TRUE(sender.Send(TCptSetupTemplate()));
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(joined(commandChain()), "D1|AT101000110000");
}

TEST_F(SetupSending, AnUnreadableCommandChainMakesTheWaitGoOn)
{
    terminalWork = [&](int pause) {
        QFile chain(chainPath());
        if (pause == 1) {  // the chain becomes unreadable: no chain file any more
            ASSERT_TRUE(chain.open(QIODevice::WriteOnly | QIODevice::Truncate));
            chain.write("kaputt");
        }
        if (pause == 3) {
            ASSERT_TRUE(chain.remove());
        }
    };
    EXPECT_TRUE(sender.Send(TCptSetupTemplate()));
    EXPECT_EQ(pauses, 3);
    EXPECT_TRUE(msgs.entries().isEmpty()) << msgs.texts().join(u'|').toStdString();
    EXPECT_EQ(joined(commandChain()), "AT101000110000");
}

TEST_F(SetupSending, ATerminalThatNeverWorksOffEndsTheWaitWithAMessage)
{
    sender.setWaitLimit(30000);
    // Long after the limit the terminal would be done: a wait without limit ends well here.
    terminalWork = [&](int pause) {
        if (pause == 200)
            workOff();
    };
    EXPECT_FALSE(sender.Send(twoPresets()));
    EXPECT_EQ(pauses, 60) << "every half second for 30 seconds";
    ASSERT_EQ(msgs.errors().size(), 1);
    EXPECT_EQ(msgs.errors().first(), TCptSetupSender::TimeoutMessage(30000));
    EXPECT_TRUE(msgs.errors().first().contains(u"30 Sekunden"_s));
    EXPECT_EQ(joined(commandChain()), "F-|U-|P-|K-") << "no setting goes behind unfinished clearing";
    EXPECT_TRUE(terminalFree());
}

// A failing call shows its message once, ends the sending at once and leaves the terminal
// closed; what was sent before stays on it.
TEST_F(SetupSending, AFailingCallEndsTheSendingWithTheTerminalClosed)
{
    struct Case
    {
        const char* name;
        int capacity;
        std::function<void(SetupSending&, int)> work;
        int code;
        int pauses;
        const char* left;
    };
    const Case cases[] = {
        {"terminal full while clearing", 2, {}, cpt::NoRecord, 0, "F-|U-"},
        {"lock refused while waiting", CptTerminalConfig::kDefaultCapacity,
         [](SetupSending& t, int) { ASSERT_EQ(t.terminal().InjectFault(cpt::ReplyTimeout, 1), cpt::Ok); },
         cpt::ReplyTimeout, 1, "F-|U-|P-|K-"},
        {"terminal full while setting", 4, [](SetupSending& t, int) { t.workOff(); }, cpt::NoRecord, 1,
         "PL|AT101000110000|UK06000930A|UP120012302I"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(chainPath());
        configure(c.capacity);
        msgs.clear();
        pauses = 0;
        terminalWork = [&](int pause) {
            if (c.work)
                c.work(*this, pause);
        };
        EXPECT_FALSE(sender.Send(twoPresets()));
        ASSERT_EQ(msgs.errors().size(), 1) << msgs.texts().join(u'|').toStdString();
        EXPECT_EQ(msgs.errors().first(), CptCheckMessage(c.code));
        EXPECT_EQ(pauses, c.pauses);
        EXPECT_EQ(joined(commandChain()), c.left);
        EXPECT_TRUE(terminalFree());
        int code = 0, count = 0;
        terminal().PendingFault(code, count);
        EXPECT_EQ(count, 0) << "no call after the failing one";
    }
}

} // namespace

// A restore cut off at any moment: the program is killed (SIGKILL) at each step of the restore
// (the program stops itself there when TALLWERK_TEST_KILL_AT names the step) and at random
// moments, for a local database and for one on the test server. The next start, without
// windows or with them, always finds a complete database, the one before the restore or the
// restored one, and nothing of the restore is left behind.

#include "tests/shell/workstation.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <iostream>
#include <random>

using namespace testing_support;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString kBefore = u"Bisher"_s;     // the database as it is when the restore starts
const QString kRestored = u"Gesichert"_s; // the database in the backup file

enum class Start { Batch, Windows };

class InterruptedRestore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const unsigned seed = QRandomGenerator::global()->generate();
        random.seed(seed);
        RecordProperty("seed", std::to_string(seed));
        std::cout << "random seed " << seed << '\n';
    }

    void useLocalDatabase()
    {
        localPath = NewFolderDatabase(local.path());
        ASSERT_FALSE(localPath.isEmpty());
        station = std::make_unique<Workstation>(localPath, QString());
        prepare();
    }

    void useServerDatabase()
    {
        ASSERT_TRUE(server.available())
            << "TALLWERK_TEST_SERVER and TALLWERK_TEST_SERVER_PASSWORD are set by test.sh, which starts the server";
        openToTheServer(local.path());
        const QString file = QDir(local.path()).filePath(u"ZeitDat.GDB"_s);
        ASSERT_TRUE(QFile::copy(templateDatabasePath(), file));
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::WriteOther);
        remotePath = server.host + u':' + file;
        station = std::make_unique<Workstation>(remotePath, QString());
        const ProcessResult pw = station->run(QStringLiteral(TALLWERK_SETDBPASSWORD_BINARY), {}, server.password.toUtf8() + '\n');
        ASSERT_EQ(pw.exitCode, 0) << pw.err.toStdString();
        prepare();
    }

    // The backup holds kRestored; the database then becomes kBefore.
    void prepare()
    {
        exec(u"INSERT INTO MITARBEITER (MA_ID, MA_NR, MA_NAME, MA_EINTDAT, MA_AUSGESCHIE) VALUES (7001, 1, ?, '01.01.2020', 0)"_s,
             {kRestored});
        backupFile = QDir(station->home()).filePath(u"sicherung.bak"_s);
        const ProcessResult saved = tallwerk({u"--backup"_s, backupFile});
        ASSERT_EQ(saved.exitCode, 0) << saved.err.toStdString();
        setName(kBefore);
    }

    void exec(const QString& sql, const QVariantList& params = {})
    {
        if (remotePath.isEmpty())
            FolderConnection(localPath).exec(sql, params);
        else
            ServerConnection(remotePath, server.password).exec(sql, params);
    }
    void setName(const QString& name) { exec(u"UPDATE MITARBEITER SET MA_NAME = ? WHERE MA_ID = 7001"_s, {name}); }
    QString name()
    {
        const QString sql = u"SELECT MA_NAME FROM MITARBEITER WHERE MA_ID = 7001"_s;
        const auto rows = remotePath.isEmpty() ? FolderConnection(localPath).rows(sql)
                                               : ServerConnection(remotePath, server.password).rows(sql);
        return rows.value(0).value(0).toString();
    }

    ProcessResult tallwerk(const QStringList& args, const QString& killAt = {})
    {
        QProcessEnvironment env = station->environment();
        if (!killAt.isEmpty())
            env.insert(u"TALLWERK_TEST_KILL_AT"_s, killAt);
        return RunToEnd(QStringLiteral(TALLWERK_BINARY), args, env);
    }
    QStringList restoreCall() const { return {u"--restore"_s, backupFile}; }

    // What a restore can leave behind: beside a local database, in the program folder.
    QStringList leftovers() const
    {
        QStringList found;
        if (remotePath.isEmpty())
            for (const QString& name : QDir(QFileInfo(localPath).path()).entryList(QDir::Files | QDir::Hidden))
                if (name != u"ZeitDat.GDB"_s)
                    found << name;
        for (const QString& name : QDir(station->home()).entryList({u"Datenruecksicherung*"_s}, QDir::Files))
            found << name;
        return found;
    }

    // The next start after a cut-off restore. Without windows: a backup, which opens the
    // database and reads all of it. With windows: the program runs until what the restore
    // left is settled, then it is ended.
    void startAgain(Start start)
    {
        if (start == Start::Batch) {
            const ProcessResult r = tallwerk({u"--backup"_s, QDir(station->home()).filePath(u"danach.bak"_s)});
            EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
            QFile::remove(QDir(station->home()).filePath(u"danach.bak"_s));
            return;
        }
        QProcess p;
        p.setProcessEnvironment(station->environment());
        p.start(QStringLiteral(TALLWERK_BINARY), {});
        ASSERT_TRUE(p.waitForStarted(10000));
        QElapsedTimer clock;
        clock.start();
        while (!leftovers().isEmpty() && clock.elapsed() < 30000 && !p.waitForFinished(50)) {
        }
        // The database is opened right after the settling: give it the moment to open.
        const bool running = !p.waitForFinished(2000);
        EXPECT_TRUE(running) << "the program ended at its start: " << p.readAllStandardError().toStdString();
        p.kill();
        p.waitForFinished();
    }

    // Kills the restore at each of `steps` (with its expected outcome) and starts again.
    struct Step
    {
        const char* name;
        const QString& after;
        Start start;
    };
    void killAtEachStep(std::initializer_list<Step> steps)
    {
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            setName(kBefore);
            const ProcessResult killed = tallwerk(restoreCall(), QString::fromLatin1(step.name));
            ASSERT_EQ(killed.exitCode, -1) << "the restore did not reach the step: " << killed.err.toStdString();
            EXPECT_FALSE(leftovers().isEmpty()) << "the step leaves nothing to settle";
            startAgain(step.start);
            EXPECT_EQ(name(), step.after);
            EXPECT_EQ(leftovers(), QStringList());
        }
    }

    // Kills the restore at random moments within the time a whole restore takes.
    void killAtRandomMoments(int rounds)
    {
        setName(kBefore);
        QElapsedTimer clock;
        clock.start();
        const ProcessResult whole = tallwerk(restoreCall());
        const qint64 duration = clock.elapsed();
        ASSERT_EQ(whole.exitCode, 0) << whole.err.toStdString();
        ASSERT_EQ(name(), kRestored);
        int killed = 0;
        for (int round = 0; round < rounds; ++round) {
            setName(kBefore);
            const int delay = int(random() % unsigned(duration));
            SCOPED_TRACE("killed after " + std::to_string(delay) + " ms of " + std::to_string(duration));
            QProcess p;
            p.setProcessEnvironment(station->environment());
            p.start(QStringLiteral(TALLWERK_BINARY), restoreCall());
            ASSERT_TRUE(p.waitForStarted(10000));
            if (!p.waitForFinished(delay)) {
                p.kill();   // SIGKILL: nothing is cleaned up
                p.waitForFinished();
                ++killed;
            }
            const bool wasKilled = p.exitStatus() == QProcess::CrashExit;
            const QStringList left = leftovers();
            startAgain(Start::Batch);
            const QString after = name();
            std::cout << (wasKilled ? "killed" : "ended") << " after " << delay << " of " << duration << " ms, left "
                      << left.join(u' ').toStdString() << ", the next start found " << after.toStdString() << '\n';
            EXPECT_TRUE(after == kBefore || after == kRestored) << after.toStdString();
            EXPECT_EQ(leftovers(), QStringList());
        }
        EXPECT_GT(killed, 0);
    }

    TestServer server;
    QTemporaryDir local;
    QString localPath;
    QString remotePath;
    QString backupFile;
    std::unique_ptr<Workstation> station;
    std::mt19937 random;
};

TEST_F(InterruptedRestore, ALocalRestoreKilledAtEachStepLeavesTheOldOrTheRestoredDatabase)
{
    useLocalDatabase();
    killAtEachStep({
        {"restored", kBefore, Start::Batch},
        {"verified", kBefore, Start::Windows},
        {"kept", kBefore, Start::Batch},
        {"swapped", kRestored, Start::Windows},
        {"reopened", kRestored, Start::Batch},
    });
}

TEST_F(InterruptedRestore, ALocalRestoreKilledAtRandomMomentsLeavesACompleteDatabase)
{
    useLocalDatabase();
    killAtRandomMoments(8);
}

TEST_F(InterruptedRestore, ARestoreOnTheServerKilledAtEachStepIsUndoneAtTheNextStart)
{
    useServerDatabase();
    killAtEachStep({
        {"undo-written", kBefore, Start::Batch},
        {"marked", kBefore, Start::Windows},
        {"restored", kBefore, Start::Batch},
        {"verified", kBefore, Start::Windows},
        {"unmarked", kRestored, Start::Batch},
    });
}

TEST_F(InterruptedRestore, ARestoreOnTheServerKilledAtRandomMomentsLeavesACompleteDatabase)
{
    useServerDatabase();
    killAtRandomMoments(8);
}

} // namespace

// A database file that is not there (an unmounted share, a deleted file) in every mode
// without windows: the mode ends with exit code 3 and names the file, creates no database
// and no folder, writes no file, and the terminal keeps its records. Only the windows create
// a database, after the user confirmed its path in the connection dialog.

#include "terminal/cpt.h"
#include "terminal/cptchainfile.h"
#include "terminal/cptterminal.h"
#include "tests/shell/workstation.h"

#include <gtest/gtest.h>

using namespace testing_support;
using namespace Qt::Literals::StringLiterals;

namespace {

// The tests fill a terminal with records and then run the program against a database path where no
// file exists. setUpWith has to come first: it builds the workstation for that path and swipes
// kRecords bookings, which a failing run could lose. everyModeFails then starts the program once
// per mode and checks the result after each start, so a side effect shows up under the mode that
// caused it. The record count is read from the terminal's own files.
constexpr int kRecords = 3;

class MissingDatabase : public ::testing::Test
{
protected:
    void setUpWith(const QString& databasePath)
    {
        terminalRoot = QDir(shared.path()).filePath(u"Terminal"_s);
        station = std::make_unique<Workstation>(
            databasePath, terminalRoot,
            "[CPT Termanal]\nSystemNr=1\nKnotenNr=1\nTerm1KonfName=CPT10\nTerm1Hardware=1A\nTerm1Version=2.1\n"
            "MitarbeiterAusweis=0\nLohnartAusweis=0\nMitarbeiterNamen=0\nLohnartNamen=0\nUhrSynchronisieren=0\n"
            "Buchungen=1\n");
        ASSERT_EQ(terminal({u"init"_s, u"--config"_s, u"CPT10"_s, u"--hardware"_s, u"1A"_s, u"--version"_s, u"2.1"_s}), 0);
        // Kinds alternate while the hour rises: 0 gives kommt at 10:00, 1 gives geht at 11:00, 2
        // gives kommt at 12:00.
        for (int i = 0; i < kRecords; ++i)
            ASSERT_EQ(terminal({u"swipe"_s, u"1"_s, i % 2 ? u"geht"_s : u"kommt"_s, u"04.03.2024 %1:00"_s.arg(10 + i)}), 0);
    }
    int terminal(const QStringList& args)
    {
        const ProcessResult r = station->run(QStringLiteral(TALLWERK_TERMINAL_BINARY), args);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return r.exitCode;
    }
    qsizetype recordsOnTheTerminal()
    {
        // Reads the chain directly instead of starting a program, so counting cannot itself change
        // what a run left behind.
        QList<CptChainFile::Record> records;
        EXPECT_EQ(CptTerminal(terminalRoot, 1, 1).Chain(2).ReadAll(records), cpt::Ok);
        return records.size();
    }
    QString file(const QString& name) const { return QDir(station->home()).filePath(name); }

    // Every mode without windows on the missing database.
    void everyModeFails(const QString& databasePath)
    {
        const QString backupFile = file(u"alt.bak"_s);
        {
            QFile junk(backupFile);
            ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
            junk.write("eine Sicherung");
        }
        // Taken after alt.bak is written and closed, so that file belongs to the expected list. A
        // run that creates lohn.txt, lohn.xml or neu.bak adds a name and fails the comparison.
        const QStringList filesBefore = QDir(station->home()).entryList(QDir::Files);
        const QList<QStringList> calls = {
            {u"0"_s, u"04.03.2024"_s},
            {u"--terminal-sync"_s},
            {u"--export-lohn"_s, u"01.03.2024"_s, u"31.03.2024"_s, file(u"lohn.txt"_s)},
            {u"--export-xml"_s, u"01.03.2024"_s, u"31.03.2024"_s, file(u"lohn.xml"_s)},
            {u"--backup"_s, file(u"neu.bak"_s)},
            {u"--restore"_s, backupFile},
            {u"--arbzg"_s, u"01.03.2024"_s, u"31.03.2024"_s},
        };
        for (const QStringList& call : calls) {
            SCOPED_TRACE(call.join(u' ').toStdString());
            const ProcessResult r = station->run(QStringLiteral(TALLWERK_BINARY), call);
            EXPECT_EQ(r.exitCode, 3) << r.err.toStdString();
            EXPECT_TRUE(r.err.contains(u"Die Datenbank \"%1\" ist nicht vorhanden"_s.arg(databasePath))) << r.err.toStdString();
            EXPECT_FALSE(QFileInfo::exists(databasePath));
            // QDir::isEmpty is also true for a folder that does not exist, so this check fits both
            // tests.
            EXPECT_TRUE(QFileInfo(databasePath).dir().isEmpty()) << "something was left beside the database";
            EXPECT_EQ(QDir(station->home()).entryList(QDir::Files), filesBefore);
            EXPECT_EQ(recordsOnTheTerminal(), kRecords);
        }
    }

    // Declared first and so destroyed last: the station is gone before its folder is removed.
    QTemporaryDir shared;
    QString terminalRoot;
    std::unique_ptr<Workstation> station;
};

TEST_F(MissingDatabase, AMissingFileInAnExistingFolderIsExitThreeInEveryMode)
{
    const QString path = QDir(shared.path()).filePath(u"Daten/ZeitDat.GDB"_s);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    setUpWith(path);
    everyModeFails(path);
}

TEST_F(MissingDatabase, AFolderOfAnUnmountedShareIsNotCreated)
{
    const QString path = QDir(shared.path()).filePath(u"mnt/firma/Daten/ZeitDat.GDB"_s);
    setUpWith(path);
    everyModeFails(path);
    // Creating the path would have to start with its topmost folder, so a missing mnt proves that
    // no folder below it was made.
    EXPECT_FALSE(QFileInfo::exists(QDir(shared.path()).filePath(u"mnt"_s)));
}

} // namespace

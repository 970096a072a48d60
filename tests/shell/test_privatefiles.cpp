// The files with personal data that the program writes without windows - the backup, the
// payroll files and the terminal's reject file - are readable by their owner only when the
// program creates them; a file that exists already keeps the mode it has.

#include "tests/shell/workstation.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace testing_support;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
const QFileDevice::Permissions kOpened = kOwnerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther;

QFileDevice::Permissions modeOf(const QString& path)
{
    const QFileDevice::Permissions all = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                         | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                         | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    return QFile::permissions(path) & all;
}

class PrivateFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        databasePath = NewFolderDatabase(folder.path());
        ASSERT_FALSE(databasePath.isEmpty());
        terminalRoot = QDir(folder.path()).filePath(u"Terminal"_s);
        station = std::make_unique<Workstation>(
            databasePath, terminalRoot,
            "[CPT Termanal]\nSystemNr=1\nKnotenNr=1\nTerm1KonfName=CPT10\nTerm1Hardware=1A\nTerm1Version=2.1\n"
            "MitarbeiterAusweis=0\nLohnartAusweis=0\nMitarbeiterNamen=0\nLohnartNamen=0\nUhrSynchronisieren=0\n"
            "Buchungen=1\n");
        {
            FolderConnection c(databasePath);
            c.exec(u"INSERT INTO WOCHENMOD (WMOD_ID, WMOD_NAME, WMOD_BEG, WMOD_TGSOLL) VALUES (4001, 'Normal', ?, 8)"_s,
                   {QDate(2020, 1, 1)});
            // The year's holidays are there: an evaluation of a year without them fails.
            c.exec(u"INSERT INTO FEIERTAG (FID, ART, JAHR, BEZ, SORTDATE, DATUM, AKTIV, URLAUB, KURZARB, UNBEZ) "
                   "VALUES (4000, 1, 2024, 'Neujahr', ?, '01.01.2024', 1, 0, 0, 0)"_s,
                   {QDateTime(QDate(2024, 1, 1), QTime(0, 0))});
            c.exec(u"INSERT INTO MITARBEITER (MA_ID, MA_NR, MA_NAME, MA_EINTDAT, MA_AUSGESCHIE, MA_WMOD) "
                   "VALUES (5001, 1, 'Lehmann', ?, 0, 'Normal')"_s,
                   {QDate(2020, 1, 1)});
            int id = 6000;
            for (const auto& [kind, at] : {std::pair{1, QTime(8, 0)}, std::pair{2, QTime(16, 30)}})
                c.exec(u"INSERT INTO ZEITBU (ZS_ID, ZS_MAID, ZS_ART, ZS_STAT, ZS_BUTIME, ZS_BUDATE) VALUES (?, 5001, ?, 0, ?, ?)"_s,
                       {id++, kind, QDateTime(QDate(2024, 3, 5), at), QDate(2024, 3, 5)});
        }
        const ProcessResult evaluated = tallwerk({u"5001"_s, u"05.03.2024"_s});
        ASSERT_EQ(evaluated.exitCode, 0) << evaluated.err.toStdString();
        const ProcessResult init = station->run(QStringLiteral(TALLWERK_TERMINAL_BINARY),
                                                {u"init"_s, u"--config"_s, u"CPT10"_s, u"--hardware"_s, u"1A"_s,
                                                 u"--version"_s, u"2.1"_s});
        ASSERT_EQ(init.exitCode, 0) << init.err.toStdString();
    }

    ProcessResult tallwerk(const QStringList& args) { return station->run(QStringLiteral(TALLWERK_BINARY), args); }
    QString file(const QString& name) const { return QDir(station->home()).filePath(name); }
    // A booking of a personnel number nobody has: the sync puts it into the reject file.
    // A booking of an unknown badge; each at its own moment, since the reject file keeps a
    // record once.
    void swipeOfNobody(const QString& at)
    {
        const ProcessResult r = station->run(QStringLiteral(TALLWERK_TERMINAL_BINARY),
                                             {u"swipe"_s, u"999"_s, u"kommt"_s, u"05.03.2024 "_s + at});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    }

    QTemporaryDir folder;
    QString databasePath;
    QString terminalRoot;
    std::unique_ptr<Workstation> station;
};

TEST_F(PrivateFiles, ANewFileIsTheOwnersOnlyAndAnExistingOneKeepsItsMode)
{
    struct Case
    {
        const char* name;
        QStringList args;
        QString written;
        bool swipe = false;   // the run needs a rejected booking on the terminal
    };
    const Case cases[] = {
        {"backup", {u"--backup"_s, file(u"nacht.bak"_s)}, file(u"nacht.bak"_s)},
        {"payroll text", {u"--export-lohn"_s, u"01.03.2024"_s, u"31.03.2024"_s, file(u"lohn.txt"_s)}, file(u"lohn.txt"_s)},
        {"payroll XML", {u"--export-xml"_s, u"01.03.2024"_s, u"31.03.2024"_s, file(u"lohn.xml"_s)}, file(u"lohn.xml"_s)},
        {"reject file", {u"--terminal-sync"_s}, file(u"CptAbgewiesen.txt"_s), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.swipe)
            swipeOfNobody(u"08:00"_s);
        ProcessResult r = tallwerk(c.args);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        ASSERT_TRUE(QFileInfo::exists(c.written));
        EXPECT_EQ(modeOf(c.written), kOwnerOnly);

        // The administrator opened the file to others: the next run keeps that.
        ASSERT_TRUE(QFile::setPermissions(c.written, kOpened));
        const qint64 sizeBefore = QFileInfo(c.written).size();
        if (c.swipe)
            swipeOfNobody(u"08:05"_s);
        r = tallwerk(c.args);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(modeOf(c.written), kOpened);
        if (c.swipe) {
            EXPECT_GT(QFileInfo(c.written).size(), sizeBefore) << "the second rejected booking was not added";
        }
    }
}

} // namespace

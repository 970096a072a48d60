// The programs without windows started on damaged or unusable files: a database cut short,
// a file of random bytes, a database of a newer format or a newer version, a database held
// by another program, a folder the user may not write, a settings file with garbage. Each
// ends with exit code 3 and one line on standard error that names the file and what is
// wrong with it; the files stay exactly as they were and nothing new is created.

#include "tests/shell/workstation.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <functional>

using namespace testing_support;
using namespace Qt::Literals::StringLiterals;

namespace {

// Every file below a folder with a hash of its bytes.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        files.insert(path, f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1)
                                                       : QByteArray("unreadable"));
    }
    return files;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

class DamagedFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        dbPath = NewFolderDatabase(home.path());
        ASSERT_FALSE(dbPath.isEmpty());
    }

    ProcessResult run(const QStringList& args, const QStringList& prefix = {}, const QProcessEnvironment& extra = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"TALLWERK_HOME"_s, home.path());
        env.insert(u"TALLWERK_USER_CONFIG"_s, QDir(home.path()).filePath(u"user"_s));
        for (const QString& key : extra.keys())
            env.insert(key, extra.value(key));
        if (prefix.isEmpty())
            return RunToEnd(QStringLiteral(TALLWERK_BINARY), args, env, 60000);
        return RunToEnd(prefix.first(), prefix.mid(1) + QStringList{QStringLiteral(TALLWERK_BINARY)} + args, env, 60000);
    }

    // Runs every mode without windows and expects each to refuse in one line that names
    // `file` and says `reason`, with the program folder unchanged.
    void expectRefused(const QString& file, const QString& reason, const QStringList& prefix = {},
                       const QProcessEnvironment& extra = {}, const QString& opened = {}, bool everyMode = true)
    {
        // A database the engine could open has its transaction counters moved by the look
        // at it; its contents are checked by the caller.
        const auto unchanged = [&] {
            auto files = snapshot(home.path());
            files.remove(opened);
            return files;
        };
        const auto before = unchanged();
        const QString exportFile = QDir(home.path()).filePath(u"Export.txt"_s);
        QList<QStringList> modes = {{u"0"_s, u"05.03.2024"_s}};
        if (everyMode)
            modes << QStringList{u"--terminal-sync"_s}
                  << QStringList{u"--export-lohn"_s, u"01.03.2024"_s, u"31.03.2024"_s, exportFile};
        for (const QStringList& args : modes) {
            SCOPED_TRACE(args.join(u' ').toStdString());
            const ProcessResult r = run(args, prefix, extra);
            EXPECT_EQ(r.exitCode, 3) << r.err.toStdString();
            EXPECT_EQ(r.err.count(u'\n'), 1) << "not one line: " << r.err.toStdString();
            EXPECT_TRUE(r.err.contains(file)) << r.err.toStdString();
            EXPECT_TRUE(r.err.contains(reason)) << r.err.toStdString();
        }
        EXPECT_EQ(unchanged(), before) << "a file was changed or created";
    }

    QTemporaryDir home;
    QString dbPath;
};

TEST_F(DamagedFiles, ADatabaseFileThatIsNoUsableDatabaseIsNamedAndLeftAlone)
{
    struct Case { const char* name; std::function<void()> damage; const char* reason; bool opened = false; };
    const Case cases[] = {
        {"cut short", [&] { QFile f(dbPath); ASSERT_TRUE(f.resize(8192)); }, "ist beschädigt"},
        {"random bytes",
         [&] {
             QByteArray bytes(40000, '\0');
             for (char& b : bytes)
                 b = char(QRandomGenerator::global()->bounded(256));
             writeFile(dbPath, bytes);
         },
         "ist keine Datenbank"},
        {"a newer on-disk format",
         [&] {
             // The header page keeps the format's major number at byte 18 (low byte first).
             QFile f(dbPath);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             ASSERT_TRUE(f.seek(18));
             const QByteArray major = f.read(1);
             ASSERT_TRUE(f.seek(18));
             f.write(QByteArray(1, char(major[0] + 1)));
         },
         "hat ein neueres Dateiformat"},
        {"a newer version of this program's tables",
         [&] {
             FolderConnection c(dbPath);
             c.exec(u"SET GENERATOR TallwerkVersion TO %1"_s.arg(TData::kVersionDatabase + 1));
         },
         "hat die Version", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(dbPath);
        ASSERT_TRUE(QFile::copy(templateDatabasePath(), dbPath));
        QFile::setPermissions(dbPath, QFile::ReadOwner | QFile::WriteOwner);
        c.damage();
        expectRefused(dbPath, QString::fromUtf8(c.reason), {}, {}, c.opened ? dbPath : QString());
        if (c.opened) {
            FolderConnection look(dbPath);
            EXPECT_EQ(look.rows(u"SELECT GEN_ID(TallwerkVersion, 0) FROM RDB$DATABASE"_s).value(0).value(0).toInt(),
                      TData::kVersionDatabase + 1);
            EXPECT_EQ(look.rows(u"SELECT COUNT(*) FROM MITARBEITER"_s).value(0).value(0).toInt(), 0);
        }
    }
}

TEST_F(DamagedFiles, ADatabaseHeldByAnotherProgramIsNamedInOneLine)
{
    FolderConnection holder(dbPath);   // this test program holds it through the embedded engine
    expectRefused(dbPath, u"wird gerade von einem anderen Programm benutzt"_s, {}, {}, {}, false);
}

// The programs run as an ordinary user ("nobody"), to whom the folder of the database is
// read-only: a missing database is named as missing (no mode without windows creates one,
// and none could be created there).
TEST_F(DamagedFiles, AMissingDatabaseInAFolderTheUserMayNotWriteIsNamed)
{
    QTemporaryDir lock;
    for (const QString& folder : {home.path(), QDir(home.path()).filePath(u"Daten"_s), lock.path()})
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                          | QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
    QFile::setPermissions(lock.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                           | QFile::WriteOther | QFile::ExeOther);
    ASSERT_TRUE(QFile::remove(dbPath));
    QProcessEnvironment extra;
    extra.insert(u"FIREBIRD_LOCK"_s, lock.path());
    extra.insert(u"TALLWERK_USER_CONFIG"_s, QDir(lock.path()).filePath(u"user"_s));
    const QStringList asNobody = {u"setpriv"_s, u"--reuid=65534"_s, u"--regid=65534"_s, u"--clear-groups"_s};
    expectRefused(dbPath, u"ist nicht vorhanden."_s, asNobody, extra, {}, false);
    EXPECT_FALSE(QFile::exists(dbPath));
}

TEST_F(DamagedFiles, ASettingsFileWithGarbageIsNamedAndNotRewritten)
{
    const QString ini = QDir(home.path()).filePath(u"tallwerk.ini"_s);
    QByteArray garbage = "[DataBase]\nDatenBankPfad=\x01\x7f~~Zeit Dat\nDatenBankKennwort=!!kein-Schl\xfc" "ssel!!\n"
                         "\xff\xfe\x00garbage\n[CPT Termanal]\nSystemNr=abc\nKnotenNr=-7\n";
    for (int i = 0; i < 64; ++i)
        garbage += char(QRandomGenerator::global()->bounded(256));
    writeFile(ini, garbage);
    expectRefused(ini, u"ist kein vollständiger Pfad"_s);
}

} // namespace

// The start-up connect of the data module: settings, a missing database, bad files and
// unreachable servers.

#include "database/data.h"
#include "database/messages.h"
#include "database/programfolder.h"
#include "database/startfailure.h"
#include "tests/support/testdatabase.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Gives an empty string for a missing key, so a comparison with an expected path fails instead of
// passing unnoticed.
QString iniValue(const QString& folder, const char* key)
{
    QSettings ini(SettingsFilePath(folder), QSettings::IniFormat);
    return ini.value(QStringLiteral("DataBase/") + QString::fromLatin1(key)).toString();
}

// The value is written out at the latest when `ini` is destroyed at the end of the function. Tests
// call this before DataModuleCreate(), which reads the path.
void setIniValue(const QString& folder, const char* key, const QString& value)
{
    QSettings ini(SettingsFilePath(folder), QSettings::IniFormat);
    ini.setValue(QStringLiteral("DataBase/") + QString::fromLatin1(key), value);
}

// A file that cannot be opened gives no bytes. The contents compared with it below are not empty,
// so a file that has vanished shows as a difference too.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The home folder starts empty, without settings or database. The start has to choose the default
// path, create the file there and write the path back into the settings, all without a single
// message to the user.
TEST(Connect, AFirstStartCreatesTheDefaultDatabaseAndRecordsItsPath)
{
    QTemporaryDir home;
    ScriptedMessages msgs;
    TData data(home.path());
    ASSERT_TRUE(data.DataModuleCreate()) << msgs.texts().join(QLatin1Char('\n')).toStdString();
    const QString expected = DefaultDatabasePath(home.path());
    EXPECT_TRUE(expected.endsWith(QStringLiteral("/Daten/ZeitDat.GDB")));
    EXPECT_TRUE(QFile::exists(expected));
    EXPECT_EQ(iniValue(home.path(), "DatenBankPfad"), expected);
    EXPECT_EQ(data.IBDatabase.readVersion(), TData::kVersionDatabase);
    EXPECT_TRUE(data.IBDB.isOpen());
    EXPECT_TRUE(msgs.entries().isEmpty()) << msgs.texts().join(QLatin1Char('\n')).toStdString();
}

// The database dialog as the user confirms it; it records the paths it was shown.
class ConfirmedDialog : public IDatabaseDialog
{
public:
    // Returning true with `path` untouched stands for a user who accepts the proposed path.
    bool EditDatabasePath(const QString&, QString& path) override
    {
        shown << path;
        return true;
    }
    QStringList shown;
};

TEST(Connect, AMissingDatabaseIsCreatedAfterTheDialogReadableByItsOwnerOnly)
{
    QTemporaryDir home;
    ScriptedMessages msgs;
    TData data(home.path());
    ConfirmedDialog dialog;
    data.setDatabaseDialog(&dialog);
    data.setCreateMissingDatabase(false);   // the dialog decides, not the setting for batches
    ASSERT_TRUE(data.DataModuleCreate()) << msgs.texts().join(QLatin1Char('\n')).toStdString();
    const QString path = DefaultDatabasePath(home.path());
    // Comparing the whole list also checks the number of calls: the dialog is shown once, with the
    // default path.
    EXPECT_EQ(dialog.shown, QStringList{path});
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    // The mask leaves out the ReadUser and WriteUser bits, which Qt sets for the current user in
    // addition to the owner's. Without it the comparison would fail for a file with the right
    // mode.
    EXPECT_EQ(QFile::permissions(path) & (others | QFile::ReadOwner | QFile::WriteOwner), QFile::ReadOwner | QFile::WriteOwner);
}

TEST(Connect, WithoutADialogAMissingDatabaseIsOnlyCreatedWhenTheCallerAsks)
{
    QTemporaryDir home;
    ScriptedMessages msgs;
    TData data(home.path());
    data.setCreateMissingDatabase(false);
    EXPECT_FALSE(data.DataModuleCreate());
    EXPECT_FALSE(QFile::exists(DefaultDatabasePath(home.path())));
    // The folder must be missing as well: a refused start may not leave an empty "Daten" behind.
    EXPECT_FALSE(QFile::exists(QFileInfo(DefaultDatabasePath(home.path())).path()));
    EXPECT_EQ(StartFailure(data),
              QStringLiteral("Die Datenbank \"%1\" ist nicht vorhanden.").arg(DefaultDatabasePath(home.path())));
}

TEST(Connect, AMissingFolderChainIsCreated)
{
    QTemporaryDir home;
    const QString path = QDir(home.path()).filePath(QStringLiteral("a/b/c/Zeit.gdb"));
    setIniValue(home.path(), "DatenBankPfad", path);
    ScriptedMessages msgs;
    TData data(home.path());
    ASSERT_TRUE(data.DataModuleCreate());
    EXPECT_TRUE(QFile::exists(path));
}

// The copy lies where a first start would put its database and no path is set, so the default path
// has to find it. An empty message list shows that nothing was reported about creating or
// upgrading.
TEST(Connect, AnUpToDateDatabaseIsOpenedWithoutUpgrade)
{
    QTemporaryDir home;
    const QString path = QDir(home.path()).filePath(QStringLiteral("Daten/ZeitDat.GDB"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_TRUE(QFile::copy(templateDatabasePath(), path));
    ScriptedMessages msgs;
    TData data(home.path());
    ASSERT_TRUE(data.DataModuleCreate());
    EXPECT_EQ(data.IBDatabase.readVersion(), TData::kVersionDatabase);
    EXPECT_TRUE(msgs.entries().isEmpty());
}

TEST(Connect, BadDatabaseFilesAreReportedAndLeftAlone)
{
    struct Case { const char* name; QByteArray content; };
    // One file has the size of a small database but no valid content, the other is a short text.
    const Case cases[] = {
        {"damaged", QByteArray(16384, '\x5a')},
        {"text", QByteArray("this is a letter, not a database\n")},
    };
    for (const Case& c : cases) {
        QTemporaryDir home;
        const QString path = QDir(home.path()).filePath(QStringLiteral("Zeit.gdb"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.content);
        // Closing flushes the bytes to the disk before the connect opens the file by its path.
        f.close();
        setIniValue(home.path(), "DatenBankPfad", path);
        ScriptedMessages msgs;
        TData data(home.path());
        EXPECT_FALSE(data.DataModuleCreate()) << c.name;
        // Exactly one error: the failure may be neither silent nor reported a second time by a
        // later step.
        EXPECT_EQ(msgs.errors().size(), 1) << c.name;
        // The connect may not take the unreadable file for a missing database and create a new one
        // over it.
        EXPECT_EQ(fileBytes(path), c.content) << c.name;
        EXPECT_FALSE(data.IBDatabase.isOpen());
    }
}

TEST(Connect, AFolderThatCannotBeCreatedIsReported)
{
    QTemporaryDir home;
    // A link to nowhere: the database "does not exist", yet no folder can be made there.
    const QString blocker = QDir(home.path()).filePath(QStringLiteral("blocker"));
    // A dangling link stops the creation of folders below it whatever rights the test runs with; a
    // folder without write permission would not stop root.
    ASSERT_TRUE(QFile::link(QStringLiteral("/nonexistent-tallwerk/target"), blocker));
    setIniValue(home.path(), "DatenBankPfad", blocker + QStringLiteral("/sub/Zeit.gdb"));
    ScriptedMessages msgs;
    TData data(home.path());
    EXPECT_FALSE(data.DataModuleCreate());
    ASSERT_EQ(msgs.errors().size(), 1);
    // The start of the text tells the folder's own message from an error of the database engine.
    EXPECT_TRUE(msgs.errors()[0].startsWith(QStringLiteral("Der Ordner "))) << msgs.errors()[0].toStdString();
}

TEST(Connect, APathThroughAFileIsReportedAsAnErrorNotCreated)
{
    QTemporaryDir home;
    const QString file = QDir(home.path()).filePath(QStringLiteral("plain"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // The parent of the database is a regular file here, so the path can neither be opened nor
    // made by creating folders.
    setIniValue(home.path(), "DatenBankPfad", file + QStringLiteral("/Zeit.gdb"));
    ScriptedMessages msgs;
    TData data(home.path());
    EXPECT_FALSE(data.DataModuleCreate());
    EXPECT_EQ(msgs.errors().size(), 1);
    // The file in the way must still be a file, not replaced by a folder of that name.
    EXPECT_TRUE(QFileInfo(file).isFile());
}

TEST(Connect, AnUnreachableServerIsReportedAndNothingIsCreated)
{
    QTemporaryDir home;
    const QString target = QDir(home.path()).filePath(QStringLiteral("remote.gdb"));
    // Firebird's form is host/port:path. The test relies on nothing listening on port 3999 of the
    // local machine.
    setIniValue(home.path(), "DatenBankPfad", QStringLiteral("127.0.0.1/3999:") + target);
    ScriptedMessages msgs;
    TData data(home.path());
    EXPECT_FALSE(data.DataModuleCreate());
    EXPECT_EQ(msgs.errors().size(), 1);
    // The path behind the host name is a writable local one, so a connect that fell back to a
    // local database would leave a file here.
    EXPECT_FALSE(QFile::exists(target));
}

TEST(Connect, AFailedUpgradeEndsTheStartAndShowsTheStatement)
{
    QTemporaryDir home;
    const QString path = QDir(home.path()).filePath(QStringLiteral("Zeit.gdb"));
    // A database of version 30 makes the start run the upgrade steps instead of opening it
    // directly.
    createDatabase(path, scriptUpTo(30), 30);
    setIniValue(home.path(), "DatenBankPfad", path);
    // A statement that fails at the end of the last step.
    ScriptedMessages msgs;
    TData data(home.path());
    // Inserting at the index size() appends, so this is the last statement to run. It has to be in
    // the list before DataModuleCreate() starts the upgrade.
    data.IBDatabase.SQLScriptCreate.insert(data.IBDatabase.SQLScriptCreate.size(),
                                           QStringLiteral("INSERT INTO NO_SUCH_TABLE VALUES (1);"));
    EXPECT_FALSE(data.DataModuleCreate());
    ASSERT_EQ(msgs.errors().size(), 1);
    EXPECT_TRUE(msgs.errors()[0].contains(QStringLiteral("NO_SUCH_TABLE"))) << msgs.errors()[0].toStdString();
    EXPECT_FALSE(data.IBDatabase.isOpen());
    // A connection of its own reads what is really stored in the file, after the data module has
    // closed it.
    TestDb probe;
    probe.path = path;
    probe.reopen();
    // GEN_ID with a step of 0 reads the generator without changing it. The steps before the
    // failing one stay done and counted, so the version stands one below the program's.
    EXPECT_EQ(probe.value(QStringLiteral("SELECT GEN_ID(TallwerkVersion, 0) FROM RDB$DATABASE")).toInt(), TData::kVersionDatabase - 1);
}

} // namespace

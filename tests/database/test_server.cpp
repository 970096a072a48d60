// The shared database through a Firebird server on 127.0.0.1 (started by test.sh).

#include "database/data.h"
#include "database/fbstatement.h"
#include "database/messages.h"
#include "database/programfolder.h"
#include "tests/support/testdatabase.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Runs the data module and plain connections against a Firebird server, using database paths of
// the form host:file. The fixture keeps two temporary folders apart: dir for the database files,
// which the server process opens, and home for the program's settings. A test usually names a file
// with remote() and starts a TData on it with startWith(), then checks the database, the messages
// or the file on disk. Host and password come from the environment and must be set before any test
// body runs.
class Server : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host = qEnvironmentVariable("TALLWERK_TEST_SERVER");
        password = qEnvironmentVariable("TALLWERK_TEST_SERVER_PASSWORD");
        // A failed assertion in SetUp makes the test fail without running its body, so a missing
        // server setup is not mistaken for a pass.
        ASSERT_FALSE(host.isEmpty() || password.isEmpty())
            << "TALLWERK_TEST_SERVER and TALLWERK_TEST_SERVER_PASSWORD are set by test.sh, which starts the server";
        // The server process must be able to reach the files of this folder.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                              | QFile::WriteOther | QFile::ExeOther | QFile::ReadGroup
                                              | QFile::WriteGroup | QFile::ExeGroup);
    }

    // The server gets the same absolute path the test uses locally, which works because both run
    // on one machine.
    QString remote(const QString& file) const { return host + QLatin1Char(':') + QDir(dir.path()).filePath(file); }

    // The path goes into the settings file and is flushed to disk before DataModuleCreate() runs.
    // The password is handed over directly and is not written to that file.
    bool startWith(const QString& remotePath, TData& data)
    {
        QSettings ini(SettingsFilePath(home.path()), QSettings::IniFormat);
        ini.setValue(QStringLiteral("DataBase/DatenBankPfad"), remotePath);
        ini.sync();
        data.setDatabasePassword(password);
        return data.DataModuleCreate();
    }

    QString host;
    QString password;
    QTemporaryDir dir;
    QTemporaryDir home;
};

TEST_F(Server, ANewDatabaseIsCreatedAndUpgradedThroughTheServer)
{
    // Declared before data, so it is destroyed after it.
    ScriptedMessages msgs;
    TData data(home.path());
    ASSERT_TRUE(startWith(remote(QStringLiteral("new.gdb")), data)) << msgs.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(data.IBDatabase.readVersion(), TData::kVersionDatabase);
    EXPECT_TRUE(QFile::exists(QDir(dir.path()).filePath(QStringLiteral("new.gdb"))));
    EXPECT_TRUE(msgs.entries().isEmpty());
}

TEST_F(Server, AnOlderDatabaseIsUpgradedThroughTheServer)
{
    const QString local = QDir(dir.path()).filePath(QStringLiteral("old.gdb"));
    // The file is made through its local path at version 20; only the upgrade goes through the
    // server.
    createDatabase(local, scriptUpTo(20), 20);
    // The server may run under another account, so others need read and write access to the file.
    QFile::setPermissions(local, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::WriteOther);
    ScriptedMessages msgs;
    TData data(home.path());
    ASSERT_TRUE(startWith(remote(QStringLiteral("old.gdb")), data)) << msgs.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(data.IBDatabase.readVersion(), TData::kVersionDatabase);
}

TEST_F(Server, AWrongPasswordIsReportedAndNothingIsCreated)
{
    ScriptedMessages msgs;
    TData data(home.path());
    // Does by hand what startWith() does, since that would set the right password.
    QSettings ini(SettingsFilePath(home.path()), QSettings::IniFormat);
    ini.setValue(QStringLiteral("DataBase/DatenBankPfad"), remote(QStringLiteral("x.gdb")));
    ini.sync();
    // The wrong password contains the right one, so the check on the message below also catches a
    // text that quotes the password that was tried.
    data.setDatabasePassword(QStringLiteral("wrong-") + password);
    EXPECT_FALSE(data.DataModuleCreate());
    ASSERT_EQ(msgs.errors().size(), 1);
    EXPECT_FALSE(msgs.errors()[0].contains(password));
    EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath(QStringLiteral("x.gdb"))));
}

TEST_F(Server, TwoConnectionsSeeEachOthersCommittedRows)
{
    ScriptedMessages msgs;
    TData first(home.path());
    ASSERT_TRUE(startWith(remote(QStringLiteral("shared.gdb")), first));

    db::FbConnection second;
    db::ConnectParams p;
    p.path = remote(QStringLiteral("shared.gdb"));
    p.password = password;
    second.open(p);
    // Read committed matters here: tr2 starts before the insert and stays open, yet must see the
    // row once it is committed. A snapshot would keep counting 0.
    db::FbTransaction tr2(second, db::Isolation::ReadCommitted);
    tr2.start();

    first.TrDef.ensureStarted();
    db::execSql(first.TrDef, QStringLiteral("INSERT INTO GRUPPEN (GRP_ID, ABT_NR, GRP_KURZ, GRP_BEZ) VALUES (1, 10, 'VW', 'Verwaltung')"));
    EXPECT_EQ(db::selectValue(tr2, QStringLiteral("SELECT COUNT(*) FROM GRUPPEN")).toInt(), 0);
    first.TrDef.commit();
    EXPECT_EQ(db::selectValue(tr2, QStringLiteral("SELECT GRP_BEZ FROM GRUPPEN WHERE GRP_ID = 1")).toString(),
              QStringLiteral("Verwaltung"));

    db::execSql(tr2, QStringLiteral("INSERT INTO GRUPPEN (GRP_ID, ABT_NR, GRP_KURZ) VALUES (2, 20, 'PR')"));
    tr2.commit();
    // Started after tr2 has committed, so the new transaction sees both rows, its own earlier one
    // and the one from tr2.
    first.TrDef.start();
    EXPECT_EQ(db::selectValue(first.TrDef, QStringLiteral("SELECT COUNT(*) FROM GRUPPEN")).toInt(), 2);
}

} // namespace

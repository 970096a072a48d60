// Databases the start-up connect refuses without changing them: one that a newer program
// has upgraded, and a path from the settings file that is no full path. The windows then
// offer the database dialog; the message names the file and what is wrong.

#include "database/data.h"
#include "database/messages.h"
#include "database/programfolder.h"
#include "database/startfailure.h"
#include "tests/support/testdatabase.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace testing_support;
using namespace Qt::Literals::StringLiterals;

namespace {

// The database dialog as the user cancels it; it records the paths it was shown.
class CancelledDialog : public IDatabaseDialog
{
public:
    bool EditDatabasePath(const QString& caption, QString& path) override
    {
        shown << caption + u": "_s + path;
        return false;
    }
    QStringList shown;
};

void setPath(const QString& home, const QString& path)
{
    QSettings ini(SettingsFilePath(home), QSettings::IniFormat);
    ini.setValue(u"DataBase/DatenBankPfad"_s, path);
}

TEST(RefusedDatabase, ADatabaseOfANewerVersionIsLeftAsItIsAndTheDialogIsOffered)
{
    QTemporaryDir home;
    const QString path = QDir(home.path()).filePath(u"Zeit.gdb"_s);
    ASSERT_TRUE(QFile::copy(templateDatabasePath(), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    {
        TMeboIB_Connection conn;
        db::FbTransaction tr(conn, db::Isolation::ReadCommitted);
        db::ConnectParams p;
        p.path = path;
        conn.open(p);
        tr.start();
        db::execSql(tr, u"SET GENERATOR TallwerkVersion TO %1"_s.arg(TData::kVersionDatabase + 3));
        tr.commit();
    }
    setPath(home.path(), path);
    ScriptedMessages msgs;
    CancelledDialog dialog;
    TData data(home.path());
    data.setDatabaseDialog(&dialog);
    EXPECT_FALSE(data.DataModuleCreate());
    EXPECT_EQ(dialog.shown, QStringList{u"Tallwerk. Datenbank: "_s + path});
    // Once at the start and once more for the attempt after the dialog, as every connect.
    ASSERT_FALSE(msgs.errors().isEmpty());
    for (const QString& error : msgs.errors()) {
        EXPECT_TRUE(error.contains(path));
        EXPECT_TRUE(error.contains(u"hat die Version %1"_s.arg(TData::kVersionDatabase + 3))) << error.toStdString();
    }
    EXPECT_EQ(StartFailure(data), msgs.errors()[0]);

    db::ConnectParams p;
    p.path = path;
    TMeboIB_Connection conn;
    db::FbTransaction tr(conn, db::Isolation::ReadCommitted);
    conn.setDefaultTransaction(&tr);
    conn.VersionGeneratorName = u"TallwerkVersion"_s;
    conn.open(p);
    EXPECT_EQ(conn.readVersion(), TData::kVersionDatabase + 3);
}

TEST(RefusedDatabase, APathThatIsNoFullPathIsNotCreatedAnywhere)
{
    QTemporaryDir home;
    setPath(home.path(), u"Daten/ZeitDat.GDB"_s);
    ScriptedMessages msgs;
    CancelledDialog dialog;
    TData data(home.path());
    data.setDatabaseDialog(&dialog);
    EXPECT_FALSE(data.DataModuleCreate());
    EXPECT_EQ(dialog.shown.size(), 1);
    ASSERT_EQ(msgs.errors().size(), 1);
    EXPECT_TRUE(msgs.errors()[0].contains(SettingsFilePath(home.path())));
    EXPECT_TRUE(msgs.errors()[0].contains(u"kein vollständiger Pfad"_s));
    EXPECT_FALSE(QFile::exists(u"Daten/ZeitDat.GDB"_s));
    EXPECT_FALSE(QFile::exists(QDir(home.path()).filePath(u"Daten/ZeitDat.GDB"_s)));
}

} // namespace

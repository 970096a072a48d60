// The hidden script import of the data module: the script runs on the second connection,
// the main connection opens again, and a connect that fails afterwards is told with its
// reason and leaves no connection open, instead of passing for a success.

#include "database/data.h"
#include "database/fbstatement.h"
#include "tests/support/recordingprogress.h"
#include "tests/support/testdata.h"
#include "tests/support/testdatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

std::string joined(const QStringList& texts)
{
    return texts.join(QStringLiteral("\n---\n")).toStdString();
}

class ScriptImport : public ::testing::Test
{
protected:
    QString writeScript(const QStringList& lines) { return WriteScriptFile(m_files.path(), lines); }

    // Counts rows in the database file at path through a connection of its own.
    int countIn(const QString& path, const QString& sql)
    {
        TestDb probe;  // only for its helpers: reopen on the other file
        probe.path = path;
        probe.reopen();
        return probe.value(sql).toInt();
    }

    TData& data() { return *t.data; }

    TestData t;
    QTemporaryDir m_files;
};

TEST_F(ScriptImport, AScriptThatRunsAndAReconnectThatWorksIsASuccess)
{
    const QString script = writeScript({
        QStringLiteral("INSERT INTO TARIF (TARIF_ID, TARIF_KURZ, TARIF_BEZ) VALUES (911, 'S1', 'Skript 1')"),
    });

    const TData::ScriptImportResult result = data().RunScriptImport(script);

    EXPECT_TRUE(result.scriptRan);
    EXPECT_TRUE(result.reconnected);
    EXPECT_TRUE(result.reason.isEmpty());
    EXPECT_TRUE(static_cast<bool>(result));
    EXPECT_TRUE(t.msgs.entries().isEmpty()) << joined(t.msgs.texts());
    ASSERT_TRUE(data().IBDatabase.isOpen());
    EXPECT_TRUE(data().IBDB.isOpen());
    EXPECT_EQ(t.rows(QStringLiteral("SELECT COUNT(*) FROM TARIF WHERE TARIF_ID = 911"))[0][0].toInt(), 1);
}

// The script's last statement makes every later connect fail: a database trigger on
// connect that raises an exception.
TEST_F(ScriptImport, AReconnectRefusedAfterTheScriptIsToldWithItsReasonAndLeavesNoConnection)
{
    const QString script = writeScript({
        QStringLiteral("INSERT INTO TARIF (TARIF_ID, TARIF_KURZ, TARIF_BEZ) VALUES (912, 'S2', 'Skript 2')"),
        QStringLiteral("CREATE EXCEPTION E_KEIN_ZUGANG 'Anmeldung gesperrt'"),
        QStringLiteral("%commit%"),
        QStringLiteral("CREATE TRIGGER T_KEIN_ZUGANG ON CONNECT AS BEGIN EXCEPTION E_KEIN_ZUGANG; END"),
    });

    const TData::ScriptImportResult result = data().RunScriptImport(script);

    EXPECT_TRUE(result.scriptRan);
    EXPECT_FALSE(result.reconnected);
    EXPECT_FALSE(static_cast<bool>(result));
    EXPECT_TRUE(result.reason.contains(QStringLiteral("Anmeldung gesperrt"))) << result.reason.toStdString();
    EXPECT_FALSE(data().UpgradeFailed);
    // One message, with the database and the reason; nothing that sounds like success.
    ASSERT_EQ(t.msgs.entries().size(), 1) << joined(t.msgs.texts());
    EXPECT_EQ(t.msgs.entries()[0].kind, MsgKind::Error);
    const QString text = t.msgs.entries()[0].text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Nach dem Einspielen des Skripts kann die Datenbank nicht wieder geöffnet werden:")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(t.databasePath))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Anmeldung gesperrt"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("erfolgreich"))) << text.toStdString();
    // No connection, as after a failed connect at start: the caller offers the dialog.
    EXPECT_FALSE(data().IBDatabase.isOpen());
    EXPECT_FALSE(data().IBDB.isOpen());

}

// The database file is moved away while the script's last line runs.
TEST_F(ScriptImport, ADatabaseThatIsGoneAfterTheScriptIsToldAndNotCreatedAgain)
{
    const QString moved = t.databasePath + QStringLiteral(".verschoben");
    const QString script = writeScript({
        QStringLiteral("INSERT INTO TARIF (TARIF_ID, TARIF_KURZ, TARIF_BEZ) VALUES (913, 'S3', 'Skript 3')"),
        QStringLiteral("INSERT INTO TARIF (TARIF_ID, TARIF_KURZ, TARIF_BEZ) VALUES (914, 'S4', 'Skript 4')"),
    });
    RecordingProgress progress;
    progress.onPosition = [&](qint64 position) {
        if (position == 2 && progress.captions.value(0) == QStringLiteral("Skriptdatei ausführen ..."))
            QFile::rename(t.databasePath, moved);
    };

    const TData::ScriptImportResult result = data().RunScriptImport(script);

    EXPECT_TRUE(result.scriptRan);
    EXPECT_FALSE(result.reconnected);
    EXPECT_TRUE(result.reason.startsWith(QStringLiteral("Die Datenbankdatei ist nicht vorhanden."))) << result.reason.toStdString();
    ASSERT_EQ(t.msgs.entries().size(), 1) << joined(t.msgs.texts());
    EXPECT_EQ(t.msgs.entries()[0].kind, MsgKind::Error);
    EXPECT_TRUE(t.msgs.entries()[0].text.contains(QStringLiteral("Die Datenbankdatei ist nicht vorhanden.")));
    EXPECT_TRUE(t.msgs.entries()[0].text.contains(QDir::toNativeSeparators(t.databasePath)));
    EXPECT_FALSE(data().IBDatabase.isOpen());
    EXPECT_FALSE(data().IBDB.isOpen());
    // Nothing was created in its place; the script's rows are in the moved file.
    EXPECT_FALSE(QFile::exists(t.databasePath));
    EXPECT_EQ(countIn(moved, QStringLiteral("SELECT COUNT(*) FROM TARIF WHERE TARIF_ID IN (913, 914)")), 2);
}

// The script sets the schema version back: the reconnect's upgrade fails, and the program
// has to end (UpgradeFailed).
TEST_F(ScriptImport, AnUpgradeThatFailsOnTheReconnectIsToldWithTheStatementAndAsksForTheEnd)
{
    const QString script = writeScript({QStringLiteral("SET GENERATOR TallwerkVersion TO 15")});

    const TData::ScriptImportResult result = data().RunScriptImport(script);

    EXPECT_TRUE(result.scriptRan);
    EXPECT_FALSE(result.reconnected);
    EXPECT_TRUE(data().UpgradeFailed);
    EXPECT_TRUE(result.reason.contains(QStringLiteral("LA_AUSWEIS"))) << result.reason.toStdString();
    ASSERT_EQ(t.msgs.entries().size(), 1) << joined(t.msgs.texts());
    EXPECT_TRUE(t.msgs.entries()[0].text.contains(QStringLiteral("LA_AUSWEIS"))) << t.msgs.entries()[0].text.toStdString();
    EXPECT_FALSE(data().IBDatabase.isOpen());
    EXPECT_FALSE(data().IBDB.isOpen());
}

TEST_F(ScriptImport, AFailingStatementWithAWorkingReconnectIsAScriptErrorOnly)
{
    const QString bad = QStringLiteral("INSERT INTO KEINETABELLE (X) VALUES (1)");
    const QString script = writeScript({bad});

    const TData::ScriptImportResult result = data().RunScriptImport(script);

    EXPECT_FALSE(result.scriptRan);
    EXPECT_TRUE(result.reconnected);
    EXPECT_TRUE(result.reason.isEmpty());
    ASSERT_EQ(t.msgs.errors().size(), 1) << joined(t.msgs.texts());
    EXPECT_TRUE(t.msgs.errors()[0].startsWith(bad));
    EXPECT_TRUE(data().IBDatabase.isOpen());
}

// The errors of the reconnect are held only while it runs: a later error is shown at once.
TEST_F(ScriptImport, ErrorsAfterTheImportAreShownAsUsual)
{
    const QString script = writeScript({
        QStringLiteral("CREATE EXCEPTION E_KEIN_ZUGANG2 'gesperrt'"),
        QStringLiteral("%commit%"),
        QStringLiteral("CREATE TRIGGER T_KEIN_ZUGANG2 ON CONNECT AS BEGIN EXCEPTION E_KEIN_ZUGANG2; END"),
    });
    ASSERT_FALSE(data().RunScriptImport(script).reconnected);
    t.msgs.clear();

    EXPECT_FALSE(data().Connect());

    EXPECT_EQ(t.msgs.errors().size(), 1) << joined(t.msgs.texts());
}

} // namespace

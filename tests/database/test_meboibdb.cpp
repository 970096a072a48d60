// The line script runner of the second connection: one statement per line.

#include "database/meboibdb.h"
#include "database/messages.h"
#include "tests/support/recordingprogress.h"
#include "tests/support/testdatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Runs a script file through a second connection and checks the result through the first. SetUp
// opens second on the database that base has created, and each test writes its lines to a file,
// executes it and counts the TARIF rows through base. That count shows what the script left in the
// database, not what its own connection sees. The scripted messages and the recorded progress hold
// what the run reported.
class LineScript : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db::ConnectParams p;
        p.path = base.path;
        second.open(p);
    }

    QString file(const QStringList& lines)
    {
        const QString name = QDir(dir.path()).filePath(QStringLiteral("script.sql"));
        QFile f(name);
        f.open(QIODevice::WriteOnly);
        f.write(lines.join(QLatin1Char('\n')).toUtf8());
        return name;
    }
    int tariffs() { base.reopen(); return base.value(QStringLiteral("SELECT COUNT(*) FROM TARIF")).toInt(); }

    TestDb base;
    TMeboIbDb second;
    QTemporaryDir dir;
    ScriptedMessages msgs;
    RecordingProgress progress;
};

TEST_F(LineScript, RunsEveryLineSkipsBlankOnesAndCommitsOnTheCommitLine)
{
    QStringList lines;
    for (int i = 1; i <= 7; ++i)
        lines << QStringLiteral("INSERT INTO TARIF (TARIF_ID, TARIF_KURZ) VALUES (%1, 'T%1')").arg(i);
    // The file becomes three inserts, an empty line, the fourth insert, the commit line, a line of
    // spaces and the last three inserts. No commit line follows those three, so a count of 7 also
    // shows that the end of the script commits.
    lines.insert(3, QString());
    lines.insert(5, QStringLiteral("%CoMmIt%"));
    lines.insert(6, QStringLiteral("   "));
    ASSERT_EQ(lines.size(), 10);
    EXPECT_TRUE(second.ExecuteScriptFile(file(lines)));
    EXPECT_EQ(tariffs(), 7);
    EXPECT_EQ(progress.captions.value(0), QStringLiteral("Skriptdatei ausführen ..."));
    EXPECT_EQ(progress.maximum, 10);
    EXPECT_TRUE(progress.labels.contains(QStringLiteral("Bearbeite Anweisung 3 von 10")));
    EXPECT_TRUE(msgs.entries().isEmpty());
}

TEST_F(LineScript, TheFirstFailingLineStopsAndRollsBackToTheLastCommit)
{
    const QString bad = QStringLiteral("INSERT INTO NO_TABLE VALUES (1)");
    EXPECT_FALSE(second.ExecuteScriptFile(file({
        QStringLiteral("INSERT INTO TARIF (TARIF_ID, TARIF_KURZ) VALUES (1, 'A')"), QStringLiteral("%commit%"),
        QStringLiteral("INSERT INTO TARIF (TARIF_ID, TARIF_KURZ) VALUES (2, 'B')"), bad,
        QStringLiteral("INSERT INTO TARIF (TARIF_ID, TARIF_KURZ) VALUES (3, 'C')")})));
    // Row 1 was committed, row 2 is rolled back and row 3 is never reached.
    EXPECT_EQ(tariffs(), 1);
    ASSERT_EQ(msgs.errors().size(), 1);
    EXPECT_TRUE(msgs.errors()[0].startsWith(bad + QStringLiteral("\r"))) << msgs.errors()[0].toStdString();
}

} // namespace

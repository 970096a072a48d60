// Creating a database and bringing an older one to the current version step by step.

#include "database/data.h"
#include "database/dberror.h"
#include "database/messages.h"
#include "database/sqlscriptrunner.h"
#include "tests/support/recordingprogress.h"
#include "tests/support/testdatabase.h"

#include <QDate>
#include <QDir>
#include <QMap>
#include <QPair>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace testing_support;
using namespace Qt::Literals::StringLiterals;

namespace {

int versionOf(TestDb& db)
{
    // A step of 0 reads the generator without moving it. The query fails if the generator does not
    // exist, so a database without a version has to be asked through readVersion.
    return db.value(QStringLiteral("SELECT GEN_ID(TallwerkVersion, 0) FROM RDB$DATABASE")).toInt();
}

bool columnExists(TestDb& db, const char* table, const char* column)
{
    // Firebird keeps unquoted names in upper case in its system tables, so callers have to pass
    // table and column in capitals.
    return db.value(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = ? "
                                   "AND RDB$FIELD_NAME = ?"),
                    {QString::fromLatin1(table), QString::fromLatin1(column)}).toInt() == 1;
}

// The creation script with one statement inserted right after the first statement of a step.
QStringList scriptWithFailureInStep(int step)
{
    QStringList script = creationScript();
    const QString marker = QStringLiteral("/*$U %1*/").arg(step);
    for (qsizetype i = 0; i < script.size(); ++i) {
        if (!script[i].contains(marker))
            continue;
        // Starts at the marker line itself, as marker and statement may share a line. The first
        // line that ends with a semicolon is taken as the end of the statement, so the chosen step
        // has to open with one that ends this way. The inserted row then fails because its table
        // does not exist.
        for (qsizetype j = i; j < script.size(); ++j) {
            if (script[j].trimmed().endsWith(QLatin1Char(';'))) {
                script.insert(j + 1, QStringLiteral("INSERT INTO NO_SUCH_TABLE VALUES (1);"));
                return script;
            }
        }
    }
    // Marks the test as failed but does not stop it; the caller goes on with the unchanged script.
    ADD_FAILURE() << "marker of step " << step << " not found";
    return script;
}

TEST(Upgrade, ANewDatabaseEndsAtTheCurrentVersion)
{
    TestDb db;
    EXPECT_EQ(versionOf(db), TData::kVersionDatabase);
    // The number is written out on purpose of the comparison: raising the constant alone makes
    // this line fail, so a new step means changing it here too.
    EXPECT_EQ(TData::kVersionDatabase, 43);
}

TEST(Upgrade, TheScriptHasEveryStepMarkerInOrder)
{
    const QString script = creationScript().join(QLatin1Char('\n'));
    // The base part carries no marker and counts as version 1, so the first marker expected is 2.
    int expected = 2;
    for (const auto& st : SqlScriptRunner::split(script)) {
        const int step = TMeboIB_Connection::stepNumberOf(st.text);
        if (step == 0)
            continue;
        EXPECT_EQ(step, expected) << st.text.left(80).toStdString();
        // Goes on from the step that was found, not from the one expected, so a single gap is
        // reported once and not again for each later step.
        expected = step + 1;
    }
    // After the last marker the counter is one ahead: with 43 as the last step it stands at 44. A
    // script that ends too early is caught here, since the loop would not notice it.
    EXPECT_EQ(expected, TData::kVersionDatabase + 1);
}

TEST(Upgrade, TheBasePartIsCommittedWithVersionOneBeforeStepTwoRuns)
{
    // Declared before the probe and therefore destroyed after it; the directory and the database
    // in it are deleted only then.
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("z.gdb"));
    EXPECT_THROW(createDatabase(path, scriptWithFailureInStep(2), TData::kVersionDatabase), db::DbError);

    TestDb probe;  // only for its helpers: reopen on the failed database
    probe.path = path;
    probe.reopen();
    EXPECT_EQ(versionOf(probe), 1);
    // The table from the base part is there although the creation as a whole has thrown, so that
    // part was committed on its own.
    EXPECT_EQ(probe.value(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'MIKAL'")).toInt(), 1);
    EXPECT_EQ(probe.value(QStringLiteral("SELECT COUNT(*) FROM ART")).toInt(), 0);  // seed rows are step 2
}

TEST(Upgrade, AVersion20DatabaseRunsOnlyTheLaterStepsAndKeepsItsRows)
{
    TestDb db(20);
    ASSERT_EQ(versionOf(db), 20);
    db.exec(QStringLiteral("INSERT INTO MITARBEITER (MA_ID, MA_NAME, MA_VNAME, MA_EINTDAT, MA_AUSGESCHIE, MA_NR) "
                           "VALUES (1, 'Müller', 'Jörg', '2020-01-01', 0, 17)"));
    db.exec(QStringLiteral("INSERT INTO MIKAL (MIKAL_DATE, MIKAL_MONAT, MIKAL_JAHR, MIKAL_STATUS, MIKAL_MAID, MIKAL_IST, MIKAL_GLEIT) "
                           "VALUES ('2024-03-01', 3, 2024, 0, 1, 480, 15)"));
    // The missing duration is deliberate: it gives step 28 a null to replace, which is checked
    // after the upgrade.
    db.exec(QStringLiteral("INSERT INTO MIKAL (MIKAL_DATE, MIKAL_MONAT, MIKAL_JAHR, MIKAL_STATUS, MIKAL_MAID, MIKAL_IST) "
                           "VALUES ('2024-03-02', 3, 2024, 0, 1, NULL)"));
    db.exec(QStringLiteral("INSERT INTO ZEITBU (ZS_ID, ZS_MAID, ZS_ART, ZS_BUTIME, ZS_BUDATE) "
                           "VALUES (2, 1, 1, '2024-03-01 07:58:00', '2024-03-01')"));
    // The rows have to be committed before the upgrade, as they are meant to stand for data that
    // an older program left behind.
    db.commit();

    // Watch the version generator from a second connection while the upgrade runs.
    TestDb watcher;
    watcher.path = db.path;
    watcher.reopen();
    // Starts above every version in use, so the first callback replaces it. If no callback came at
    // all, it would stay at 1000 and the comparison with 20 would fail instead of passing
    // unnoticed.
    int lowest = 1000;
    RecordingProgress progress;
    progress.onPosition = [&](qint64) {
        // Ends the transaction of the previous read, so the watcher does not go on in it while the
        // upgrade moves from step to step.
        watcher.tr.commit();
        lowest = std::min(lowest, versionOf(watcher));
    };
    ASSERT_TRUE(db.conn.CheckVersion());  // a re-run base schema would fail on CREATE TABLE
    // The lowest value seen is the starting version, so at no progress call had the version
    // dropped back, as it would with a database being built again from version 1.
    EXPECT_EQ(lowest, 20);
    EXPECT_EQ(progress.captions.value(0), QStringLiteral("Datenbankaktualisierung"));

    // Ends the transaction the test itself may still hold, so that the reads below start after the
    // upgrade.
    db.tr.commit();
    EXPECT_EQ(versionOf(db), TData::kVersionDatabase);
    const auto mikal = db.rows(QStringLiteral("SELECT MIKAL_DATE, MIKAL_IST, MIKAL_GLEIT, MIKAL_RECNO FROM MIKAL ORDER BY MIKAL_DATE"));
    ASSERT_EQ(mikal.size(), 2);
    EXPECT_EQ(mikal[0][0].toDate(), QDate(2024, 3, 1));
    EXPECT_EQ(mikal[0][1].toInt(), 480);
    EXPECT_EQ(mikal[0][2].toInt(), 15);
    EXPECT_EQ(mikal[0][3].toInt(), 0);
    EXPECT_EQ(mikal[1][1].toInt(), 0);  // step 28 turned null durations into 0
    EXPECT_EQ(db.value(QStringLiteral("SELECT MA_NR FROM MITARBEITER WHERE MA_ID = 1")).toInt(), 17);
    EXPECT_EQ(db.value(QStringLiteral("SELECT MA_NAME FROM MITARBEITER WHERE MA_ID = 1")).toString(), QStringLiteral("Müller"));
    EXPECT_EQ(db.value(QStringLiteral("SELECT ZS_ART FROM ZEITBU WHERE ZS_ID = 2")).toInt(), 1);
    // The working table must be gone once the upgrade is through.
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'TEMP_MIKAL'")).toInt(), 0);
}

TEST(Upgrade, AStepThatFailsHalfwayIsRolledBackAndRunsAgainFromItsStart)
{
    TestDb db(24);
    // Replaces only the script of this connection. Step 25 now fails after its first statement has
    // run, which is the point where a half-done step could leave something behind.
    db.conn.SQLScriptCreate = scriptWithFailureInStep(25);
    EXPECT_THROW(db.conn.CheckVersion(), db::DbError);
    db.reopen();
    EXPECT_EQ(versionOf(db), 24);
    EXPECT_FALSE(columnExists(db, "ZEITBU", "ZS_KST"));  // the step's first statement went with it

    db.conn.SQLScriptCreate = creationScript();
    // The second run starts step 25 from its beginning. Had the column survived the first attempt,
    // adding it again would fail here.
    ASSERT_TRUE(db.conn.CheckVersion());
    db.tr.commit();
    EXPECT_EQ(versionOf(db), TData::kVersionDatabase);
    EXPECT_TRUE(columnExists(db, "ZEITBU", "ZS_KST"));
}

TEST(Upgrade, ADatabaseWithTablesButNoVersionFailsOnItsFirstStatementAndStaysAsItWas)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("old.gdb"));
    {
        // Connection and transaction live only in this block, so both are gone before the probe
        // opens the same file. The transaction is declared second and is destroyed first, while
        // its connection still exists.
        db::FbConnection conn;
        db::ConnectParams p;
        p.path = path;
        conn.create(p);
        db::FbTransaction tr(conn, db::Isolation::ReadCommitted);
        tr.start();
        // Runs the base statements through the bare runner and not through the version check, so
        // the tables come into being without a version being recorded.
        SqlScriptRunner(tr).run(scriptUpTo(1).join(QLatin1Char('\n')));
        tr.commit();
    }
    TestDb probe;
    probe.path = path;
    probe.reopen();
    // System tables are left out, so the count covers only what scripts have created and can be
    // compared before and after the failed attempt.
    const int tablesBefore = probe.value(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0")).toInt();
    // Without a version the check begins with the base part, and that meets tables that already
    // exist.
    EXPECT_THROW(probe.conn.CheckVersion(), db::DbError);
    probe.reopen();
    EXPECT_EQ(probe.value(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0")).toInt(), tablesBefore);
    EXPECT_EQ(probe.value(QStringLiteral("SELECT COUNT(*) FROM ART")).toInt(), 0);
    // Here -1 means that there is no version to read, which is not the same as version 0.
    // versionOf would end in an SQL error at this point.
    EXPECT_EQ(probe.conn.readVersion(), -1);  // no version generator left behind
}

TEST(Upgrade, ADatabaseAboveTheCurrentVersionIsUsedUnchanged)
{
    TestDb db;
    const int above = TData::kVersionDatabase + 1;
    // The number is put into the text because SET GENERATOR takes a literal and no parameter.
    db.exec(QStringLiteral("SET GENERATOR TallwerkVersion TO %1").arg(above));
    db.commit();
    RecordingProgress progress;
    EXPECT_TRUE(db.conn.CheckVersion());
    // No caption means that no progress was ever shown: the check returns true without starting an
    // upgrade, and the version stays at 44.
    EXPECT_TRUE(progress.captions.isEmpty());
    EXPECT_EQ(versionOf(db), above);
}

} // namespace

namespace {

TEST(Upgrade, AVersion36DatabaseGetsTheBookingIndexTheDeferrableSumsAndTheOneEmployeeCalendar)
{
    TestDb db(36);
    db.exec(QStringLiteral("INSERT INTO MITARBEITER (MA_ID, MA_NAME, MA_EINTDAT, MA_AUSGESCHIE) VALUES (1, 'Ort', '2020-01-01', 0)"));
    db.exec(QStringLiteral("INSERT INTO MITARBEITER (MA_ID, MA_NAME, MA_EINTDAT, MA_AUSGESCHIE) VALUES (2, 'Rau', '2020-01-01', 0)"));
    // Both employees get the same four days of 30 minutes. The second one is there to expose a
    // mix-up: sums that ignored the employee would come to 240 instead of 120. The date is bound
    // twice, the second time to derive the month, and needs the CAST because a bare parameter has
    // no type for EXTRACT.
    for (int employee : {1, 2})
        for (const char* date : {"2024-02-28", "2024-02-29", "2024-03-01", "2024-03-02"})
            db.exec(QStringLiteral("INSERT INTO MIKAL (MIKAL_DATE, MIKAL_MONAT, MIKAL_JAHR, MIKAL_STATUS, MIKAL_MAID, MIKAL_GLEIT) "
                                   "VALUES (?, EXTRACT(MONTH FROM CAST(? AS DATE)), 2024, 0, ?, 30)"),
                    {QString::fromLatin1(date), QString::fromLatin1(date), employee});
    db.commit();
    ASSERT_TRUE(db.conn.CheckVersion());
    db.tr.commit();
    EXPECT_EQ(versionOf(db), TData::kVersionDatabase);
    // The system table holds one row for each column of an index, so 2 means that the index exists
    // and covers two columns.
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM RDB$INDEX_SEGMENTS WHERE RDB$INDEX_NAME = 'I_ZEITBU_MAIDDATE'")).toInt(), 2);

    // Without the context variable the triggers keep the sums; with it they leave them.
    const auto cumulated = [&](int month) {
        return db.value(QStringLiteral("SELECT GLEITZEIT_KUMULIERT FROM TW_MONATSSUMME WHERE MITARBEITERID = 1 AND JAHR = 2024 "
                                       "AND MONAT = ?"), {month}).toInt();
    };
    // March carries February along: two days of 30 minutes in each month make 60 + 60 = 120.
    EXPECT_EQ(cumulated(3), 120);
    db.exec(QStringLiteral("UPDATE MIKAL SET MIKAL_GLEIT = 0 WHERE MIKAL_MAID = 1 AND MIKAL_DATE = '2024-02-28'"));
    EXPECT_EQ(cumulated(3), 90);
    // The variable belongs to the current transaction. There must be no commit before the
    // procedure call below, or the triggers would go back to keeping the sums and the test would
    // no longer show the difference.
    db.value(QStringLiteral("SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'MONATSSUMMEN_SPAETER', '1') FROM RDB$DATABASE"));
    db.exec(QStringLiteral("UPDATE MIKAL SET MIKAL_GLEIT = 0 WHERE MIKAL_MAID = 1 AND MIKAL_DATE = '2024-02-29'"));
    // The second February day is already 0 in MIKAL, but the stored sum still has the old 90,
    // because the triggers held back.
    EXPECT_EQ(cumulated(3), 90);
    // The call names employee 1 and February 2024, yet the March sum is what changes, from 90 to
    // 60. The procedure thus carries its result on into the later month.
    db.exec(QStringLiteral("EXECUTE PROCEDURE P_CALC_MONATSSUMME (1, 2, 2024)"));
    EXPECT_EQ(cumulated(3), 60);
    db.commit();

    // One employee's calendar from the middle of a month holds what the calendar of all holds.
    const QString columns = QStringLiteral("MIKAL_DATE, MIKAL_IST, MIKAL_GLEIT, GLEITZEIT_KUMULIERT");
    // The range starts on the second day of data, so the running balance has to include the day
    // before it. Both bounds are inclusive, and the shared column list keeps the two results
    // comparable field by field.
    EXPECT_EQ(db.rows(QStringLiteral("SELECT %1 FROM P_MITARBEITERKALENDER_MA('2024-02-29', '2024-03-01', 1) ORDER BY MIKAL_DATE")
                          .arg(columns)),
              db.rows(QStringLiteral("SELECT %1 FROM P_MITARBEITERKALENDER WHERE MIKAL_MAID = 1 AND MIKAL_DATE >= '2024-02-29' "
                                     "AND MIKAL_DATE <= '2024-03-01' ORDER BY MIKAL_DATE").arg(columns)));
}

TEST(Upgrade, AVersion37DatabaseStoresTheCreditedFlexitimeAndSumsEveryMonthAgainKeepingTheCorrections)
{
    TestDb db(37);
    db.exec(QStringLiteral("INSERT INTO MITARBEITER (MA_ID, MA_NAME, MA_EINTDAT, MA_AUSGESCHIE) VALUES (1, 'Ort', '2020-01-01', 0)"));
    // February: a vacation day and a day with three hours of absence, both without work;
    // March: a day with 30 minutes of flexitime. The calendar credited them, the sums did not.
    const auto day = [&](const char* date, int month, int target, int flexitime, int vacation, int absence) {
        // Inserts one day without any work. A positive absence also sets an absence kind, while 0
        // leaves both absence fields at 0. The vacation argument goes into MIKAL_UIST.
        db.exec(QStringLiteral("INSERT INTO MIKAL (MIKAL_DATE, MIKAL_MONAT, MIKAL_JAHR, MIKAL_STATUS, MIKAL_MAID, MIKAL_SOLL, "
                               "MIKAL_IST, MIKAL_GLEIT, MIKAL_UIST, MIKAL_ABW, MIKAL_ABWDAUER) VALUES (?, ?, 2024, 0, 1, ?, 0, ?, ?, ?, ?)"),
                {QString::fromLatin1(date), month, target, flexitime, vacation, absence > 0 ? 7 : 0, absence});
    };
    day("2024-02-28", 2, 480, -480, 1, 0);
    day("2024-02-29", 2, 480, -480, 0, 180);
    day("2024-03-01", 3, 480, 30, 0, 0);
    db.exec(QStringLiteral("UPDATE TW_MONATSSUMME SET GLEITZEIT_KORREKTUR = 60 WHERE MITARBEITERID = 1 AND MONAT = 2"));
    db.commit();
    const auto sums = [&](int month) {
        const QVariantList row = db.rows(QStringLiteral("SELECT GLEITZEIT, GLEITZEIT_KUMULIERT, GLEITZEIT_KORREKTUR FROM "
                                                        "TW_MONATSSUMME WHERE MITARBEITERID = 1 AND JAHR = 2024 AND MONAT = ?"),
                                         {month}).value(0);
        // Puts the three values into one text, so a single comparison shows them together. A month
        // without a row reads as "0 0 0".
        return QStringLiteral("%1 %2 %3").arg(row.value(0).toInt()).arg(row.value(1).toInt()).arg(row.value(2).toInt());
    };
    // The state before the upgrade: both days count with their full -480, and the correction of 60
    // is stored but not part of the cumulated value of its own month.
    ASSERT_EQ(sums(2), QStringLiteral("-960 -960 60"));

    ASSERT_TRUE(db.conn.CheckVersion());
    db.tr.commit();
    EXPECT_EQ(versionOf(db), TData::kVersionDatabase);
    // The credit is now stored beside the flexitime and added to it: -480 + 480 = 0 for the
    // vacation day and -480 + 180 = -300 for the absence. The March day has no credit and keeps
    // its 30.
    EXPECT_EQ(db.rows(QStringLiteral("SELECT MIKAL_GLEIT, MIKAL_URLGUT, MIKAL_ABWGUT FROM MIKAL ORDER BY MIKAL_DATE")),
              (QList<QVariantList>{{0, 480, 0}, {-300, 0, 180}, {30, 0, 0}}));
    EXPECT_EQ(sums(2), QStringLiteral("-300 -300 60"));
    // The correction of February counts from the next month on: -300 + 60 + 30 = -210. Without it
    // March would stand at -270.
    EXPECT_EQ(sums(3), QStringLiteral("30 -210 0"));
    // The calendar shows what it showed before the upgrade, and its balance meets the sums.
    EXPECT_EQ(db.rows(QStringLiteral("SELECT MIKAL_IST, MIKAL_GLEIT, GLEITZEIT_KUMULIERT FROM P_MITARBEITERKALENDER "
                                     "ORDER BY MIKAL_DATE")),
              (QList<QVariantList>{{480, 0, 0}, {180, -300, -300}, {0, 30, -210}}));
}

} // namespace

// ---------------------------------------------------------------------------------------
// Steps 11 to 15 turn MA_NR into a number; a personnel number that is no number does not
// vanish without a word.

namespace {

// One employee as stored at version 10, while the personnel number is still text. Null pointers
// stand for NULL, which the upgrade has to tell from blanks and from real text.
struct OldEmployee
{
    int id;
    const char* name;
    const char* number;         // MA_NR as text (step 10)
    const char* previousFirm;   // MA_LETZTFIRMA, nullptr = NULL
};

// Each row is one way the conversion can go, and the MA_ID values are used as keys by the tests.
// Two numbers convert, two rows have nothing to convert, and four lose their number. The note adds
// 12 characters after an existing employer but only 10 in an empty field, so the ten digits of
// Graf fill its 20 characters exactly.
const OldEmployee kOldEmployees[] = {
    {1, "Adler", "17", nullptr},
    {2, "Berg", "A-12", nullptr},
    {3, "Conrad", "  ", nullptr},
    {4, "Dorn", "X-99", "Bau"},                           // appended: 3 + 12 + 4 = 19
    {5, "Engel", "LANGE-NR01", "Mueller Maschinenbau"},  // 20 + 12 + 10: no room
    {6, "Fuchs", "1234567890", nullptr},                  // ten digits that fit INTEGER
    {7, "Graf", "9999999999", nullptr},                   // ten digits beyond INTEGER
    {8, "Haas", nullptr, nullptr},
};

void insertOldEmployees(TestDb& db)
{
    // Works only on a database whose MA_NR still takes text. The first name is the same for
    // everyone and turns up in the expected log lines. Null pointers are bound as empty variants,
    // so the column becomes NULL and not an empty text.
    for (const OldEmployee& e : kOldEmployees)
        db.exec(QStringLiteral("INSERT INTO MITARBEITER (MA_ID, MA_NAME, MA_VNAME, MA_EINTDAT, MA_AUSGESCHIE, MA_NR, "
                               "MA_LETZTFIRMA) VALUES (?, ?, 'Eva', '2020-01-01', 0, ?, ?)"),
                {e.id, QString::fromLatin1(e.name),
                 e.number ? QVariant(QString::fromLatin1(e.number)) : QVariant(),
                 e.previousFirm ? QVariant(QString::fromLatin1(e.previousFirm)) : QVariant()});
    db.commit();
}

// The creation script with one failing statement inserted after the first statement that
// ends at or after the first line containing `text`.
QStringList scriptWithFailureAfter(const QString& text)
{
    QStringList script = creationScript();
    for (qsizetype i = 0; i < script.size(); ++i) {
        // Only the first line with the text counts; later ones are never reached.
        if (!script[i].contains(text))
            continue;
        for (qsizetype j = i; j < script.size(); ++j) {
            if (script[j].trimmed().endsWith(QLatin1Char(';'))) {
                script.insert(j + 1, QStringLiteral("INSERT INTO NO_SUCH_TABLE VALUES (1);"));
                return script;
            }
        }
    }
    ADD_FAILURE() << "line not found: " << text.toStdString();
    return script;
}

TEST(Upgrade, PersonnelNumbersThatAreNoNumberAreKeptInLetzteFirmaAndListedInTheUpgradeLog)
{
    TestDb db(10);
    ASSERT_EQ(versionOf(db), 10);
    insertOldEmployees(db);
    // Has to exist before the upgrade runs, so that the messages are collected here.
    ScriptedMessages msgs;

    ASSERT_TRUE(db.conn.CheckVersion());
    db.tr.commit();
    EXPECT_EQ(versionOf(db), TData::kVersionDatabase);

    // Keeps both columns as variants, because a cleared number must be told from 0.
    QMap<int, QPair<QVariant, QVariant>> after;  // MA_ID -> (MA_NR, MA_LETZTFIRMA)
    for (const QVariantList& row : db.rows(QStringLiteral("SELECT MA_ID, MA_NR, MA_LETZTFIRMA FROM MITARBEITER")))
        after[row[0].toInt()] = {row[1], row[2]};
    // Has to come before the lookups: the index operator of a QMap adds a missing key with empty
    // values, and the checks for null would then pass for an employee who was lost.
    ASSERT_EQ(after.size(), 8);
    // Numbers convert and nothing is noted.
    EXPECT_EQ(after[1].first.toInt(), 17);
    EXPECT_TRUE(after[1].second.isNull());
    EXPECT_EQ(after[6].first.toInt(), 1234567890);
    EXPECT_TRUE(after[6].second.isNull());
    // Texts lose the number and keep it in "letzte Firma", never beyond its 20 characters.
    EXPECT_TRUE(after[2].first.isNull());
    EXPECT_EQ(after[2].second.toString(), QStringLiteral("PNr. alt: A-12"));
    EXPECT_TRUE(after[4].first.isNull());
    EXPECT_EQ(after[4].second.toString(), QStringLiteral("Bau; PNr. alt: X-99"));
    EXPECT_TRUE(after[7].first.isNull());
    EXPECT_EQ(after[7].second.toString(), QStringLiteral("PNr. alt: 9999999999"));
    // No room: the previous employer stays as it was; the log says so.
    EXPECT_TRUE(after[5].first.isNull());
    EXPECT_EQ(after[5].second.toString(), QStringLiteral("Mueller Maschinenbau"));
    // Blanks and no number at all: nothing to keep, nothing noted.
    EXPECT_TRUE(after[3].first.isNull());
    EXPECT_TRUE(after[3].second.isNull());
    EXPECT_TRUE(after[8].first.isNull());
    EXPECT_TRUE(after[8].second.isNull());
    // The longest entries reach 20 characters and none goes beyond, although the note for Engel
    // would have needed 20 + 12 + 10 = 42.
    EXPECT_EQ(db.value(QStringLiteral("SELECT MAX(CHAR_LENGTH(MA_LETZTFIRMA)) FROM MITARBEITER")).toInt(), 20);

    // The lines follow MA_ID and name only employees whose number was lost. Engel gets a different
    // ending, as the old number is kept nowhere but in this line.
    const QStringList expectedLog = {
        QStringLiteral("Die Personalnummer \"A-12\" von Berg, Eva (MA_ID 2) ist keine gültige Zahl und wird geleert; "
                       "sie steht jetzt im Feld \"letzte Firma\"."),
        QStringLiteral("Die Personalnummer \"X-99\" von Dorn, Eva (MA_ID 4) ist keine gültige Zahl und wird geleert; "
                       "sie steht jetzt im Feld \"letzte Firma\"."),
        QStringLiteral("Die Personalnummer \"LANGE-NR01\" von Engel, Eva (MA_ID 5) ist keine gültige Zahl und wird geleert; "
                       "im Feld \"letzte Firma\" ist kein Platz mehr, bitte notieren."),
        QStringLiteral("Die Personalnummer \"9999999999\" von Graf, Eva (MA_ID 7) ist keine gültige Zahl und wird geleert; "
                       "sie steht jetzt im Feld \"letzte Firma\"."),
    };
    EXPECT_EQ(db.conn.upgradeLog(), expectedLog) << db.conn.upgradeLog().join(QLatin1Char('\n')).toStdString();
    // All four lines arrive in one warning, not in one message each.
    ASSERT_EQ(msgs.entries().size(), 1) << msgs.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(msgs.entries()[0].kind, MsgKind::Warning);
    // Passing both values in one call fills the places in a single pass, so a percent sign in the
    // path or the log cannot be taken for a placeholder.
    EXPECT_EQ(msgs.entries()[0].text, QStringLiteral("Hinweise der Datenbankaktualisierung (%1):\n\n%2")
                                          .arg(db.path, expectedLog.join(QLatin1Char('\n'))));
}

TEST(Upgrade, ADatabaseWithOnlyNumericPersonnelNumbersUpgradesWithoutAWord)
{
    TestDb db(10);
    // Blanks around the digits do not make the number invalid: " 17 " has to become 17 without a
    // log line.
    db.exec(QStringLiteral("INSERT INTO MITARBEITER (MA_ID, MA_NAME, MA_EINTDAT, MA_AUSGESCHIE, MA_NR) "
                           "VALUES (1, 'Adler', '2020-01-01', 0, ' 17 ')"));
    db.commit();
    ScriptedMessages msgs;

    ASSERT_TRUE(db.conn.CheckVersion());
    db.tr.commit();

    EXPECT_EQ(db.value(QStringLiteral("SELECT MA_NR FROM MITARBEITER WHERE MA_ID = 1")).toInt(), 17);
    EXPECT_TRUE(db.conn.upgradeLog().isEmpty());
    EXPECT_TRUE(msgs.entries().isEmpty()) << msgs.texts().join(QLatin1Char('\n')).toStdString();
}

// Step 12 is committed: a later step that fails still shows what step 12 did, and the
// next start does not name the employees again, their numbers being gone already.
TEST(Upgrade, TheLogOfACommittedStepIsShownWhenALaterStepFails)
{
    TestDb db(10);
    insertOldEmployees(db);
    ScriptedMessages msgs;
    // The failure lies behind the first statement of step 13, so step 12 with its log is complete
    // and committed by then.
    db.conn.SQLScriptCreate = scriptWithFailureAfter(QStringLiteral("/*$U 13*/"));

    EXPECT_THROW(db.conn.CheckVersion(), db::DbError);

    db.reopen();
    EXPECT_EQ(versionOf(db), 12);
    // The log outlives both the exception and the reopening. Its four lines belong to Berg, Dorn,
    // Engel and Graf.
    EXPECT_EQ(db.conn.upgradeLog().size(), 4);
    ASSERT_EQ(msgs.entries().size(), 1);
    EXPECT_EQ(msgs.entries()[0].kind, MsgKind::Warning);
    EXPECT_TRUE(msgs.entries()[0].text.contains(QStringLiteral("\"A-12\" von Berg, Eva")));
    EXPECT_EQ(db.value(QStringLiteral("SELECT MA_LETZTFIRMA FROM MITARBEITER WHERE MA_ID = 2")).toString(),
              QStringLiteral("PNr. alt: A-12"));
}

// A failure inside step 12 after its log query rolls back the step: its lines are not
// shown, nothing is noted, and the next run names the employees again.
TEST(Upgrade, TheLogOfAStepThatFailsIsNotShownAndTheStepRunsAgain)
{
    TestDb db(10);
    insertOldEmployees(db);
    ScriptedMessages msgs;
    // The log query has already returned its lines when the next statement fails, so they exist at
    // that moment and have to be discarded together with the step.
    db.conn.SQLScriptCreate = scriptWithFailureAfter(QStringLiteral("/*$LOG*/"));

    EXPECT_THROW(db.conn.CheckVersion(), db::DbError);

    db.reopen();
    // Step 11 was committed by itself and stays; only step 12 is undone.
    EXPECT_EQ(versionOf(db), 11);
    EXPECT_TRUE(db.conn.upgradeLog().isEmpty());
    EXPECT_TRUE(msgs.entries().isEmpty()) << msgs.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(db.value(QStringLiteral("SELECT MA_LETZTFIRMA FROM MITARBEITER WHERE MA_ID = 2")).isNull());

    db.conn.SQLScriptCreate = creationScript();
    ASSERT_TRUE(db.conn.CheckVersion());
    db.tr.commit();
    EXPECT_EQ(versionOf(db), TData::kVersionDatabase);
    EXPECT_EQ(db.conn.upgradeLog().size(), 4);
    // Counts over both runs: the failed one added no message, the successful one added a single
    // warning.
    EXPECT_EQ(msgs.entries().size(), 1);
    EXPECT_EQ(db.value(QStringLiteral("SELECT MA_LETZTFIRMA FROM MITARBEITER WHERE MA_ID = 2")).toString(),
              QStringLiteral("PNr. alt: A-12"));
}

TEST(Upgrade, OnlyTheLogStatementOfAStepThatRunsIsQueried)
{
    // The log marker is found without regard to case and behind another comment. A step marker
    // does not count as a log marker, nor the other way round, as the 0 below shows.
    EXPECT_TRUE(TMeboIB_Connection::isLogStatement(QStringLiteral("/* x */\n/*$log*/\nSELECT 1 FROM RDB$DATABASE")));
    EXPECT_FALSE(TMeboIB_Connection::isLogStatement(QStringLiteral("/*$U 12*/\nUPDATE MITARBEITER SET TT2 = 1")));
    EXPECT_EQ(TMeboIB_Connection::stepNumberOf(QStringLiteral("/*$LOG*/ SELECT 1 FROM RDB$DATABASE")), 0);

    // A database past step 12 runs no log query of it.
    TestDb db(12);
    // MA_NR still accepts text at version 12. The log query of step 12 would name this employee if
    // it ran again, so an empty log shows that it was skipped.
    db.exec(QStringLiteral("INSERT INTO MITARBEITER (MA_ID, MA_NAME, MA_EINTDAT, MA_AUSGESCHIE, MA_NR) "
                           "VALUES (1, 'Adler', '2020-01-01', 0, 'A-1')"));
    db.commit();
    ScriptedMessages msgs;
    ASSERT_TRUE(db.conn.CheckVersion());
    EXPECT_TRUE(db.conn.upgradeLog().isEmpty());
    EXPECT_TRUE(msgs.entries().isEmpty());
}

TEST(Upgrade, TheAccountNumberIsWidenedForAnIbanAndKeepsItsValuesAndCollation)
{
    TestDb db(40);
    db.exec(QStringLiteral("INSERT INTO MITARBEITER (MA_ID, MA_NAME, MA_EINTDAT, MA_AUSGESCHIE, MA_NR, MA_KONTO) "
                           "VALUES (1, 'Adler', '2020-01-01', 0, 1, '123456789012345')"));
    db.commit();
    ASSERT_TRUE(db.conn.CheckVersion());
    db.tr.commit();
    EXPECT_EQ(db.value(QStringLiteral("SELECT MA_KONTO FROM MITARBEITER WHERE MA_ID = 1")).toString(),
              QStringLiteral("123456789012345"));
    const QString iban = QStringLiteral("DE89370400440532013000AB12345678CD");
    // Guards the test value: 34 characters is the longest an IBAN can be, and a shorter sample
    // would prove less about the width of the column.
    ASSERT_EQ(iban.size(), 34);
    // A column that is still too narrow would make this update fail rather than shorten the value.
    db.exec(QStringLiteral("UPDATE MITARBEITER SET MA_KONTO = ? WHERE MA_ID = 1"), {iban});
    EXPECT_EQ(db.value(QStringLiteral("SELECT MA_KONTO FROM MITARBEITER WHERE MA_ID = 1")).toString(), iban);
}

// The free text of an employee's cost centre becomes his cost centre where it names exactly
// one, by its short name (the number) or its description; anything else stays as it was.
TEST(Upgrade, AVersion40DatabaseChoosesTheCostCentreItsEmployeesTextNames)
{
    TestDb db(40);
    // "Doppel" is the short name of 33 and the description of 34, which makes a text with this
    // word ambiguous.
    const struct { int id; const char* shortName; const char* description; } costCentres[] = {
        {31, "4711", "Lager"}, {32, "0815", "Büro"}, {33, "Doppel", "Halle 1"}, {34, "X1", "Doppel"}};
    for (const auto& k : costCentres)
        db.exec(QStringLiteral("INSERT INTO KOSTENST (KST_ID, KST_BEZ, KST_BESCHR) VALUES (?, ?, ?)"),
                {k.id, QString::fromUtf8(k.shortName), QString::fromUtf8(k.description)});
    // Here chosen is KST_NR before the upgrade and expected the value after it, with an empty
    // variant for NULL. Case 6 shows that a valid choice beats the text, as 32 stays although
    // "4711" names 31. In case 8 there is no cost centre 999, so the text decides and "0815" gives
    // 32.
    const struct { int id; QVariant text; QVariant chosen; QVariant expected; const char* why; } cases[] = {
        {1, u"4711"_s, {}, 31, "its number"},
        {2, u" lAGER"_s, {}, 31, "its description, without regard to case and blanks"},
        {3, u"Büro"_s, {}, 32, "a description with an umlaut"},
        {4, u"Doppel"_s, {}, {}, "the number of one and the description of another"},
        {5, u"9999"_s, {}, {}, "no cost centre"},
        {6, u"4711"_s, 32, 32, "a cost centre chosen already"},
        {7, {}, {}, {}, "no text"},
        {8, u"0815"_s, 999, 32, "a cost centre that no longer exists"},
    };
    for (const auto& c : cases)
        db.exec(QStringLiteral("INSERT INTO MITARBEITER (MA_ID, MA_NAME, MA_EINTDAT, MA_AUSGESCHIE, KOSTENSTELLE, KST_NR) "
                               "VALUES (?, 'Ort', '2020-01-01', 0, ?, ?)"),
                {c.id, c.text, c.chosen});
    db.commit();
    ASSERT_TRUE(db.conn.CheckVersion());
    db.tr.commit();
    EXPECT_EQ(versionOf(db), TData::kVersionDatabase);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const QVariantList row =
            db.rows(QStringLiteral("SELECT KST_NR, KOSTENSTELLE FROM MITARBEITER WHERE MA_ID = ?"), {c.id}).value(0);
        // A missing row yields an empty list, and the test stops here before reading from it.
        ASSERT_EQ(row.size(), 2);
        // Null results become an invalid variant and the others a plain int, so the comparison
        // depends neither on the type the column is delivered in nor on a null that still carries
        // a type.
        EXPECT_EQ(row[0].isNull() ? QVariant() : QVariant(row[0].toInt()), c.expected);
        // Null is compared separately, because a null and an empty text look the same once turned
        // into strings.
        EXPECT_EQ(row[1].isNull(), c.text.isNull()) << "the text stays";
        EXPECT_EQ(row[1].toString(), c.text.toString()) << "the text stays";
    }
}

} // namespace

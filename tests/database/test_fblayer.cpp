// The layer over the Firebird client library: values of every kind through parameters
// and results, ISO 8859-1 at the boundary, and the errors it reports.

#include "database/dberror.h"
#include "database/fbconnection.h"
#include "database/fbstatement.h"
#include "database/fbtransaction.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTime>
#include <gtest/gtest.h>

using namespace db;

namespace {

// Runs the database layer against a real database file that SetUp creates afresh for each fixture
// test. SetUp commits table T and leaves tr active, so a test can write and query at once through
// execSql, selectRows, selectValue or its own FbStatement, all working on that one transaction.
// Refusals are checked by catching DbError and reading its message, code, parameter and statement.
// The FbOpen tests do without the fixture, since they are about opening files and telling local
// paths from remote ones.
class FbLayer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ConnectParams p;
        p.path = QDir(dir.path()).filePath(QStringLiteral("layer.gdb"));
        conn.create(p);
        tr.start();
        execSql(tr, QStringLiteral(
            "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, S VARCHAR(20) COLLATE DE_DE, C CHAR(5), "
            "SI SMALLINT, BI BIGINT, F FLOAT, D DOUBLE PRECISION, N NUMERIC(9,2), "
            "DT DATE, TM TIME, TS TIMESTAMP, B BLOB SUB_TYPE 0, BT BLOB SUB_TYPE 1)"));
        // Firebird lets statements use a new table only after the transaction that created it has
        // committed, so the tests get a second transaction.
        tr.commit();
        tr.start();
    }

    // Members are destroyed in reverse order: the transaction goes first, then the connection, and
    // the directory with the database file last. Reordering them would pull the file or the
    // connection away from under the others.
    QTemporaryDir dir;
    FbConnection conn;
    FbTransaction tr{conn, Isolation::ReadCommitted};
};

TEST_F(FbLayer, EveryValueKindSurvivesARoundTrip)
{
    // 02:30 on this day does not exist in Central European local time, where clocks jump from
    // 02:00 to 03:00. A conversion through local time would shift the value and fail the
    // comparison below.
    const QDateTime ts(QDate(2024, 3, 31), QTime(2, 30, 15, 250), Qt::UTC);  // a daylight-saving gap locally
    // The explicit length keeps the leading zero byte, which would otherwise end the string at
    // once. The blank after \xFF also ends the escape, as the b of "binary" is itself a hex digit.
    const QByteArray binary("\x00\x01\xFF binary", 10);
    // The values probe limits: 1 << 40 needs more than 32 bits, 1.5 is exact even in a FLOAT, and
    // 1234.56 must pass through the two decimals of NUMERIC(9,2).
    execSql(tr, QStringLiteral("INSERT INTO T (ID, S, C, SI, BI, F, D, N, DT, TM, TS, B, BT) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {1, QStringLiteral("Müller-Lüdenscheidt"), QStringLiteral("ab"), 7, qint64(1) << 40, 1.5, -2.25,
             1234.56, QDate(1899, 12, 30), QTime(23, 59, 59, 999), ts, binary, QStringLiteral("Größe ß")});
    tr.commit();

    FbStatement st(tr);
    st.prepare(QStringLiteral("SELECT S, C, SI, BI, F, D, N, DT, TM, TS, B, BT FROM T WHERE ID = ?"));
    st.bind(0, 1);
    st.execute();
    ASSERT_TRUE(st.next());
    EXPECT_EQ(st.value(0).toString(), QStringLiteral("Müller-Lüdenscheidt"));
    EXPECT_EQ(st.value(1).toString(), QStringLiteral("ab"));  // CHAR without its padding
    EXPECT_EQ(st.value(2).toInt(), 7);
    EXPECT_EQ(st.value(3).toLongLong(), qint64(1) << 40);
    EXPECT_DOUBLE_EQ(st.value(4).toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(st.value(5).toDouble(), -2.25);
    EXPECT_DOUBLE_EQ(st.value(6).toDouble(), 1234.56);
    EXPECT_EQ(st.value(7).toDate(), QDate(1899, 12, 30));
    EXPECT_EQ(st.value(8).toTime(), QTime(23, 59, 59, 999));
    EXPECT_EQ(st.value(9).toDateTime(), ts);
    EXPECT_EQ(st.value(10).toByteArray(), binary);
    EXPECT_EQ(st.value(11).toString(), QStringLiteral("Größe ß"));
    // Firebird reports the unquoted column as SI, so finding it as "si" shows that lookup by name
    // ignores case.
    EXPECT_EQ(st.value(QStringLiteral("si")).toInt(), 7);
    EXPECT_FALSE(st.next());
}

TEST_F(FbLayer, NullsGoInAndComeOutAsInvalidValues)
{
    // An invalid QVariant is bound as NULL. SI is left out of the insert and has no default, so it
    // is NULL as well.
    execSql(tr, QStringLiteral("INSERT INTO T (ID, S, DT) VALUES (?, ?, ?)"), {2, QVariant(), QVariant()});
    const auto rows = selectRows(tr, QStringLiteral("SELECT S, DT, SI FROM T WHERE ID = 2"));
    ASSERT_EQ(rows.size(), 1);
    for (const QVariant& v : rows[0])
        EXPECT_FALSE(v.isValid());
}

TEST_F(FbLayer, TextThatIso8859_1CannotHoldIsRefusedAndNothingIsStored)
{
    try {
        // The euro sign is missing from ISO 8859-1, though Windows-1252 and ISO 8859-15 have it.
        execSql(tr, QStringLiteral("INSERT INTO T (ID, S) VALUES (?, ?)"), {3, QStringLiteral("Preis 5 €")});
        FAIL() << "expected a DbError";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("ISO 8859-1"))) << e.message().toStdString();
    }
    // Here the text stands in the statement itself, so the check has to cover the SQL as well as
    // the parameters.
    EXPECT_THROW(execSql(tr, QStringLiteral("INSERT INTO T (ID, S) VALUES (4, 'Łódź')")), DbError);
    // The count runs in the same transaction and would see even an uncommitted row.
    EXPECT_EQ(selectValue(tr, QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 0);
}

TEST_F(FbLayer, ARefusedTextNamesItsParameterAndCharacter)
{
    struct Case { const char* text; const char* character; };
    const Case cases[] = {{"Preis 5 €", "€"}, {"Łódź", "Ł"}, {"äöü ok, ∑ nicht", "∑"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            execSql(tr, QStringLiteral("INSERT INTO T (ID, S) VALUES (?, ?)"), {7, QString::fromUtf8(c.text)});
            // Unlike FAIL, this does not leave the test, so the remaining cases still run.
            ADD_FAILURE() << "expected a DbError";
        } catch (const DbError& e) {
            // The message counts parameters from 1 and parameter() from 0: the text is the second
            // of two, hence "Parameter 2" and 1.
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Parameter 2: "))) << e.message().toStdString();
            EXPECT_EQ(e.parameter(), 1);
            // The character named is the first that does not fit: Ł rather than the later ź, and ∑
            // after the umlauts have passed.
            EXPECT_TRUE(e.message().contains(QStringLiteral("\"%1\"").arg(QString::fromUtf8(c.character))))
                << e.message().toStdString();
            EXPECT_EQ(e.code(), 0);
        }
    }
    EXPECT_EQ(selectValue(tr, QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 0);
}

TEST_F(FbLayer, ParametersCannotChangeWhatAStatementDoes)
{
    const QString hostile = QStringLiteral("x'); DELETE FROM T; --");
    execSql(tr, QStringLiteral("INSERT INTO T (ID, S) VALUES (5, 'keep')"));
    // S holds 20 characters, and the cut drops only the closing "--". The quote, the bracket and
    // the DELETE stay in the value.
    execSql(tr, QStringLiteral("INSERT INTO T (ID, S) VALUES (6, ?)"), {hostile.left(20)});
    EXPECT_EQ(selectValue(tr, QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 2);
    EXPECT_EQ(selectValue(tr, QStringLiteral("SELECT S FROM T WHERE ID = 6")).toString(), hostile.left(20));
}

TEST_F(FbLayer, ServerErrorsCarryCodeMessageAndStatement)
{
    execSql(tr, QStringLiteral("INSERT INTO T (ID) VALUES (9)"));
    try {
        execSql(tr, QStringLiteral("INSERT INTO T (ID) VALUES (9)"));
        FAIL() << "expected a DbError";
    } catch (const DbError& e) {
        EXPECT_EQ(e.code(), 335544665L);  // unique key violation
        EXPECT_TRUE(e.message().contains(QStringLiteral("PRIMARY"), Qt::CaseInsensitive)) << e.message().toStdString();
        EXPECT_EQ(e.statement(), QStringLiteral("INSERT INTO T (ID) VALUES (9)"));
    }
    try {
        FbStatement st(tr);
        // The unknown column is already refused by prepare, so the error has to carry the
        // statement text without any execute.
        st.prepare(QStringLiteral("SELECT NOPE FROM T"));
        FAIL() << "expected a DbError";
    } catch (const DbError& e) {
        EXPECT_EQ(e.statement(), QStringLiteral("SELECT NOPE FROM T"));
        EXPECT_NE(e.code(), 0);
    }
}

TEST_F(FbLayer, ExecuteProcedureDeliversItsOneRow)
{
    execSql(tr, QStringLiteral("CREATE PROCEDURE P (A INTEGER) RETURNS (B INTEGER) AS BEGIN B = A * 2; END"));
    tr.commit();
    FbStatement st(tr);
    // EXECUTE PROCEDURE returns its output directly rather than through a cursor. The layer still
    // presents it as a result of one row, so next() succeeds once and then reports the end.
    st.prepare(QStringLiteral("EXECUTE PROCEDURE P ?"));
    st.bind(0, 21);
    st.execute();
    ASSERT_TRUE(st.next());
    EXPECT_EQ(st.value(QStringLiteral("B")).toInt(), 42);
    EXPECT_FALSE(st.next());
}

TEST_F(FbLayer, RollbackDiscardsAndTransactionsCanBeRestarted)
{
    execSql(tr, QStringLiteral("INSERT INTO T (ID) VALUES (10)"));
    tr.rollback();
    EXPECT_FALSE(tr.isActive());
    tr.start();
    EXPECT_EQ(selectValue(tr, QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 0);
    {
        TransactionGuard guard(tr);
        execSql(tr, QStringLiteral("INSERT INTO T (ID) VALUES (11)"));
    }  // not committed: rolled back
    // The guard's rollback has ended the transaction, so it must be started again before the
    // count.
    tr.start();
    EXPECT_EQ(selectValue(tr, QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 0);
}

TEST(FbOpen, AMissingFileIsReportedAsSuchAndAForeignFileIsNot)
{
    QTemporaryDir dir;
    FbConnection conn;
    ConnectParams p;
    p.path = QDir(dir.path()).filePath(QStringLiteral("nowhere/none.gdb"));
    try {
        conn.open(p);
        FAIL() << "expected a DbError";
    } catch (const DbError& e) {
        EXPECT_EQ(e.code(), kIscIoError);
        EXPECT_TRUE(e.isMissingFile());
    }
    // A failed open leaves the connection closed, which lets the same object be used for the
    // second attempt.
    EXPECT_FALSE(conn.isOpen());

    p.path = QDir(dir.path()).filePath(QStringLiteral("foreign.gdb"));
    QFile f(p.path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(8192, 'x'));
    // Closing flushes QFile's buffer, so the client library finds all 8192 bytes on disk.
    f.close();
    try {
        conn.open(p);
        FAIL() << "expected a DbError";
    } catch (const DbError& e) {
        EXPECT_FALSE(e.isMissingFile()) << e.message().toStdString();
    }
    // The failed open must leave the foreign file byte for byte as it was, not turn it into a
    // database.
    QFile check(p.path);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), QByteArray(8192, 'x'));
}

TEST(FbOpen, RemotePathsAreRecognised)
{
    struct Case { const char* path; bool remote; };
    // A colon alone does not make a path remote: "/odd:name/z.gdb" starts with a slash and is
    // local. Nor does a slash before the colon make it local, since "server/3051:" is a host with
    // its port.
    const Case cases[] = {
        {"/var/db/ZeitDat.GDB", false}, {"Daten/ZeitDat.GDB", false}, {"localhost:/var/db/z.gdb", true},
        {"server/3051:/db/z.gdb", true}, {"10.0.0.5:/db/z.gdb", true}, {"/odd:name/z.gdb", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FbConnection::isRemotePath(QString::fromLatin1(c.path)), c.remote) << c.path;
}

} // namespace

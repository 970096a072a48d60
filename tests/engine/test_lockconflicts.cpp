// Two workstations on one database: when one changes rows that the other is writing at the
// same moment, Firebird answers the later writer with a lock or update conflict. A booking,
// the reset of a period's status codes, an employee's evaluation and a new calendar year
// are then written again after a short pause; a conflict that does not go away is reported
// once, with the sentence that tells the clerk what happened.

#include "database/fbstatement.h"
#include "database/lockretry.h"
#include "engine/abrechenlauf.h"
#include "engine/buchen.h"
#include "engine/zeitmodell.h"
#include "tests/support/testdata.h"

#include <QDateTime>
#include <ibase.h>
#include <gtest/gtest.h>
#include <chrono>
#include <thread>

using namespace testing_support;
using namespace Qt::Literals::StringLiterals;

namespace {

// Several statements further down write this id out as a plain 3, so both have to change together.
constexpr int kEmployee = 3;
const QDate kDay(2024, 3, 5);

// The other workstation: its own attachment to the same database and a transaction that
// holds the rows it changed until it commits, from another thread, a moment later.
class OtherWorkstation
{
public:
    // The other side reads committed data, so its updates do not depend on a snapshot taken before
    // the test's own commits. The transaction is built on a connection that is not open yet;
    // start() has to come after open().
    explicit OtherWorkstation(const QString& path) : m_tr(m_conn, db::Isolation::ReadCommitted)
    {
        db::ConnectParams p;
        p.path = path;
        m_conn.open(p);
        m_tr.start();
    }
    // The join comes first because the thread uses m_tr, and because destroying a std::thread that
    // is still joinable ends the whole process. The rollback then drops changes for which no
    // commit was requested.
    ~OtherWorkstation()
    {
        if (m_committer.joinable())
            m_committer.join();
        m_tr.rollback();
        m_conn.close();
    }
    // Waiting for a pending commit keeps m_tr in the hands of one thread at a time. After that
    // commit a new transaction is needed, hence ensureStarted() before the statement.
    void exec(const QString& sql, const QVariantList& params = {})
    {
        if (m_committer.joinable())
            m_committer.join();
        m_tr.ensureStarted();
        db::execSql(m_tr, sql, params);
    }
    // Returns at once, so the caller's own write runs while the row is still held. An earlier
    // thread is joined first, since assigning to a joinable std::thread ends the process.
    void commitAfter(std::chrono::milliseconds delay)
    {
        if (m_committer.joinable())
            m_committer.join();
        m_committer = std::thread([this, delay] {
            std::this_thread::sleep_for(delay);
            m_tr.commit();
        });
    }

private:
    // Declared before m_tr, which is constructed with a reference to it and has to be destroyed
    // before it.
    db::FbConnection m_conn;
    db::FbTransaction m_tr;
    std::thread m_committer;
};

class LockConflicts : public ::testing::Test
{
protected:
    // The employee refers to the week model by its name, so the two "Normal" texts have to match.
    void SetUp() override
    {
        t.exec(u"INSERT INTO FEIERTAG (FID, ART, JAHR, BEZ, SORTDATE, DATUM, AKTIV, URLAUB, KURZARB, UNBEZ) "
               "VALUES (4000, 1, 2024, 'Neujahr', ?, '01.01.2024', 1, 0, 0, 0)"_s,
               {QDate(2024, 1, 1)});
        t.insert(u"WOCHENMOD"_s, {u"WMOD_ID"_s, 4001, u"WMOD_NAME"_s, u"Normal"_s, u"WMOD_BEG"_s, QDate(2020, 1, 1),
                                  u"WMOD_TGSOLL"_s, 8});
        t.insert(u"MITARBEITER"_s, {u"MA_ID"_s, kEmployee, u"MA_NAME"_s, u"Weber"_s, u"MA_EINTDAT"_s,
                                    QDate(2020, 1, 1), u"MA_AUSGESCHIE"_s, 0, u"MA_WMOD"_s, u"Normal"_s});
    }
    TData& data() { return *t.data; }
    // A query without a row also reads as 0, the same as a stored 0.
    int value(const QString& sql, const QVariantList& params = {}) { return t.rows(sql, params).value(0).value(0).toInt(); }
    int book(int kind, QTime at)
    {
        return InsertBooking(data(), kind, kEmployee, 0, QString(), tv::fromDateAndTime(kDay, at), QString(), QString());
    }

    TestData t;
};

// The booking also writes MA_LASTBUID and MA_STATUS into the MITARBEITER row that the other side
// holds with its MA_FEHLER change. That shared row is what makes the two collide.
TEST_F(LockConflicts, ABookingIsStoredOnceAfterAnotherWorkstationChangedTheEmployee)
{
    OtherWorkstation other(t.databasePath);
    other.exec(u"UPDATE MITARBEITER SET MA_FEHLER = 1 WHERE MA_ID = ?"_s, {kEmployee});
    other.commitAfter(std::chrono::milliseconds(300));

    const int id = book(1, QTime(8, 0));

    ASSERT_NE(id, 0) << t.msgs.texts().join(u'\n').toStdString();
    EXPECT_TRUE(t.msgs.entries().isEmpty()) << t.msgs.texts().join(u'\n').toStdString();
    // Exactly one row shows that an attempt that failed left no booking behind and that the
    // repetition added no second one.
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM ZEITBU WHERE ZS_MAID = ?"_s, {kEmployee}), 1);
    EXPECT_EQ(value(u"SELECT MA_LASTBUID FROM MITARBEITER WHERE MA_ID = ?"_s, {kEmployee}), id);
    EXPECT_EQ(value(u"SELECT MA_STATUS FROM MITARBEITER WHERE MA_ID = ?"_s, {kEmployee}), 1);
    EXPECT_EQ(value(u"SELECT MA_FEHLER FROM MITARBEITER WHERE MA_ID = ?"_s, {kEmployee}), 1)
        << "the other workstation's change was lost";
}

TEST_F(LockConflicts, AnEvaluationIsWrittenWholeAfterAnotherWorkstationChangedItsDay)
{
    book(1, QTime(8, 0));
    book(2, QTime(16, 30));
    TZeitmodell model(data().Sql);
    TAbrechenlauf run(data(), model);
    // The day's row has to exist before the other workstation updates it. Otherwise that UPDATE
    // would match nothing, hold no row, and the evaluation would run without a conflict.
    data().CreateYearCalendar(kEmployee, kDay.year());

    OtherWorkstation other(t.databasePath);
    other.exec(u"UPDATE MIKAL SET MIKAL_BEMERK = 'Arzt' WHERE MIKAL_MAID = ? AND MIKAL_DATE = ?"_s, {kEmployee, kDay});
    other.commitAfter(std::chrono::milliseconds(300));

    EXPECT_TRUE(run.RunBatch(kEmployee, kDay, kDay)) << t.msgs.texts().join(u'\n').toStdString();
    EXPECT_FALSE(run.DatabaseFailed());
    EXPECT_TRUE(t.msgs.entries().isEmpty()) << t.msgs.texts().join(u'\n').toStdString();
    // 08:00 to 16:30 is 8.5 hours, so 8.5 * 60 = 510 minutes with no break taken off.
    EXPECT_EQ(value(u"SELECT MIKAL_IST FROM MIKAL WHERE MIKAL_MAID = ? AND MIKAL_DATE = ?"_s, {kEmployee, kDay}), 510);
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM ZBKOMP WHERE MAID = ? AND DATUM = ?"_s, {kEmployee, kDay}), 1);
    // The remark sits in the same MIKAL row as the evaluated minutes, so writing back an older
    // copy of the row would lose it.
    EXPECT_EQ(t.rows(u"SELECT MIKAL_BEMERK FROM MIKAL WHERE MIKAL_MAID = ? AND MIKAL_DATE = ?"_s, {kEmployee, kDay})
                  .value(0).value(0).toString(),
              u"Arzt"_s);
}

// The other side holds an uncommitted 1 January while this side creates the same year for the same
// employee. The single row expected afterwards means the call adds nothing beside the row of the
// other workstation and reports nothing.
TEST_F(LockConflicts, AYearCreatedAtTheSameMomentByAnotherWorkstationServesBoth)
{
    OtherWorkstation other(t.databasePath);
    other.exec(u"INSERT INTO MIKAL (MIKAL_DATE, MIKAL_MONAT, MIKAL_JAHR, MIKAL_STATUS, MIKAL_MAID) VALUES (?, 1, 2024, 0, ?)"_s,
               {QDate(2024, 1, 1), kEmployee});
    other.commitAfter(std::chrono::milliseconds(300));

    data().CreateYearCalendar(kEmployee, 2024);

    EXPECT_TRUE(t.msgs.entries().isEmpty()) << t.msgs.texts().join(u'\n').toStdString();
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM MIKAL WHERE MIKAL_MAID = ? AND MIKAL_JAHR = 2024"_s, {kEmployee}), 1);
}

// The id is part of the text instead of a parameter, because the last conflict test also searches
// the reported message for exactly this statement.
const QString kChangeTheEmployee = u"UPDATE MITARBEITER SET MA_STATUS = 1 WHERE MA_ID = 3"_s;

TEST_F(LockConflicts, AConflictThatGoesAwayIsNeitherShownNorCounted)
{
    TSqlAccess& sql = data().Sql;
    const int errorsBefore = sql.ErrorCount();
    OtherWorkstation other(t.databasePath);
    other.exec(u"UPDATE MITARBEITER SET MA_FEHLER = 1 WHERE MA_ID = 3"_s);
    other.commitAfter(std::chrono::milliseconds(300));
    int runs = 0;
    const bool ok = RetryOnLockConflict(sql, [&] {
        ++runs;
        const bool done = sql.IBExec(kChangeTheEmployee);
        // The result is stored before the commit, so the retry decides on the outcome of the
        // statement and not on that of the commit.
        data().CommitWork(true);
        return done;
    });
    EXPECT_TRUE(ok);
    // Run 1 meets the uncommitted change and fails; run 2 comes after the commit and succeeds.
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(sql.ErrorCount(), errorsBefore);
    EXPECT_TRUE(t.msgs.entries().isEmpty()) << t.msgs.texts().join(u'\n').toStdString();
}

// Each attempt first waits for the previous commit of the other side, then lets it change the row
// again. So every attempt meets a fresh conflict, and the loop can end only by using up
// kLockAttempts.
TEST_F(LockConflicts, AConflictThatStaysIsReportedOnceAfterTheLastAttempt)
{
    TSqlAccess& sql = data().Sql;
    const int errorsBefore = sql.ErrorCount();
    OtherWorkstation other(t.databasePath);
    int runs = 0;
    const bool ok = RetryOnLockConflict(sql, [&] {
        // The other workstation has changed the row just before, every time.
        other.exec(u"UPDATE MITARBEITER SET MA_FEHLER = 1 WHERE MA_ID = 3"_s);
        other.commitAfter(std::chrono::milliseconds(50));
        ++runs;
        return sql.IBExec(kChangeTheEmployee);
    });
    // The attempts neither commit nor roll back themselves, so the work is ended here.
    data().RollbackWork();
    EXPECT_FALSE(ok);
    EXPECT_EQ(runs, kLockAttempts);
    EXPECT_EQ(sql.ErrorCount(), errorsBefore + 1);
    // An ASSERT, because the lines below read entry 0 and must not run on an empty list.
    ASSERT_EQ(t.msgs.entries().size(), 1);
    EXPECT_TRUE(t.msgs.entries()[0].text.contains(u"Ein anderer Arbeitsplatz bearbeitet gerade dieselben Daten"_s))
        << t.msgs.entries()[0].text.toStdString();
    EXPECT_TRUE(t.msgs.entries()[0].text.contains(kChangeTheEmployee));
}

} // namespace

// What counts as a failure that only another workstation caused, so that running the same
// transaction again can succeed.
TEST(LockConflictKinds, OnlyFailuresOfAConcurrentTransactionAreRetried)
{
    struct Case { long code; const char* message; bool retried; };
    // The two isc_random rows share one code and differ only in the message, so the text has to
    // decide there. A duplicate key is not retried, and code 0 with an empty message is no
    // conflict either.
    const Case cases[] = {
        {isc_lock_conflict, "lock conflict on no wait transaction", true},
        {isc_update_conflict, "update conflicts with concurrent update", true},
        {isc_deadlock, "deadlock", true},
        // A row this transaction deletes was deleted by one it waited for.
        {isc_random, "cannot update erased record", true},
        {isc_random, "some other engine message", false},
        {isc_unique_key_violation, "violation of PRIMARY or UNIQUE KEY constraint", false},
        {0, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(IsLockConflict(c.code, QString::fromLatin1(c.message)), c.retried);
    }
}

#pragma once

#include "database/fbconnection.h"

#include <QStringList>
#include <memory>

class IProgress;
class SqlScriptRunner;
namespace db { class FbTransaction; }

// The program's connection: a Firebird connection that knows its schema version and
// brings the database up to it by running the creation script from the recorded step on.
class TMeboIB_Connection : public db::FbConnection
{
public:
    TMeboIB_Connection();
    ~TMeboIB_Connection();

    int DatabaseNumber = 0;
    QString VersionGeneratorName;
    QStringList SQLScriptCreate;
    int VersionDatabase = 0;

    // The transaction the upgrade runs in (the data module's TrDef). Not owned.
    void setDefaultTransaction(db::FbTransaction* transaction) { m_trDef = transaction; }
    db::FbTransaction* defaultTransaction() const { return m_trDef; }

    // Reads the schema version, creating the version generator when it is missing, and
    // runs the upgrade when the version is below VersionDatabase. Returns true when done.
    // A database error of the script leaves as db::DbError carrying the failing
    // statement; the steps committed before it stay, the failed step is rolled back.
    // When the upgrade log holds lines of committed steps, they are shown as one warning
    // (also before such an error leaves).
    bool CheckVersion();
    void SetVersion(int number);
    // Per-statement callback of the upgrade: records finished steps and answers whether
    // the statement is skipped. A statement of a step that runs and whose text holds the
    // marker "/*$LOG*/" (any case) is a query the connection runs itself: the first column
    // of each of its rows becomes a line of the upgrade log; the runner skips it.
    bool ScriptStatement(SqlScriptRunner& runner, const QString& statementText);

    // The log of the last upgrade: the lines of the steps that were committed.
    const QStringList& upgradeLog() const { return m_upgradeLog; }
    static bool isLogStatement(const QString& statementText);

    int currentVersion() const { return m_currentVersion; }
    // Reads the version generator without creating it; -1 when it does not exist.
    int readVersion();

    // The step number of a statement: the number after "/*$U" (any case), 0 without a
    // marker or when the number is not numeric.
    static int stepNumberOf(const QString& statementText);

private:
    bool versionGeneratorExists();
    void reportUpgradeLog();

    db::FbTransaction* m_trDef = nullptr;
    int m_currentVersion = 0;
    bool m_skip = false;
    QStringList m_upgradeLog;  // lines of committed steps
    QStringList m_stepLog;     // lines of the step that runs, not yet committed
    std::unique_ptr<IProgress> m_progress;
};

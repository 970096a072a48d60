#pragma once

#include "database/tquery.h"

#include <QHash>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace db { class FbConnection; class FbStatement; class FbTransaction; }
struct ParamStatement;

// The shared SQL operations: statements built from a table and value lists (see sqltext.h),
// run on the shared transaction, each error reported in one way. No operation lets an
// exception reach its caller: on error the user sees "Fehler bei SQL Befehl " with the
// operation and the statement (and below it the reason when the statement layer itself
// refused it, such as a character outside ISO 8859-1), the statement goes to the clipboard,
// the shared transaction is rolled back (not for the reading forms and the counts), and the
// neutral result comes back (0, false, empty).
//
// With the own-transaction flag, the running shared transaction is committed first, the
// statement runs in a new one, which is committed too.
class TSqlAccess
{
public:
    explicit TSqlAccess(db::FbTransaction& shared);
    ~TSqlAccess();

    // Frees the prepared statements (before a disconnect and before changes of the schema).
    void ClearStatementCache();

    int IB_Read(const QString& table, const QString& column, const QVariantList& where);
    QString Reads(const QString& table, const QString& column, const QVariantList& where);
    int Ibcount(const QString& table, const QVariantList& where);
    int Ibcount(const QString& table, const QString& conditionText);
    bool IBExists(const QString& table, const QVariantList& where);
    int IBMax(const QString& table, const QString& column);  // 0 on error, silently
    bool IBExec(const QString& statement, bool ownTransaction = false);
    // A statement with "?" parameters, prepared once, in the shared transaction. False after
    // a reported error (the transaction is rolled back).
    bool IBExec(const QString& statement, const QVariantList& params);
    void IBInsert(const QString& table, const QVariantList& columnValues, bool ownTransaction = false);
    void IBUpdate(const QString& table, const QVariantList& columnValues, const QVariantList& where,
                  bool ownTransaction = false);
    void IBDelete(const QString& table, const QVariantList& where, bool ownTransaction = false);
    // Runs a select on the shared query; returns the number of rows (0: the query is closed).
    int IBSelect(const QString& statement);
    // The same with "?" parameters, for values that come from outside.
    int IBSelect(const QString& statement, const QVariantList& params);
    void IBCloseSelect() { m_query.Close(); }
    // The shared query of IBSelect; valid until the next IBSelect or IBCloseSelect.
    TQuery& Query() { return m_query; }

    // Whether the last operation ran without error.
    bool LastOk() const { return m_lastOk; }
    // How many errors were reported since this object was made: a caller that runs many
    // operations compares the count before and after to learn whether any failed.
    int ErrorCount() const { return m_errorCount; }
    // Reports a failed statement that ran outside these operations in the same way: the
    // box, the statement on the clipboard, the error count. The caller rolls back.
    void ReportError(const QString& operation, const QString& statement, const QString& reason);
    // The text of the last statement, as run.
    const QString& LastStatement() const { return m_lastStatement; }

private:
    enum class OnError { RollBack, KeepTransaction };

    QVariant readFirst(const QStringList& lines, const QString& operation);
    bool execute(const QStringList& lines, const QString& operation, bool ownTransaction);
    // Runs the statement in its parameter form, prepared once per shape; on error the
    // literal lines are what the user sees. parameterColumns names the columns of the
    // leading parameters, for the report of a refused value.
    bool executePrepared(const ParamStatement& statement, const QStringList& lines, const QString& operation,
                         bool ownTransaction, const QStringList& parameterColumns = {});
    db::FbStatement& prepared(const QString& text);
    // The uniform error report; a non-empty reason is shown as a line below the statement.
    void report(const QString& operation, OnError onError, const std::exception& error,
                const QStringList& parameterColumns = {});
    void report(const QString& operation, OnError onError, const QString& reason = QString(), long code = 0,
                const QString& engineMessage = QString());

    db::FbTransaction& m_shared;
    TQuery m_query;
    QString m_lastStatement;
    bool m_lastOk = true;
    int m_errorCount = 0;
    QHash<QString, std::shared_ptr<db::FbStatement>> m_prepared;
};

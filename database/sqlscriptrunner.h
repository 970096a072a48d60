#pragma once

#include <QList>
#include <QString>
#include <functional>

namespace db { class FbTransaction; }

// Runs a script of SQL statements. A statement ends at the current terminator (";" at
// first); "SET TERM <new> <old>" changes it and is not sent to the server. Terminators in
// comments ("/* */", "--") and in quoted strings do not end a statement. Comments before a
// statement belong to it, so markers written there reach the statement callback; comments
// before a SET TERM directive carry over to the statement after it.
class SqlScriptRunner
{
public:
    struct Statement
    {
        QString text;           // trimmed, comments included
        qsizetype endPosition;  // character position in the script just after its terminator
    };

    // Splits a script into its statements (directives removed). Pure; no database.
    static QList<Statement> split(const QString& script);

    // Called before each statement runs; returning true skips the statement.
    using StatementCallback = std::function<bool(SqlScriptRunner& runner, const QString& text)>;

    explicit SqlScriptRunner(db::FbTransaction& transaction);
    void setStatementCallback(StatementCallback callback) { m_callback = std::move(callback); }

    // Runs every statement in the runner's transaction; the first failure leaves as
    // db::DbError carrying the statement. Commits nothing itself.
    void run(const QString& script);

    // Character position in the script of the statement being handled.
    qsizetype position() const { return m_position; }

private:
    db::FbTransaction& m_transaction;
    StatementCallback m_callback;
    qsizetype m_position = 0;
};

/*
 * Runs reads, writes and selects on one shared transaction and turns the exceptions they raise
 * into a report and a neutral result. Statements travel either as literal text (readFirst,
 * execute) or in parameter form through a cache of prepared statements (executePrepared). Failures
 * on both paths meet in report, which takes the statement from m_lastStatement, so that member
 * must be set before report is called. Rows of IBSelect stay in the shared query for the caller to
 * walk through.
 */
#include "database/sqlaccess.h"

#include "database/dberror.h"
#include "database/fbstatement.h"
#include "database/fbtransaction.h"
#include "database/lockretry.h"
#include "database/messages.h"
#include "database/sqltext.h"

#include <QRegularExpression>

namespace {

QString statementText(const QStringList& lines)
{
    return lines.join(QLatin1Char('\n'));
}

// The cache is emptied as a whole rather than entry by entry: with 64 texts held, the next new one
// clears them all and starts again at one.
constexpr qsizetype kMaxPreparedStatements = 64;

// What the error report shows below the statement: the refusals of the statement layer
// itself (code 0, in German, e.g. a character ISO 8859-1 cannot hold and the parameter that
// carried it), with the column of that parameter when known. The server's own messages are
// not shown.
// The engine's own text and code of a failure, for the details of the report.
long engineCode(const std::exception& error)
{
    // Code 0 stands both for a refusal by the statement layer and for an exception that is no
    // DbError.
    const auto* dbError = dynamic_cast<const db::DbError*>(&error);
    return dbError ? dbError->code() : 0;
}

// Complements shownReason: this one speaks for nonzero codes, that one for code 0, so a message
// never appears twice in one report.
QString engineText(const std::exception& error)
{
    const auto* dbError = dynamic_cast<const db::DbError*>(&error);
    return dbError && dbError->code() != 0 ? dbError->message() : QString();
}

QString shownReason(const std::exception& error, const QStringList& parameterColumns = {})
{
    const auto* dbError = dynamic_cast<const db::DbError*>(&error);
    if (!dbError || dbError->code() != 0)
        return {};
    const int parameter = dbError->parameter();
    // The index counts from 0. In an update of two columns, parameter 2 already belongs to the
    // where list, so the message goes out without a column name.
    if (parameter >= 0 && parameter < parameterColumns.size())
        return QStringLiteral("Spalte %1, ").arg(parameterColumns[parameter]) + dbError->message();
    return dbError->message();
}

// The columns of the leading parameters of a statement built from a column-value list: one
// parameter per pair, in order.
QStringList columnsOf(const QVariantList& columnValues)
{
    QStringList columns;
    // Steps over name and value together; a name at the end without a value is left out.
    for (qsizetype i = 0; i + 1 < columnValues.size(); i += 2)
        columns << columnValues[i].toString().trimmed();
    return columns;
}

} // namespace

TSqlAccess::TSqlAccess(db::FbTransaction& shared) : m_shared(shared) {}

TSqlAccess::~TSqlAccess() = default;

void TSqlAccess::ClearStatementCache()
{
    m_prepared.clear();
}

db::FbStatement& TSqlAccess::prepared(const QString& text)
{
    auto it = m_prepared.find(text);
    if (it != m_prepared.end())
        return **it;
    if (m_prepared.size() >= kMaxPreparedStatements)
        m_prepared.clear();
    auto statement = std::make_shared<db::FbStatement>(m_shared);
    // Prepared before it is inserted, so a text that fails to prepare leaves no entry behind. The
    // returned reference holds only until the cache is next cleared.
    statement->prepare(text);
    return *m_prepared.insert(text, statement).value();
}

bool TSqlAccess::executePrepared(const ParamStatement& statement, const QStringList& lines, const QString& operation,
                                 bool ownTransaction, const QStringList& parameterColumns)
{
    // Without a usable parameter form the literal lines are run instead, with the same transaction
    // handling.
    if (!statement.ok)
        return execute(lines, operation, ownTransaction);
    m_lastOk = true;
    try {
        // Earlier work is committed first, so a failure of this statement rolls back this
        // statement alone. Both commits stand inside the try, so a failing commit is reported too.
        if (ownTransaction)
            m_shared.commit();
        m_shared.ensureStarted();
        db::FbStatement& st = prepared(statement.text);
        st.bindAll(statement.params);
        st.execute();
        if (ownTransaction)
            m_shared.commit();
        m_lastStatement = statementText(lines);
        return true;
    } catch (const std::exception& e) {
        // Records the literal lines, not the text with "?", so the user sees the values.
        m_lastStatement = statementText(lines);
        report(operation, OnError::RollBack, e, parameterColumns);
        return false;
    }
}


void TSqlAccess::ReportError(const QString& operation, const QString& statement, const QString& reason)
{
    m_lastStatement = statement;
    report(operation, OnError::KeepTransaction, reason);
}

void TSqlAccess::report(const QString& operation, OnError onError, const std::exception& error,
                        const QStringList& parameterColumns)
{
    report(operation, onError, shownReason(error, parameterColumns), engineCode(error), engineText(error));
}

// The uniform report: the operation and its statement, with the reason where this layer
// knows one. A failure of the engine adds its own text as details, and where its code has
// a German sentence (a lock conflict, a lost connection) that sentence leads.
void TSqlAccess::report(const QString& operation, OnError onError, const QString& reason, long code,
                        const QString& engineMessage)
{
    // Cleared before the retry check, so LastOk is false even when the failure is kept for a
    // retry.
    m_lastOk = false;
    // A failure kept for a retry shows no box and does not raise ErrorCount. The rollback here
    // happens even for callers that asked for KeepTransaction, since the whole transaction is to
    // be run again.
    if (lockretry::Keep(code, operation, m_lastStatement, engineMessage)) {
        m_shared.rollback();  // the caller runs its whole transaction again
        return;
    }
    ++m_errorCount;
    QString text = QStringLiteral("Fehler bei SQL Befehl ") + operation + QLatin1Char('\n') + m_lastStatement;
    if (!reason.isEmpty())
        text += QLatin1Char('\n') + reason;
    const QString sentence = db::ErrorSentence(code);
    // A known sentence leads and pushes the full report into the details; otherwise the report
    // itself leads, with the engine's text as details if there is any.
    if (!sentence.isEmpty())
        messages().errorDetails(sentence, text + QLatin1Char('\n') + engineMessage);
    else if (!engineMessage.isEmpty())
        messages().errorDetails(text, engineMessage);
    else
        messages().error(text);
    messages().setClipboard(QString());
    messages().setClipboard(m_lastStatement);
    if (onError == OnError::RollBack)
        m_shared.rollback();
}

QVariant TSqlAccess::readFirst(const QStringList& lines, const QString& operation)
{
    m_lastStatement = statementText(lines);
    m_lastOk = true;
    try {
        m_shared.ensureStarted();
        return db::selectValue(m_shared, m_lastStatement);
    } catch (const std::exception& e) {
        // A failed read keeps the transaction, so writes still pending in it are not lost with it.
        // The empty QVariant returned here becomes 0 or an empty string in the callers.
        report(operation, OnError::KeepTransaction, e);
        return {};
    }
}

bool TSqlAccess::execute(const QStringList& lines, const QString& operation, bool ownTransaction)
{
    m_lastStatement = statementText(lines);
    m_lastOk = true;
    try {
        if (ownTransaction)
            m_shared.commit();
        m_shared.ensureStarted();
        db::execSql(m_shared, m_lastStatement);
        if (ownTransaction)
            m_shared.commit();
        return true;
    } catch (const std::exception& e) {
        report(operation, OnError::RollBack, e);
        return false;
    }
}

int TSqlAccess::IB_Read(const QString& table, const QString& column, const QVariantList& where)
{
    // A result of 0 may be a stored zero or an error; LastOk tells them apart.
    return readFirst(SelectLines(table, column, where), QStringLiteral("IB_Read")).toInt();
}

QString TSqlAccess::Reads(const QString& table, const QString& column, const QVariantList& where)
{
    return readFirst(SelectLines(table, column, where), QStringLiteral("Reads")).toString();
}

int TSqlAccess::Ibcount(const QString& table, const QVariantList& where)
{
    return readFirst(CountLines(table, where), QStringLiteral("Ibcount")).toInt();
}

int TSqlAccess::Ibcount(const QString& table, const QString& conditionText)
{
    return readFirst(CountLines(table, conditionText), QStringLiteral("Ibcount")).toInt();
}

bool TSqlAccess::IBExists(const QString& table, const QVariantList& where)
{
    // False also after a failed count, so a caller that inserts when nothing is found should look
    // at LastOk first.
    return Ibcount(table, where) > 0;
}

int TSqlAccess::IBMax(const QString& table, const QString& column)
{
    // Does not use readFirst, because that would report the error; LastOk and ErrorCount stay as
    // they were.
    m_lastStatement = statementText(MaxLines(table, column));
    try {
        m_shared.ensureStarted();
        return db::selectValue(m_shared, m_lastStatement).toInt();
    } catch (const std::exception&) {
        return 0;
    }
}

bool TSqlAccess::IBExec(const QString& statement, bool ownTransaction)
{
    // A change of the schema must not meet statements prepared on the old one.
    static const QRegularExpression ddl(QStringLiteral("^\\s*(CREATE|ALTER|DROP|RECREATE)\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
    // Only the first word decides, in any case: "  alter table" clears the cache, "UPDATE" does
    // not.
    if (ddl.match(statement).hasMatch())
        ClearStatementCache();
    return execute({statement}, QStringLiteral("IBExec"), ownTransaction);
}

bool TSqlAccess::IBExec(const QString& statement, const QVariantList& params)
{
    return executePrepared(ParamStatement{statement, params, true}, {statement}, QStringLiteral("IBExec"), false);
}

void TSqlAccess::IBInsert(const QString& table, const QVariantList& columnValues, bool ownTransaction)
{
    // The values are rendered twice: as parameters to run, and as literal lines for the report and
    // the fallback.
    executePrepared(InsertStatement(table, columnValues), InsertLines(table, columnValues), QStringLiteral("Insert"),
                    ownTransaction, columnsOf(columnValues));
}

void TSqlAccess::IBUpdate(const QString& table, const QVariantList& columnValues, const QVariantList& where,
                          bool ownTransaction)
{
    executePrepared(UpdateStatement(table, columnValues, where), UpdateLines(table, columnValues, where),
                    QStringLiteral("Update"), ownTransaction, columnsOf(columnValues));
}

void TSqlAccess::IBDelete(const QString& table, const QVariantList& where, bool ownTransaction)
{
    executePrepared(DeleteStatement(table, where), DeleteLines(table, where), QStringLiteral("Delete"), ownTransaction);
}

int TSqlAccess::IBSelect(const QString& statement)
{
    return IBSelect(statement, {});
}

int TSqlAccess::IBSelect(const QString& statement, const QVariantList& params)
{
    m_lastStatement = statement;
    m_lastOk = true;
    // The previous result is given up before the new select starts, so its rows are gone even if
    // this one fails.
    m_query.Close();
    m_query.SQL = QStringList{statement};
    try {
        m_shared.ensureStarted();
        m_query.Open(m_shared, params);
    } catch (const std::exception& e) {
        m_query.Close();
        // Unlike the single-value reads, a failed select rolls back, and pending writes in the
        // shared transaction go with it.
        report(QStringLiteral("Select "), OnError::RollBack, e);
        return 0;
    }
    if (m_query.RecordCount() == 0)
        m_query.Close();
    return m_query.RecordCount();
}

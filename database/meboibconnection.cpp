#include "database/meboibconnection.h"

#include "database/dberror.h"
#include "database/fbstatement.h"
#include "database/fbtransaction.h"
#include "database/messages.h"
#include "database/progress.h"
#include "database/sqlscriptrunner.h"

#include <QRegularExpression>

namespace {

// Generator names are plain identifiers; anything else could change the statement.
void checkIdentifier(const QString& name)
{
    static const QRegularExpression ident(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    if (!ident.match(name).hasMatch())
        throw db::DbError(QStringLiteral("Ungültiger Generatorname: %1").arg(name));
}

} // namespace

int TMeboIB_Connection::stepNumberOf(const QString& statementText)
{
    const QString upper = statementText.toUpper();
    const qsizetype at = upper.indexOf(QStringLiteral("/*$U"));
    if (at < 0)
        return 0;
    const qsizetype from = at + 4;
    const qsizetype end = upper.indexOf(QStringLiteral("*/"), from);
    bool ok = false;
    const int n = upper.mid(from, end < 0 ? -1 : end - from).trimmed().toInt(&ok);
    return ok ? n : 0;
}

bool TMeboIB_Connection::versionGeneratorExists()
{
    const auto names = db::selectRows(*m_trDef,
        QStringLiteral("SELECT RDB$GENERATOR_NAME FROM RDB$GENERATORS "
                       "WHERE RDB$SYSTEM_FLAG = 0 OR RDB$SYSTEM_FLAG IS NULL"));
    for (const QVariantList& row : names)
        if (row.value(0).toString().trimmed().compare(VersionGeneratorName.trimmed(), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

int TMeboIB_Connection::readVersion()
{
    checkIdentifier(VersionGeneratorName);
    m_trDef->ensureStarted();
    if (!versionGeneratorExists())
        return -1;
    // An increment of 0 reads the generator without changing it.
    return db::selectValue(*m_trDef, QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE")
                                          .arg(VersionGeneratorName)).toInt();
}

bool TMeboIB_Connection::CheckVersion()
{
    checkIdentifier(VersionGeneratorName);
    m_currentVersion = 0;
    m_trDef->ensureStarted();
    if (versionGeneratorExists()) {
        m_currentVersion = db::selectValue(*m_trDef, QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE")
                                                         .arg(VersionGeneratorName)).toInt();
    } else {
        // Created in the transaction of the base schema: a script that fails on a foreign
        // database takes the generator with it.
        db::execSql(*m_trDef, QStringLiteral("CREATE GENERATOR %1").arg(VersionGeneratorName));
    }
    m_upgradeLog.clear();
    m_stepLog.clear();
    if (m_currentVersion >= VersionDatabase)
        return true;

    const QString script = SQLScriptCreate.join(QLatin1Char('\n'));
    SqlScriptRunner runner(*m_trDef);
    runner.setStatementCallback([this](SqlScriptRunner& r, const QString& text) { return ScriptStatement(r, text); });
    m_progress = createProgress();
    m_progress->setCaption(QStringLiteral("Datenbankaktualisierung"));
    m_progress->setLabel(params().path);
    m_progress->setMaximum(script.size());
    m_progress->setPosition(0);
    try {
        m_trDef->ensureStarted();
        // A new database has version 0, so nothing is skipped and the script runs from its first
        // statement.
        m_skip = m_currentVersion > 0;
        runner.run(script);
        m_trDef->commit();
        m_upgradeLog += m_stepLog;
        m_stepLog.clear();
        // SetVersion leaves a fresh transaction started, which the commit after it ends.
        SetVersion(VersionDatabase);
        m_trDef->commit();
    } catch (...) {
        // Undoes only the work since the last commit; steps committed by ScriptStatement stay, and
        // so do their lines in m_upgradeLog.
        m_trDef->rollback();
        m_stepLog.clear();  // rolled back with its step
        m_progress.reset();
        reportUpgradeLog();
        throw;
    }
    m_progress.reset();
    reportUpgradeLog();
    return true;
}

bool TMeboIB_Connection::isLogStatement(const QString& statementText)
{
    return statementText.contains(QStringLiteral("/*$LOG*/"), Qt::CaseInsensitive);
}

void TMeboIB_Connection::reportUpgradeLog()
{
    if (m_upgradeLog.isEmpty())
        return;
    // The two-argument arg() replaces both places in one pass, so a "%2" inside the path is left
    // as it is.
    messages().warning(QStringLiteral("Hinweise der Datenbankaktualisierung (%1):\n\n%2")
                           .arg(params().path, m_upgradeLog.join(QLatin1Char('\n'))));
}

bool TMeboIB_Connection::ScriptStatement(SqlScriptRunner& runner, const QString& statementText)
{
    const int step = stepNumberOf(statementText);
    // Skipping ends at the first step above the current version and does not start again. With
    // version 5, statements up to step 5 and those without a marker (step 0) are skipped until
    // step 6 clears the flag.
    if (m_skip)
        m_skip = m_currentVersion >= step;
    // The marker of step 7 means that step 6 is complete: SetVersion(6) commits its work along
    // with the number.
    if (!m_skip && step > 1) {
        SetVersion(step - 1);
        m_upgradeLog += m_stepLog;  // committed with its step
        m_stepLog.clear();
    }
    if (m_progress)
        m_progress->setPosition(runner.position());
    if (!m_skip && isLogStatement(statementText)) {
        for (const QVariantList& row : db::selectRows(*m_trDef, statementText)) {
            QString line = row.value(0).toString();
            while (line.endsWith(QLatin1Char(' ')))  // the padding of a CHAR result
                line.chop(1);
            m_stepLog << line;
        }
        // The select has already run here, so the statement gets the same answer as a skipped one.
        return true;
    }
    return m_skip;
}

void TMeboIB_Connection::SetVersion(int number)
{
    checkIdentifier(VersionGeneratorName);
    m_trDef->ensureStarted();
    db::execSql(*m_trDef, QStringLiteral("SET GENERATOR %1 TO %2").arg(VersionGeneratorName).arg(number));
    // This also commits all work pending in m_trDef; the start then gives the statements that
    // follow a transaction.
    m_trDef->commit();
    m_trDef->start();
}

TMeboIB_Connection::TMeboIB_Connection() = default;
TMeboIB_Connection::~TMeboIB_Connection() = default;

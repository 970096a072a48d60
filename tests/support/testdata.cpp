/*
 * Sets up a data module on its own copy of the template database and runs statements on it that
 * are committed at once. The constructor has to put the file in place before the module connects.
 * Insert goes through exec, and exec and rows share the module's transaction TrDef.
 */
#include "tests/support/testdata.h"

#include "database/fbstatement.h"
#include "database/programfolder.h"
#include "database/sqltext.h"
#include "tests/support/testdatabase.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTextStream>
#include <stdexcept>

namespace testing_support {

TestData::TestData()
{
    databasePath = DefaultDatabasePath(home.path());
    QDir().mkpath(QFileInfo(databasePath).absolutePath());
    // QFile::copy neither creates folders nor overwrites a file, hence the mkpath before it.
    if (!QFile::copy(templateDatabasePath(), databasePath))
        throw std::runtime_error("template database cannot be copied to " + databasePath.toStdString());
    QFile::setPermissions(databasePath, QFile::ReadOwner | QFile::WriteOwner);
    data = std::make_unique<TData>(home.path());
    if (!data->DataModuleCreate())
        throw std::runtime_error("data module does not connect: " + msgs.texts().join(QLatin1Char('\n')).toStdString());
}

void TestData::exec(const QString& statement, const QVariantList& params)
{
    db::execSql(data->TrDef, statement, params);
    data->CommitWork(true);
}

QList<QVariantList> TestData::rows(const QString& statement, const QVariantList& params)
{
    const auto result = db::selectRows(data->TrDef, statement, params);
    // The rows are already held in a list, so ending the transaction does not lose them.
    data->CommitWork(true);
    return result;
}

void TestData::insert(const QString& table, const QVariantList& columnsAndValues)
{
    const ParamStatement st = InsertStatement(table, columnsAndValues);
    exec(st.text, st.params);
}

QString WriteScriptFile(const QString& folder, const QStringList& lines)
{
    const QString path = QDir(folder).filePath(QStringLiteral("skript.sql"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("script cannot be written to " + path.toStdString());
    // The temporary stream flushes at the end of this statement and the file closes on return, so
    // the caller can read the script at once.
    QTextStream(&file) << lines.join(QLatin1Char('\n')) << '\n';
    return path;
}

} // namespace testing_support

/*
 * Makes test databases from the program's creation script. A database at the current version is
 * built once as a template file named after the script's content and then copied, while one that
 * stops at an earlier step is built directly from a shortened script. Both TestDb constructors
 * first put the file in place, then configure the connection and open it through reopen.
 */
#include "tests/support/testdatabase.h"

#include "database/data.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <stdexcept>

namespace testing_support {

QStringList creationScript()
{
    return TData::CreationScript();
}

QStringList scriptUpTo(int lastStep)
{
    const QStringList all = creationScript();
    const QString marker = QStringLiteral("/*$U %1*/").arg(lastStep + 1);
    QStringList out;
    for (const QString& line : all) {
        if (line.contains(marker)) {
            // A marker after SET TERM belongs to the next step: drop the directive too.
            if (!out.isEmpty() && out.last().trimmed().toUpper().startsWith(QStringLiteral("SET TERM")))
                out.removeLast();
            break;
        }
        out << line;
    }
    return out;
}

void configure(TMeboIB_Connection& conn, db::FbTransaction& tr, const QStringList& script, int version)
{
    conn.DatabaseNumber = TData::kDatabaseNumber;
    conn.VersionGeneratorName = QStringLiteral("TallwerkVersion");
    conn.SQLScriptCreate = script;
    conn.VersionDatabase = version;
    conn.setDefaultTransaction(&tr);
}

void createDatabase(const QString& path, const QStringList& script, int version)
{
    TMeboIB_Connection conn;
    db::FbTransaction tr(conn, db::Isolation::ReadCommitted);
    configure(conn, tr, script, version);
    db::ConnectParams p;
    p.path = path;
    conn.create(p);
    conn.CheckVersion();
    tr.commit();
    conn.close();
}

QString templateDatabasePath()
{
    // The static is initialised once per process, so later calls return the path without hashing
    // the script again.
    static QString path = [] {
        // The file name carries the first 16 hex digits of the script's hash, so a changed script
        // leads to a new template instead of reusing the old file.
        const QByteArray hash = QCryptographicHash::hash(creationScript().join(QLatin1Char('\n')).toUtf8(),
                                                         QCryptographicHash::Sha1).toHex().left(16);
        const QString dir = QDir::temp().filePath(QStringLiteral("tallwerk-test-templates"));
        QDir().mkpath(dir);
        const QString target = QDir(dir).filePath(QStringLiteral("ZeitDat-%1.GDB").arg(QString::fromLatin1(hash)));
        if (!QFile::exists(target)) {
            // Built under a private name and renamed, so parallel test programs never see
            // half a template.
            const QString building = target + QStringLiteral(".%1").arg(QCoreApplication::applicationPid());
            // Removes what an ended process with the same id may have left under this name.
            QFile::remove(building);
            createDatabase(building, creationScript(), TData::kVersionDatabase);
            // QFile::rename does not replace an existing target, so the template finished first
            // stays in place.
            if (!QFile::rename(building, target))
                QFile::remove(building);  // another program was faster
        }
        return target;
    }();
    return path;
}

// conn is declared before tr, so it exists when tr is bound to it and is destroyed after it.
TestDb::TestDb() : tr(conn, db::Isolation::ReadCommitted)
{
    path = QDir(m_dir.path()).filePath(QStringLiteral("ZeitDat.GDB"));
    if (!QFile::copy(templateDatabasePath(), path))
        throw std::runtime_error("template database cannot be copied");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
    configure(conn, tr, creationScript(), TData::kVersionDatabase);
    reopen();
}

// The file is built only up to `version`, but conn is then configured with the full script and the
// current version, so the opened database can be behind what conn is set up for.
TestDb::TestDb(int version) : tr(conn, db::Isolation::ReadCommitted)
{
    path = QDir(m_dir.path()).filePath(QStringLiteral("ZeitDat.GDB"));
    createDatabase(path, scriptUpTo(version), version);
    configure(conn, tr, creationScript(), TData::kVersionDatabase);
    reopen();
}

TestDb::~TestDb()
{
    // Work that was not committed is dropped.
    tr.rollback();
    conn.close();
}

void TestDb::reopen()
{
    // The constructors come through here too, before anything was opened or started, so rollback
    // and close have to cope with that state. In a later call, uncommitted changes are lost.
    tr.rollback();
    conn.close();
    db::ConnectParams p;
    p.path = path;
    conn.open(p);
    tr.start();
}

QVariant TestDb::value(const QString& sql, const QVariantList& params)
{
    // Lets a test go on with a statement after commit() without starting a transaction itself.
    tr.ensureStarted();
    return db::selectValue(tr, sql, params);
}

QList<QVariantList> TestDb::rows(const QString& sql, const QVariantList& params)
{
    tr.ensureStarted();
    return db::selectRows(tr, sql, params);
}

void TestDb::exec(const QString& sql, const QVariantList& params)
{
    tr.ensureStarted();
    db::execSql(tr, sql, params);
}

} // namespace testing_support

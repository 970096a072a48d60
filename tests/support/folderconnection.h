#pragma once

#include "database/data.h"
#include "database/fbstatement.h"
#include "database/fbtransaction.h"
#include "database/meboibconnection.h"
#include "tests/support/testdatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QVariant>
#include <gtest/gtest.h>

namespace testing_support {

// What a program run in a test left behind.
struct ProcessResult
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs a program to its end (at most `timeoutMs`) with `env`, feeding it `input` as its whole
// standard input; a program that hangs is killed and counts as a failure of the test.
inline ProcessResult RunToEnd(const QString& program, const QStringList& args, const QProcessEnvironment& env,
                              int timeoutMs = 120000, const QByteArray& input = {})
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    // A program that reads standard input gets `input` and then its end, never a wait.
    if (!input.isEmpty())
        p.write(input);
    p.closeWriteChannel();
    ProcessResult r;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        ADD_FAILURE() << program.toStdString() << " " << args.join(u' ').toStdString() << " did not end";
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

// The database of a new program folder `home`: a copy of the template database at its
// default place, readable by its owner only. Returns its path; empty when it cannot be made.
inline QString NewFolderDatabase(const QString& home)
{
    const QString path = QDir(home).filePath(QStringLiteral("Daten/ZeitDat.GDB"));
    if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !QFile::copy(templateDatabasePath(), path))
        return {};
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

// An open connection to a program folder's database beside the program under test,
// committed when it goes.
class FolderConnection
{
public:
    explicit FolderConnection(const QString& path) : m_tr(m_conn, db::Isolation::ReadCommitted)
    {
        configure(m_conn, m_tr, creationScript(), TData::kVersionDatabase);
        db::ConnectParams p;
        p.path = path;
        m_conn.open(p);
        m_tr.start();
    }
    ~FolderConnection()
    {
        m_tr.commit();
        m_conn.close();
    }
    void exec(const QString& sql, const QVariantList& params = {}) { db::execSql(m_tr, sql, params); }
    QList<QVariantList> rows(const QString& sql, const QVariantList& params = {})
    {
        return db::selectRows(m_tr, sql, params);
    }

private:
    TMeboIB_Connection m_conn;
    db::FbTransaction m_tr;
};

} // namespace testing_support

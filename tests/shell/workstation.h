#pragma once

// A workstation of a firm for the process tests: a program folder of its own (settings
// file, user configuration with the protected database password) whose database path
// names the shared database on the Firebird server of the test run, and the real programs
// started on it.

#include "tests/support/folderconnection.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace testing_support {

// The server of the test run (test.sh starts it and sets both variables).
struct TestServer
{
    QString host = qEnvironmentVariable("TALLWERK_TEST_SERVER");
    QString password = qEnvironmentVariable("TALLWERK_TEST_SERVER_PASSWORD");
    bool available() const { return !host.isEmpty() && !password.isEmpty(); }
};

// A folder the server process can reach and write.
inline void openToTheServer(const QString& folder)
{
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                      | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                      | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
}

// An attachment to a database through the server, committed when it goes.
class ServerConnection
{
public:
    ServerConnection(const QString& remotePath, const QString& password) : m_tr(m_conn, db::Isolation::ReadCommitted)
    {
        db::ConnectParams p;
        p.path = remotePath;
        p.password = password;
        m_conn.open(p);
        m_tr.start();
    }
    ~ServerConnection()
    {
        m_tr.commit();
        m_conn.close();
    }
    void exec(const QString& sql, const QVariantList& params = {}) { db::execSql(m_tr, sql, params); }
    QList<QVariantList> rows(const QString& sql, const QVariantList& params = {}) { return db::selectRows(m_tr, sql, params); }
    int count(const QString& sql, const QVariantList& params = {}) { return rows(sql, params).value(0).value(0).toInt(); }

private:
    db::FbConnection m_conn;
    db::FbTransaction m_tr;
};

class Workstation
{
public:
    // `settings` is the text of the settings file beside the database path.
    Workstation(const QString& databasePath, const QString& terminalRoot, const QByteArray& settings = {})
        : m_terminalRoot(terminalRoot)
    {
        QFile ini(QDir(m_home.path()).filePath(QStringLiteral("tallwerk.ini")));
        if (!ini.open(QIODevice::WriteOnly))
            ADD_FAILURE() << "settings file not writable";
        ini.write("[DataBase]\nDatenBankPfad=" + databasePath.toUtf8() + "\n" + settings);
    }

    QString home() const { return m_home.path(); }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TALLWERK_HOME"), m_home.path());
        env.insert(QStringLiteral("TALLWERK_USER_CONFIG"), QDir(m_home.path()).filePath(QStringLiteral("user")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        if (!m_terminalRoot.isEmpty())
            env.insert(QStringLiteral("TALLWERK_CPT_ROOT"), m_terminalRoot);
        return env;
    }

    // Runs a program to its end (at most `timeoutMs`); a program that hangs is killed and
    // counts as a failure of the test.
    ProcessResult run(const QString& binary, const QStringList& args, const QByteArray& input = {},
                      int timeoutMs = 60000) const
    {
        return RunToEnd(binary, args, environment(), timeoutMs, input);
    }

private:
    QTemporaryDir m_home;
    QString m_terminalRoot;
};

} // namespace testing_support

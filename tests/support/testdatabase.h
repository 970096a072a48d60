#pragma once

#include "database/fbstatement.h"
#include "database/fbtransaction.h"
#include "database/meboibconnection.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

namespace testing_support {

// The creation script of the program, and the same script cut off before the marker of
// step lastStep + 1 (a script that ends with step lastStep).
QStringList creationScript();
QStringList scriptUpTo(int lastStep);

// Path of a database at the current version, created once per test program from the
// creation script and copied by every test that needs one.
QString templateDatabasePath();

// Creates a database at path and runs the given script up to version `version`.
void createDatabase(const QString& path, const QStringList& script, int version);

// A fresh database at the current version in its own temporary folder, opened.
class TestDb
{
public:
    TestDb();
    explicit TestDb(int version);   // a database that stopped after step `version`
    ~TestDb();

    QString path;
    TMeboIB_Connection conn;
    db::FbTransaction tr;

    QVariant value(const QString& sql, const QVariantList& params = {});
    QList<QVariantList> rows(const QString& sql, const QVariantList& params = {});
    void exec(const QString& sql, const QVariantList& params = {});
    void commit() { tr.commit(); }
    void reopen();

    QString folder() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

// Prepares a connection object the way the data module does.
void configure(TMeboIB_Connection& conn, db::FbTransaction& tr, const QStringList& script, int version);

} // namespace testing_support

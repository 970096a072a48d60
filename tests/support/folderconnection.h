#pragma once

#include "database/data.h"
#include "database/fbstatement.h"
#include "database/fbtransaction.h"
#include "database/meboibconnection.h"
#include "tests/support/testdatabase.h"

#include <QString>
#include <QVariant>

namespace testing_support {

// What a program run in a test left behind.
struct ProcessResult
{
    int exitCode = -1;
    QString out;
    QString err;
};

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

#pragma once

#include "database/fbconnection.h"
#include "database/fbtransaction.h"

#include <QStringList>

// The second connection to the database, with its own read-committed no-wait transaction.
// It serves the settings list of the database and the script import.
class TMeboIbDb : public db::FbConnection
{
public:
    TMeboIbDb();

    int DatabaseNumber = 0;
    QStringList SqlScript;
    QStringList ProcScript;
    QStringList UpdateScript;
    QString TempFolder;
    QString ProgramFolder;

    db::FbTransaction& IBTransaction() { return m_transaction; }

    // Runs a file of one statement per line; a line "%COMMIT%" (any case) commits. Blank
    // lines are skipped. The first failing statement stops the file: the message shows
    // that statement and the server's message, and everything since the last commit is
    // rolled back. Returns true when the whole file ran.
    bool ExecuteScriptFile(const QString& fileName);

private:
    db::FbTransaction m_transaction;
};

#pragma once

#include "database/basesettings.h"
#include "database/fbtransaction.h"
#include "database/meboibconnection.h"
#include "database/meboibdb.h"
#include "database/lookuplists.h"
#include "database/setup.h"
#include "database/sqlaccess.h"

#include <QString>
#include <memory>

namespace db { class DbError; class FbStatement; }

// Lets the user edit the database path (the database dialog of the window shell).
class IDatabaseDialog
{
public:
    virtual ~IDatabaseDialog() = default;
    // Shows the dialog with the given caption; returns whether the user confirmed.
    virtual bool EditDatabasePath(const QString& caption, QString& path) = 0;
};

// The data module: the one owner of the database connection, the shared transaction,
// the second connection and the settings, from start to end of the program.
class TData
{
public:
    static constexpr int kDatabaseNumber = 92;
    // The schema version this program brings (the last step of the creation script). Defined
    // in data.cpp so that a new schema step recompiles one file, not every user of this header.
    static const int kVersionDatabase;

    explicit TData(const QString& programFolder);
    ~TData();
    TData(const TData&) = delete;
    TData& operator=(const TData&) = delete;

    // With a dialog, a database that cannot be opened offers it again, and a missing file is
    // created at the path the user confirmed. Without one, a failed connect ends the start;
    // a missing file at the configured path is created unless setCreateMissingDatabase(false)
    // (the modes without windows: a missing file may be an unmounted share).
    void setDatabaseDialog(IDatabaseDialog* dialog) { m_dialog = dialog; }
    void setCreateMissingDatabase(bool create) { m_createMissing = create; }
    // The database password for this run, in memory only; without it the protected
    // password of the settings file is used.
    void setDatabasePassword(const QString& password) { m_password = password; }

    // Start-up connect. What an interrupted restore left is settled first (the clerk is told
    // with a warning). Returns false when the program must end (nothing usable open).
    bool DataModuleCreate();
    // The dialog loop for a missing or unreachable database. False when given up.
    bool ConnectInteractive();
    // One connect attempt to IBDatabase's configured path, with the error event and the
    // after-connect steps. False when the connection is not open afterwards.
    bool Connect();
    void Disconnect();

    const QString& programFolder() const { return m_programFolder; }
    QString databasePath() const { return m_databasePath; }
    void setDatabasePath(const QString& path) { m_databasePath = path; }

    TMeboIB_Connection IBDatabase;
    db::FbTransaction TrDef;
    TMeboIbDb IBDB;
    TSetup& Setup() { return *m_setup; }
    // The base values, read at start-up; written by WriteBaseSettings.
    TBaseSettings BaseSettings;
    void WriteBaseSettings() { ::WriteBaseSettings(*m_setup, BaseSettings); }

    long LastErrorCode = 0;
    QString LastErrorValue;
    bool ConnectFlag = false;
    // True when the last connect failed because the database file does not exist.
    bool LastErrorMissingFile = false;
    // True when the last connect failed in the schema upgrade; the program must end.
    bool UpgradeFailed = false;

    // The shared SQL operations on TrDef.
    TSqlAccess Sql;
    // The lookup lists of the combo boxes.
    TLookupLists Lookups;

    // A new key for any row of any table (GET_AUTOLINK); 0 after a reported error.
    int NewId();
    // The first of `count` consecutive new keys, drawn at once from the same generator;
    // 0 after a reported error.
    int NewIds(int count);
    // Starts TrDef when it is not active.
    void BeginWork();
    void CommitWork(bool restart);
    void RollbackWork();
    // Creates the employee's calendar rows of a year unless the year has any.
    void CreateYearCalendar(int employeeId, int year);
    void LoadLookupLists();
    // Narrows an employee list query by the selected tariff, cost centre and group
    // (index 0 of a box is its empty entry: no condition) and opens it again.
    struct BoxSelection { int index = 0; QVariant id; };
    void FilterEmployeeQuery(TQuery& query, const BoxSelection& tariff, const BoxSelection& costCentre,
                             const BoxSelection& group);

    // The connection settings (user, password from the settings) for a database path.
    db::ConnectParams ConnectParamsFor(const QString& path) const;
    // What a script import came to.
    struct ScriptImportResult
    {
        bool scriptRan = false;    // every line of the file ran
        bool reconnected = false;  // the main connection is open again
        QString reason;            // why it is not open again (the error), else empty
        // The import went through: the script ran and the database is open again.
        explicit operator bool() const { return scriptRan && reconnected; }
    };
    // Runs a script file of one statement per line on the second connection while the main
    // connection is closed, then connects again (which checks the schema version). A
    // failing statement is shown by the line runner. When the connect afterwards fails,
    // the failure is shown once, with the database path and the reason, and the data
    // module is left without a connection (both connections closed), as after a failed
    // connect at start: the caller then offers the database dialog or ends the program
    // (UpgradeFailed: the program must end).
    ScriptImportResult RunScriptImport(const QString& fileName);

    // The creation script delivered with the program.
    static QStringList CreationScript();
    // Makes `connection` the program's kind: its database number, version generator and
    // creation script, upgrading in `trDef`. The data module's own connection is made so.
    static void ConfigureConnection(TMeboIB_Connection& connection, db::FbTransaction& trDef);

private:
    db::ConnectParams connectParams() const;
    void IBDatabaseBeforeConnect();
    // The error event: a missing file during a connect is not reported, everything else is.
    void IBDatabaseError(const db::DbError& error);
    bool IBDatabaseAfterConnect();
    void IBDatabaseBeforeDisconnect();
    bool createDatabaseFile();
    bool settleInterruptedRestore();

    QString m_programFolder;
    std::unique_ptr<TSetup> m_setup;
    QString m_databasePath;
    QString m_user;
    QString m_password;
    IDatabaseDialog* m_dialog = nullptr;
    bool m_createMissing = true;
    // "EXECUTE PROCEDURE GET_AUTOLINK", prepared once per connection.
    std::unique_ptr<db::FbStatement> m_autolink;
    std::unique_ptr<db::FbStatement> m_autolinkBlock;
    bool m_lastAttemptFailed = false;
    // While set, the error event keeps the first error it would show in m_heldError.
    bool m_holdErrors = false;
    QString m_heldError;
};

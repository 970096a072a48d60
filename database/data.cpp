/*
 * Opens, upgrades, creates and closes the program's database and gives out ids and transactions on
 * it. A start goes through DataModuleCreate, which settles an interrupted restore under a lock and
 * then calls Connect; IBDatabaseAfterConnect checks the version and opens the second connection,
 * IBDB. A failed connect can lead on to ConnectInteractive and createDatabaseFile. The steps tell
 * each other about failures through members such as LastErrorMissingFile and UpgradeFailed, while
 * two tables keyed by the object's address serve StartFailure and CreatedThisRun.
 */
#include "database/data.h"
#include "database/databasecreation.h"

#include "database/dberror.h"
#include "database/fbstatement.h"
#include "database/lockretry.h"
#include "database/messages.h"
#include "database/monatssummen.h"
#include "database/programfolder.h"
#include "database/restoresafety.h"
#include "database/savefile.h"
#include "database/secretstore.h"
#include "database/startfailure.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QHash>
#include <QSet>
#include <QScopeGuard>
#include <QTextStream>

#include <ibase.h>
#include <iberror.h>

namespace {

// How long a start waits for another program that is just opening the database.
constexpr int kStartLockWaitMs = 5000;

// Passes on a message that was held back.
void tell(const ScriptedMessages::Entry& e)
{
    switch (e.kind) {
    case MsgKind::Information:
    case MsgKind::Confirmation:   // a question held back was answered with its safe default
        messages().info(e.text);
        break;
    case MsgKind::Warning:
        messages().warning(e.text);
        break;
    default:
        if (e.details.isEmpty())
            messages().error(e.text);
        else
            messages().errorDetails(e.text, e.details);
        break;
    }
}

// Why the last start-up connect of each data module failed (StartFailure).
QHash<const TData*, QString>& startFailures()
{
    // Keyed by address, so the destructor of TData must remove its entry; otherwise a later object
    // at the same address would inherit the reason.
    static QHash<const TData*, QString> failures;
    return failures;
}

// The data modules whose open database was created by their own connect (CreatedThisRun).
QSet<const TData*>& createdDatabases()
{
    static QSet<const TData*> created;
    return created;
}

QString databaseNamed(const TData& data)
{
    return QStringLiteral("Die Datenbank \"%1\"").arg(QDir::toNativeSeparators(data.databasePath()));
}

// A stored password that cannot be decoded (damaged, or protected with another user's key).
bool passwordUnreadable(TSetup& setup)
{
    // An empty entry counts as readable, since no password has been saved then.
    const QString stored = setup.ReadString(QStringLiteral("DatenBankKennwort"), QString());
    return !stored.isEmpty() && !UnprotectSecret(stored).has_value();
}

// Builds one sentence from the database's name and the reason, so the reason must start with a
// verb and have no full stop: "ist nicht vorhanden" becomes "Die Datenbank "..." ist nicht
// vorhanden.". A newer reason replaces the earlier one.
void noteStartFailure(TData& data, const QString& reason)
{
    QString line = databaseNamed(data) + QLatin1Char(' ') + reason + QLatin1Char('.');
    if (passwordUnreadable(data.Setup()))
        line += QStringLiteral(" Das gespeicherte Datenbank-Kennwort in \"%1\" ist nicht lesbar; bitte mit "
                               "tallwerk-setdbpassword neu speichern.")
                    .arg(QDir::toNativeSeparators(data.Setup().fileName()));
    startFailures().insert(&data, line);
}

// A database that a newer program has upgraded is left as it is: nothing of it is run or
// changed, and it is not used. True when it is refused (the reason shown and noted).
bool refuseNewerVersion(TData& data)
{
    int version = 0;
    try {
        version = data.IBDatabase.readVersion();
    } catch (const db::DbError& e) {
        // A version that cannot be read also counts as a refusal, because nothing may be upgraded
        // without knowing it.
        noteStartFailure(data, OpenFailureReason(e));
        messages().error(StartFailure(data));
        return true;
    }
    data.TrDef.rollback();
    // With 43 as the newest known version, 42 and 43 pass and go on to CheckVersion, while 44 is
    // refused.
    if (version <= TData::kVersionDatabase)
        return false;
    noteStartFailure(data, QStringLiteral("hat die Version %1; dieses Programm kennt nur Versionen bis %2 und lässt sie "
                                          "unverändert. Bitte ein neueres Programm verwenden")
                               .arg(version)
                               .arg(TData::kVersionDatabase));
    messages().error(StartFailure(data));
    return true;
}

} // namespace

QString StartFailure(const TData& data)
{
    // Empty when no failure is noted for this object.
    return startFailures().value(&data);
}

// Opens the database for a run without a user. The messages of the connect are collected: warnings
// are passed on, errors shrink to a single line on stderr, and information is dropped.
bool OpenDatabaseForBatch(TData& data)
{
    bool open = false;
    QList<ScriptedMessages::Entry> said;
    // The setting stays on the object after this function returns.
    data.setCreateMissingDatabase(false);   // a missing file may be an unmounted share
    {
        ScriptedMessages quiet;   // the connect's boxes become the one line below
        open = data.DataModuleCreate();
        said = quiet.entries();
    }
    QString firstError;
    for (const ScriptedMessages::Entry& e : said) {
        // Only the first line of the first error is kept, as a fallback for when StartFailure has
        // no reason.
        if (e.kind == MsgKind::Error && firstError.isEmpty())
            firstError = e.text.section(QLatin1Char('\n'), 0, 0).trimmed();
        else if (e.kind == MsgKind::Warning)
            messages().warning(e.text);
    }
    if (open)
        return true;
    QString line = StartFailure(data);
    if (line.isEmpty())
        line = firstError.isEmpty() ? QStringLiteral("Die Datenbank ist nicht erreichbar.") : firstError;
    QTextStream(stderr) << line << Qt::endl;
    return false;
}

const int TData::kVersionDatabase = 43;

// Only sets the connections up; nothing is opened before DataModuleCreate or Connect.
TData::TData(const QString& programFolder)
    : TrDef(IBDatabase, db::Isolation::ReadCommitted), Sql(TrDef), m_programFolder(programFolder)
{
    ConfigureConnection(IBDatabase, TrDef);
    IBDB.ProgramFolder = programFolder;
    IBDB.TempFolder = QDir::tempPath();
}

TData::~TData()
{
    // Comes first, so that statements, transactions and connections are closed while all members
    // still exist.
    Disconnect();
    startFailures().remove(this);
    createdDatabases().remove(this);
}

void TData::ConfigureConnection(TMeboIB_Connection& connection, db::FbTransaction& trDef)
{
    connection.DatabaseNumber = kDatabaseNumber;
    connection.VersionGeneratorName = QStringLiteral("TallwerkVersion");
    connection.SQLScriptCreate = CreationScript();
    connection.VersionDatabase = kVersionDatabase;
    connection.setDefaultTransaction(&trDef);
}

QStringList TData::CreationScript()
{
    // A path starting with ":/" is a resource built into the program, so the script needs no file
    // on disk. If it cannot be opened, the script is an empty list.
    QFile file(QStringLiteral(":/sql/create_database.sql"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
}

bool TData::DataModuleCreate()
{
    m_setup = std::make_unique<TSetup>(SettingsFilePath(m_programFolder));
    ReadBaseSettings(*m_setup, BaseSettings);
    m_user = m_setup->DatenBankBenutzer();
    // A password that is already set wins over the stored one, also when this method runs a second
    // time.
    if (m_password.isEmpty())
        m_password = m_setup->ReadDatabasePassword();
    m_databasePath = m_setup->DatenBankPfad();
    startFailures().remove(this);
    // A path that is neither a full local path nor a server path would be taken relative to
    // wherever the program was started, and a missing file there would be created.
    if (!db::FbConnection::isRemotePath(m_databasePath) && !QFileInfo(m_databasePath).isAbsolute()) {
        const QString text = QStringLiteral("Der Datenbankpfad \"%1\" in der Einstellungsdatei \"%2\" ist kein "
                                            "vollständiger Pfad.")
                                 .arg(m_databasePath, QDir::toNativeSeparators(m_setup->fileName()));
        startFailures().insert(this, text);
        messages().error(text);
        // With a dialog the user can correct the path; without one no connect is tried on it.
        return m_dialog ? ConnectInteractive() : false;
    }
    bool settled = false;
    bool connected = false;
    QList<ScriptedMessages::Entry> said;
    {
        // No other program's restore may be halfway while this start looks at what a
        // restore left and opens the database.
        TRestoreLock lock(m_programFolder, m_databasePath);
        if (!lock.acquire(kStartLockWaitMs)) {
            noteStartFailure(*this, QStringLiteral("wird gerade von einem anderen Programm geöffnet oder zurückgesichert"));
            messages().error(StartFailure(*this));
            return false;
        }
        // The clerk is told once the lock is released: a message box waiting for him must
        // not keep other starts out.
        ScriptedMessages held;
        settled = settleInterruptedRestore();
        // The order matters: Connect would otherwise open whatever an interrupted restore left
        // behind. If that cannot be settled, the database is not opened at all.
        connected = settled && Connect();
        said = held.entries();
    }
    for (const ScriptedMessages::Entry& e : said)
        tell(e);
    if (connected)
        return true;
    // Another round could not help here, so the start ends; the reason has already been shown.
    // Other failed connects go on to ConnectInteractive.
    if (!settled || UpgradeFailed)
        return false;
    return ConnectInteractive();
}

bool TData::settleInterruptedRestore()
{
    // Has to run while the caller holds the restore lock. The notes are shown as warnings even
    // when the database turns out to be usable.
    const TRestoreSettlement settled = SettleInterruptedRestore(m_programFolder, connectParams());
    for (const QString& note : settled.notes)
        messages().warning(note);
    if (settled.usable)
        return true;
    startFailures().insert(this, settled.error);
    messages().error(settled.error);
    return false;
}

db::ConnectParams TData::ConnectParamsFor(const QString& path) const
{
    db::ConnectParams p = connectParams();
    p.path = path;
    return p;
}

// Gives up the main connection, runs the script over IBDB alone and then connects again from the
// start, so that version check and lookup lists see what the script changed. The two results are
// separate: a script may have run although the database could not be opened again.
TData::ScriptImportResult TData::RunScriptImport(const QString& fileName)
{
    ScriptImportResult result;
    // Work in TrDef that is not committed is lost here, so a caller must commit what it wants to
    // keep.
    TrDef.rollback();
    m_autolink.reset();
    m_autolinkBlock.reset();
    Sql.ClearStatementCache();
    IBDatabase.close();
    try {
        if (!IBDB.isOpen())
            IBDB.open(connectParams());
        IBDB.IBTransaction().commit();
        result.scriptRan = IBDB.ExecuteScriptFile(fileName);
        IBDB.IBTransaction().commit();
    } catch (const db::DbError& e) {
        IBDatabaseError(e);
    }
    IBDB.close();

    // Connect again; an error of this connect is told once below, with what it means.
    m_holdErrors = true;
    m_heldError.clear();
    {
        // Switches the holding back off on every way out of the block; left on, later database
        // errors would no longer be shown.
        const QScopeGuard release([this] { m_holdErrors = false; });
        result.reconnected = Connect() && IBDatabase.isOpen();
    }
    if (result.reconnected)
        return result;
    Disconnect();
    // A missing file is not in m_heldError, because IBDatabaseError returns before holding it, so
    // it needs its own branch.
    if (!m_heldError.isEmpty())
        result.reason = m_heldError;
    else if (LastErrorMissingFile)
        result.reason = QStringLiteral("Die Datenbankdatei ist nicht vorhanden.\r\n") + LastErrorValue;
    else
        result.reason = LastErrorValue;
    messages().error(QStringLiteral("Nach dem Einspielen des Skripts kann die Datenbank nicht wieder geöffnet "
                                    "werden:\r\n%1\r\n\r\n%2")
                         .arg(QDir::toNativeSeparators(m_databasePath), result.reason));
    return result;
}

db::ConnectParams TData::connectParams() const
{
    db::ConnectParams p;
    p.path = m_databasePath;
    // Falls back to SYSDBA, Firebird's administrator account, when the settings name no user.
    p.user = m_user.isEmpty() ? QStringLiteral("SYSDBA") : m_user;
    p.password = m_password;
    return p;
}

void TData::IBDatabaseBeforeConnect()
{
    // Marks that a connect is under way, the only time when IBDatabaseError keeps quiet about a
    // missing file. The other resets stop a failure of an earlier attempt from steering this one.
    ConnectFlag = true;
    LastErrorCode = 0;
    LastErrorValue.clear();
    LastErrorMissingFile = false;
    UpgradeFailed = false;
}

void TData::IBDatabaseError(const db::DbError& error)
{
    // During a connect a missing file is not shown but only recorded in LastErrorMissingFile,
    // since the caller may still create the database or ask for another path.
    const bool swallow = ConnectFlag && error.code() == db::kIscIoError && error.isMissingFile();
    ConnectFlag = false;
    LastErrorCode = error.code();
    LastErrorValue = error.message();
    LastErrorMissingFile = swallow;
    if (swallow)
        return;
    const QString text = error.statement().isEmpty() ? error.message()
                                                     : error.message() + QStringLiteral("\r\n\r\n") + error.statement();
    if (!m_holdErrors)
        messages().error(text);
    else if (m_heldError.isEmpty())
        m_heldError = text;
}

// Opens the main connection and hands over to IBDatabaseAfterConnect, whose result it returns.
// True therefore means that the version is accepted and both connections are open, not merely that
// the file could be opened.
bool TData::Connect()
{
    // Also ends a connection that is still open, and with it rolls back its uncommitted work.
    Disconnect();
    IBDatabaseBeforeConnect();
    try {
        IBDatabase.open(connectParams());
    } catch (const db::DbError& e) {
        IBDatabaseError(e);
        noteStartFailure(*this, OpenFailureReason(e));
        // Lets ConnectInteractive judge this attempt instead of repeating it when there is no
        // dialog.
        m_lastAttemptFailed = true;
        return false;
    }
    m_lastAttemptFailed = false;
    startFailures().remove(this);
    // The mark belongs to the database that was created; after a new successful open it no longer
    // applies.
    createdDatabases().remove(this);
    return IBDatabaseAfterConnect();
}

bool TData::IBDatabaseAfterConnect()
{
    // From here on the file exists, so a missing-file error would be a real one and must be shown.
    ConnectFlag = false;
    if (refuseNewerVersion(*this)) {
        Disconnect();
        return false;
    }
    try {
        IBDatabase.CheckVersion();
    } catch (const db::DbError& e) {
        // Stops DataModuleCreate and ConnectInteractive from trying again. It is set before the
        // error is reported and is cleared only by the next IBDatabaseBeforeConnect.
        UpgradeFailed = true;
        IBDatabaseError(e);
        startFailures().insert(this, QStringLiteral("Die Aktualisierung der Datenbank \"%1\" ist gescheitert: %2")
                                         .arg(QDir::toNativeSeparators(m_databasePath),
                                              e.message().section(QLatin1Char('\n'), 0, 0)));
        Disconnect();
        return false;
    }
    // Saved only after the version check and the upgrade have succeeded, so a mistyped path from
    // the dialog does not replace the stored one.
    m_setup->SetDatenBankPfad(m_databasePath);
    LoadLookupLists();
    try {
        IBDB.open(connectParams());
    } catch (const db::DbError& e) {
        IBDatabaseError(e);
        noteStartFailure(*this, OpenFailureReason(e));
        // Closes the main connection as well. ConnectInteractive judges success by
        // IBDatabase.isOpen() and would otherwise accept a half-opened state.
        Disconnect();
        return false;
    }
    return true;
}

void TData::IBDatabaseBeforeDisconnect()
{
    IBDB.IBTransaction().rollback();
    IBDB.close();
}

void TData::Disconnect()
{
    // Prepared statements go before the transaction and the connection they belong to. NewId and
    // NewIds prepare theirs again on the next connection.
    m_autolink.reset();
    m_autolinkBlock.reset();
    Sql.ClearStatementCache();
    // Makes a repeated call harmless: with both connections closed there is nothing to roll back.
    if (!IBDatabase.isOpen() && !IBDB.isOpen())
        return;
    IBDatabaseBeforeDisconnect();
    TrDef.rollback();
    IBDatabase.close();
}

bool TData::createDatabaseFile()
{
    // A relative path would put the new database wherever the program happened to start.
    if (!db::FbConnection::isRemotePath(m_databasePath) && !QFileInfo(m_databasePath).isAbsolute()) {
        noteStartFailure(*this, QStringLiteral("ist nicht vorhanden und wird nur an einem vollständigen Pfad angelegt"));
        messages().error(StartFailure(*this));
        return false;
    }
    // The folder can only be created on this machine; for a server path that is left to the
    // server.
    if (!db::FbConnection::isRemotePath(m_databasePath)) {
        const QString folder = QFileInfo(m_databasePath).absolutePath();
        if (!QDir().mkpath(folder)) {
            noteStartFailure(*this, QStringLiteral("ist nicht vorhanden, und ihr Ordner %1 kann nicht angelegt werden").arg(folder));
            messages().error(QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(folder));
            return false;
        }
    }
    IBDatabaseBeforeConnect();
    try {
        IBDatabase.create(connectParams(), 4096);
        // Readable by its owner only before any row is stored (the engine lets the group read).
        if (!db::FbConnection::isRemotePath(m_databasePath) && !RestrictToOwner(m_databasePath))
            throw db::DbError(QStringLiteral("Die Rechte der neuen Datenbankdatei lassen sich nicht auf den Besitzer "
                                             "beschränken."));
    } catch (const db::DbError& e) {
        // Cleared before reporting, because IBDatabaseError would otherwise swallow a missing-file
        // error of the creation itself.
        ConnectFlag = false;
        IBDatabaseError(e);
        // Takes the last line of the engine's message and removes its leading hyphen:
        // "Fehler\n-Zugriff verweigert" gives "Zugriff verweigert".
        noteStartFailure(*this, QStringLiteral("ist nicht vorhanden und kann nicht angelegt werden: ")
                         + e.message().section(QLatin1Char('\n'), -1).trimmed().remove(QRegularExpression(QStringLiteral("^-"))));
        return false;
    }
    // A new database goes through the same version check, lookup lists and second connection as an
    // existing one. Only after that is it marked as created.
    if (!IBDatabaseAfterConnect())
        return false;
    createdDatabases().insert(this);
    return true;
}

// Repeats path dialog, connect and, for a missing file, creation until the database is open, the
// user cancels or an upgrade fails. Without a dialog there is just one round.
bool TData::ConnectInteractive()
{
    // Without a dialog the attempt that brought us here stands; otherwise each round
    // starts with the dialog.
    const bool reuseLastAttempt = !m_dialog && m_lastAttemptFailed;
    if (!reuseLastAttempt)
        Disconnect();
    for (;;) {
        bool confirmed = true;
        if (m_dialog) {
            QString path = m_databasePath;
            confirmed = m_dialog->EditDatabasePath(QStringLiteral("Tallwerk. Datenbank"), path);
            if (confirmed)
                m_databasePath = path;
        }
        // Also runs after a cancelled dialog, then with the unchanged path, so cancelling fails
        // only if that path does not open either.
        if (!reuseLastAttempt)
            Connect();
        m_lastAttemptFailed = false;
        if (IBDatabase.isOpen())
            return true;
        if (!confirmed || UpgradeFailed)
            return false;
        // Without a dialog a missing database is created only if m_createMissing allows it;
        // OpenDatabaseForBatch switches that off.
        if (LastErrorMissingFile && (m_dialog || m_createMissing)) {
            if (createDatabaseFile())
                return true;
            if (UpgradeFailed)
                return false;
        }
        if (!m_dialog)
            return false;
    }
}

int TData::NewId()
{
    try {
        BeginWork();
        // Prepared once and used again until the connection is given up. The member is set only
        // after prepare has succeeded, so a failure is tried afresh next time. A result of 0 means
        // that no id could be had.
        if (!m_autolink) {
            auto statement = std::make_unique<db::FbStatement>(TrDef);
            statement->prepare(QStringLiteral("EXECUTE PROCEDURE GET_AUTOLINK"));
            m_autolink = std::move(statement);
        }
        m_autolink->execute();
        return m_autolink->next() ? m_autolink->value(0).toInt() : 0;
    } catch (const db::DbError& e) {
        messages().error(QStringLiteral("Fehler bei SQL Befehl NewId\n") + e.message());
        return 0;
    }
}

// Reserves count consecutive ids in one step and returns the first, or 0 on failure. If the
// generator stands at 100 and count is 5, the query gives 105 and the result is 105 - 5 + 1 = 101,
// so 101 to 105 belong to the caller.
int TData::NewIds(int count)
{
    if (count <= 1)
        return NewId();
    try {
        BeginWork();
        if (!m_autolinkBlock) {
            auto statement = std::make_unique<db::FbStatement>(TrDef);
            // Generators work outside transactions: no other connection can get ids from the
            // block, and a rollback does not give them back, so gaps are normal.
            statement->prepare(QStringLiteral("SELECT GEN_ID(GEN_AUTOLINK, CAST(? AS INTEGER)) FROM RDB$DATABASE"));
            m_autolinkBlock = std::move(statement);
        }
        m_autolinkBlock->bindAll({count});
        m_autolinkBlock->execute();
        const int last = m_autolinkBlock->next() ? m_autolinkBlock->value(0).toInt() : 0;
        m_autolinkBlock->close();
        return last == 0 ? 0 : last - count + 1;
    } catch (const db::DbError& e) {
        messages().error(QStringLiteral("Fehler bei SQL Befehl NewId\n") + e.message());
        return 0;
    }
}

void TData::BeginWork()
{
    // An error is shown but not passed on, so a caller cannot tell from this method whether a
    // transaction is running.
    try {
        TrDef.ensureStarted();
    } catch (const db::DbError& e) {
        messages().error(e.message());
    }
}

// On failure the work is rolled back after the message, and no new transaction is started even if
// restart is set.
void TData::CommitWork(bool restart)
{
    try {
        TrDef.commit();
        if (restart)
            TrDef.start();
    } catch (const db::DbError& e) {
        messages().error(e.message());
        TrDef.rollback();
    }
}

void TData::RollbackWork()
{
    TrDef.rollback();
}

void TData::CreateYearCalendar(int employeeId, int year)
{
    const auto yearExists = [&] {
        return Sql.Ibcount(QStringLiteral("MIKAL"),
                           QStringLiteral("WHERE MIKAL_MAID = %1 AND MIKAL_JAHR = %2").arg(employeeId).arg(year)) > 0;
    };
    // A single row of the year is enough to count as existing; a partly filled year is not
    // completed.
    if (yearExists())
        return;
    if (!Sql.LastOk())
        return;  // reported: without the count a year might be created twice
    static const QString insertText = QStringLiteral(
        "INSERT INTO MIKAL (MIKAL_DATE, MIKAL_MONAT, MIKAL_JAHR, MIKAL_STATUS, MIKAL_MAID) VALUES (?, ?, ?, 0, ?)");
    // The year is one transaction; its twelve months are summed once at the end instead
    // of after each of its days.
    try {
        // Joins a transaction that is already running, so the commit below also commits the
        // caller's open work, and the rollback discards it.
        TrDef.ensureStarted();
        TMonatssummen sums(TrDef);
        sums.Defer();
        db::FbStatement insert(TrDef);
        insert.prepare(insertText);
        // Ends when the next day falls into another year, which gives 365 rows, or 366 in a leap
        // year.
        for (QDate day(year, 1, 1); day.year() == year; day = day.addDays(1)) {
            insert.bindAll({day, day.month(), year, employeeId});
            insert.execute();
            sums.Touch(day);
        }
        // Runs before the commit, so the days and their monthly sums become visible together.
        sums.Recompute(employeeId);
        TrDef.commit();
    } catch (const db::DbError& e) {
        // Has to come before yearExists in the condition below, which would otherwise count the
        // rows just inserted here.
        TrDef.rollback();  // no part of the year stays
        // Another workstation created the same year at the same moment: its rows serve.
        if ((IsLockConflict(e.code(), e.message()) || e.code() == isc_unique_key_violation || e.code() == isc_no_dup)
            && yearExists())
            return;
        Sql.ReportError(QStringLiteral("Insert"), e.statement().isEmpty() ? insertText : e.statement(), e.message());
    }
}

void TData::LoadLookupLists()
{
    Lookups.Load(Sql);
}

// Replaces the filter of an employee query and opens it again. An index of 0 or less adds no
// condition, so with none chosen the query runs unfiltered.
void TData::FilterEmployeeQuery(TQuery& query, const BoxSelection& tariff, const BoxSelection& costCentre,
                                const BoxSelection& group)
{
    query.Close();
    const int whereLine = FindWhereLine(query.SQL);
    // Cuts off everything below the WHERE line, so that filters of earlier calls do not pile up.
    // That line must already hold a condition, because the new ones are joined on with AND.
    if (whereLine >= 0)
        query.SQL = query.SQL.mid(0, whereLine + 1);
    QStringList conditions;
    // The ids come from the lookup lists; as integers they cannot carry any SQL.
    if (tariff.index > 0)
        conditions << QStringLiteral("a.TRF_NR=%1 ").arg(tariff.id.toInt());
    if (group.index > 0)
        conditions << QStringLiteral("a.MA_GRPNR=%1 ").arg(group.id.toInt());
    if (costCentre.index > 0)
        conditions << QStringLiteral("a.KST_NR=%1 ").arg(costCentre.id.toInt());
    // Tariff 3 and group 7 add one line that reads AND a.TRF_NR=3 AND a.MA_GRPNR=7.
    if (!conditions.isEmpty())
        query.SQL << QStringLiteral(" AND ") + conditions.join(QStringLiteral(" AND "));
    try {
        BeginWork();
        query.Open(TrDef);
    } catch (const db::DbError& e) {
        messages().error(e.message());
        query.Close();
    }
}

bool CreatedThisRun(const TData& data)
{
    // True from the creation until the next successful Connect; closing the database alone does
    // not clear it.
    return createdDatabases().contains(&data);
}

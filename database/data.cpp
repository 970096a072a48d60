#include "database/data.h"

#include "database/dberror.h"
#include "database/messages.h"
#include "database/programfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kSection = QStringLiteral("DataBase");
const QString kKeyPath = QStringLiteral("DatenBankPfad");
const QString kKeyUser = QStringLiteral("DatenBankBenutzer");

} // namespace

TData::TData(const QString& programFolder)
    : TrDef(IBDatabase, db::Isolation::ReadCommitted), m_programFolder(programFolder)
{
    IBDatabase.DatabaseNumber = kDatabaseNumber;
    IBDatabase.VersionGeneratorName = QStringLiteral("TallwerkVersion");
    IBDatabase.SQLScriptCreate = CreationScript();
    IBDatabase.VersionDatabase = kVersionDatabase;
    IBDatabase.setDefaultTransaction(&TrDef);
    IBDB.ProgramFolder = programFolder;
    IBDB.TempFolder = QDir::tempPath();
}

TData::~TData()
{
    Disconnect();
}

QStringList TData::CreationScript()
{
    QFile file(QStringLiteral(":/sql/create_database.sql"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
}

bool TData::DataModuleCreate()
{
    m_setup = std::make_unique<TSetup>(SettingsFilePath(m_programFolder));
    m_user = m_setup->ReadString(kKeyUser, QStringLiteral("SYSDBA"));
    if (m_password.isEmpty())
        m_password = qEnvironmentVariable("TALLWERK_DB_PASSWORD");
    m_databasePath = m_setup->ReadString(kKeyPath, DefaultDatabasePath(m_programFolder));
    if (Connect())
        return true;
    if (UpgradeFailed)
        return false;
    return ConnectInteractive();
}

db::ConnectParams TData::connectParams() const
{
    db::ConnectParams p;
    p.path = m_databasePath;
    p.user = m_user.isEmpty() ? QStringLiteral("SYSDBA") : m_user;
    p.password = m_password;
    return p;
}

void TData::IBDatabaseBeforeConnect()
{
    ConnectFlag = true;
    LastErrorCode = 0;
    LastErrorValue.clear();
    LastErrorMissingFile = false;
    UpgradeFailed = false;
}

void TData::IBDatabaseError(const db::DbError& error)
{
    const bool swallow = ConnectFlag && error.code() == db::kIscIoError && error.isMissingFile();
    ConnectFlag = false;
    LastErrorCode = error.code();
    LastErrorValue = error.message();
    LastErrorMissingFile = swallow;
    if (!swallow)
        messages().error(error.statement().isEmpty() ? error.message()
                                                     : error.message() + QStringLiteral("\r\n\r\n") + error.statement());
}

bool TData::Connect()
{
    Disconnect();
    IBDatabaseBeforeConnect();
    try {
        IBDatabase.open(connectParams());
    } catch (const db::DbError& e) {
        IBDatabaseError(e);
        m_lastAttemptFailed = true;
        return false;
    }
    m_lastAttemptFailed = false;
    return IBDatabaseAfterConnect();
}

bool TData::IBDatabaseAfterConnect()
{
    ConnectFlag = false;
    try {
        IBDatabase.CheckVersion();
    } catch (const db::DbError& e) {
        UpgradeFailed = true;
        IBDatabaseError(e);
        Disconnect();
        return false;
    }
    m_setup->WriteString(kKeyPath, m_databasePath);
    try {
        IBDB.open(connectParams());
    } catch (const db::DbError& e) {
        IBDatabaseError(e);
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
    if (!IBDatabase.isOpen() && !IBDB.isOpen())
        return;
    IBDatabaseBeforeDisconnect();
    TrDef.rollback();
    IBDatabase.close();
}

bool TData::createDatabaseFile()
{
    if (!db::FbConnection::isRemotePath(m_databasePath)) {
        const QString folder = QFileInfo(m_databasePath).absolutePath();
        if (!QDir().mkpath(folder)) {
            messages().error(QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(folder));
            return false;
        }
    }
    IBDatabaseBeforeConnect();
    try {
        IBDatabase.create(connectParams(), 4096);
    } catch (const db::DbError& e) {
        ConnectFlag = false;
        IBDatabaseError(e);
        return false;
    }
    return IBDatabaseAfterConnect();
}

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
        if (!reuseLastAttempt)
            Connect();
        m_lastAttemptFailed = false;
        if (IBDatabase.isOpen())
            return true;
        if (!confirmed || UpgradeFailed)
            return false;
        if (LastErrorMissingFile) {
            if (createDatabaseFile())
                return true;
            if (UpgradeFailed)
                return false;
        }
        if (!m_dialog)
            return false;
    }
}

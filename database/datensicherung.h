#pragma once

#include "database/backupcontainer.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class IProgress;
class TData;
namespace db { struct ConnectParams; }

// Where a backup goes, read from the mount table: a fixed or network file system takes the
// whole backup as one file, a removable medium one volume per disk; CD-ROMs and RAM disks
// are refused, as is a folder that does not exist.
enum class DriveKind { Missing, Fixed, Network, Removable, CdRom, RamDisk };

struct Drive
{
    DriveKind kind = DriveKind::Missing;
    QString name;   // the mount point (the folder itself when it is missing)
};
Drive DriveOf(const QString& path);
// The kind of a file system type and its device, as the mount table names them.
DriveKind DriveKindOf(const QString& fileSystemType, const QString& device, const QString& mountPoint);

// A removable medium during a backup over several volumes. The default asks the clerk to put
// in each disk and measures its free space; tests give their own.
class IBackupMedium
{
public:
    virtual ~IBackupMedium() = default;
    // Asks for disk number `volume`; false when the clerk aborts.
    virtual bool insert(int volume, const QString& drive) = 0;
    virtual qint64 freeBytes() = 0;
    virtual bool holdsData() = 0;
    // Deletes every file of the medium's root folder.
    virtual bool clear() = 0;
};

// The volumes of a backup being read back. The default reads the same file again after
// asking the clerk for the next disk; tests give their own.
class IBackupSource
{
public:
    virtual ~IBackupSource() = default;
    // Asks for disk number `volume`; false when the clerk aborts.
    virtual bool insert(int volume, const QString& drive) = 0;
    // The clerk answered "Retry" to a wrong disk: he has put in another one meanwhile.
    virtual void retried(int volume) { Q_UNUSED(volume); }
};

// The backup of the program's database into the backup file format, and its restore. Every
// failure is told to the clerk through the message interface and written to the log; the
// database stays as it was.
class TDatensicherung
{
public:
    explicit TDatensicherung(TData& data);

    bool Backup(const QString& target, QStringList& log);
    bool Restore(const QString& source, QStringList& log);
    // The backup over the volumes of a removable medium, whatever drive the target is on.
    bool BackupToVolumes(const QString& target, QStringList& log);

    // Who else works with the database: one line per attachment that is not this program's.
    QStringList OtherUsers();

    // Restores a backup taken of a database at another path without asking (the command line).
    void setAcceptOtherDatabaseName(bool accept) { m_acceptOtherName = accept; }
    // Writes one file even on a removable medium (the command line asks for no disks).
    void setSingleVolume(bool single) { m_singleVolume = single; }
    void setMedium(IBackupMedium* medium) { m_medium = medium; }
    void setSource(IBackupSource* source) { m_source = source; }
    // Called between the restored copy's check and the file swap; a test makes it fail.
    void setBeforeSwap(std::function<bool()> hook) { m_beforeSwap = std::move(hook); }

    // Text of the multi-user refusal.
    static QString MultiUserMessage();

private:
    bool compressedDump(QByteArray& compressed, QStringList& log);
    bool writeSingleFile(const QString& target, const QByteArray& compressed, const QDateTime& moment,
                         const QString& drive, QStringList& log);
    bool writeVolumes(const QString& target, const QByteArray& compressed, const QDateTime& moment,
                      const QString& drive, QStringList& log);
    bool readVolumes(const QString& source, QByteArray& compressed, QStringList& log);
    bool restoreLocal(const QByteArray& dump, QStringList& log);
    // Opens the restored copy as the program will and brings it to the current schema, so
    // that nothing of that can fail after the swap.
    bool prepareRestored(const db::ConnectParams& params, QStringList& log);
    bool restoreOnServer(const QByteArray& dump, QStringList& log);
    bool reopen(QStringList& log);
    static std::unique_ptr<IProgress> restoreProgress(qint64 size);
    bool fail(const QString& message, QStringList& log);

    TData& m_data;
    IBackupMedium* m_medium = nullptr;
    IBackupSource* m_source = nullptr;
    std::function<bool()> m_beforeSwap;
    bool m_acceptOtherName = false;
    bool m_singleVolume = false;
};

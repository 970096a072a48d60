/*
 * Backs up the program's Firebird database to one file or a series of disks and restores it from
 * them. Backup dumps the database through the engine's service, packs the dump in memory and
 * writes it in the form the target drive calls for. Restore checks for other users, collects and
 * unpacks the volumes, takes a lock and then goes one of two ways: a local database is rebuilt
 * beside the live one and swapped in, a remote one is overwritten under a journal that can undo
 * it. Failures are both logged and shown, and a failed restore tries to bring the former database
 * back into use.
 */
#include "database/datensicherung.h"

#include "database/backupservice.h"
#include "database/data.h"
#include "database/dberror.h"
#include "database/fbstatement.h"
#include "database/messages.h"
#include "database/progress.h"
#include "database/restoresafety.h"
#include "database/savefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QtEndian>
#include <unistd.h>

namespace {

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Whether the block device (for example /dev/sdb1) sits on a disk the kernel calls removable.
bool removableDevice(const QString& device)
{
    // Sources without a device node, such as network shares or tmpfs, have no disk to look up and
    // count as not removable.
    if (!device.startsWith(QLatin1String("/dev/")))
        return false;
    // Resolving links leads from an alias under /dev to the kernel's own name, which is what
    // /sys/block lists. The path is empty when the node does not exist; the given name is used
    // then.
    QString name = QFileInfo(device).canonicalFilePath();
    name = QFileInfo(name.isEmpty() ? device : name).fileName();
    // A partition's disk: sdb1 -> sdb, mmcblk0p1 -> mmcblk0.
    for (QString disk = name; !disk.isEmpty(); disk.chop(1)) {
        // The name is shortened by one character until a disk of that name has the flag file:
        // mmcblk0p1 and mmcblk0p have none, mmcblk0 does. The first file that opens decides, so a
        // flag of 0 ends the search as well.
        QFile flag(QStringLiteral("/sys/block/%1/removable").arg(disk));
        if (flag.open(QIODevice::ReadOnly))
            return flag.readAll().trimmed() == "1";
    }
    return false;
}

} // namespace

// The order of the tests matters: the file system type comes before the device and the mount
// point, so an iso9660 disk mounted below /media/ is CdRom, not Removable, and Backup refuses it.
DriveKind DriveKindOf(const QString& type, const QString& device, const QString& mountPoint)
{
    static const QStringList cdrom = {QStringLiteral("iso9660"), QStringLiteral("udf")};
    static const QStringList ram = {QStringLiteral("tmpfs"), QStringLiteral("ramfs")};
    static const QStringList network = {QStringLiteral("nfs"), QStringLiteral("nfs4"), QStringLiteral("cifs"),
                                        QStringLiteral("smb3"), QStringLiteral("smbfs"), QStringLiteral("fuse.sshfs"),
                                        QStringLiteral("9p"), QStringLiteral("virtiofs"), QStringLiteral("afs")};
    if (cdrom.contains(type))
        return DriveKind::CdRom;
    if (ram.contains(type))
        return DriveKind::RamDisk;
    if (network.contains(type))
        return DriveKind::Network;
    // Either sign is enough. The mount point catches media the desktop mounted for the user even
    // when the kernel does not flag the disk as removable, as with many external hard disks.
    if (removableDevice(device) || mountPoint.startsWith(QLatin1String("/media/"))
        || mountPoint.startsWith(QLatin1String("/run/media/")))
        return DriveKind::Removable;
    return DriveKind::Fixed;
}

// Looks at the folder that holds the path, not at the path itself, so a target file need not exist
// yet. The name returned is the mount point, which writeVolumes uses both in its messages and as
// the root of the disk; for a missing folder it is the folder's own path.
Drive DriveOf(const QString& path)
{
    const QFileInfo info(QFileInfo(path).absolutePath());
    if (!info.isDir())
        return {DriveKind::Missing, native(info.absoluteFilePath())};
    const QStorageInfo storage(info.canonicalFilePath());
    if (!storage.isValid())
        return {DriveKind::Fixed, QStringLiteral("/")};
    return {DriveKindOf(QString::fromLocal8Bit(storage.fileSystemType()), QString::fromLocal8Bit(storage.device()),
                        storage.rootPath()),
            storage.rootPath()};
}

namespace {

// The clerk's disks, one after the other, in the drive of the target.
class AskedMedium : public IBackupMedium
{
public:
    explicit AskedMedium(QString root) : m_root(std::move(root)) {}
    // The message has just an acknowledgement, so this always returns true; a clerk who wants to
    // stop does so at a later question in writeVolumes.
    bool insert(int volume, const QString& drive) override
    {
        messages().info(QStringLiteral("Legen Sie Datenträger #%1 in das Laufwerk \"%2\" ein.").arg(volume).arg(drive));
        return true;
    }
    // A new QStorageInfo is made for each call, because the disk in the drive may have been
    // changed since the last one.
    qint64 freeBytes() override { return QStorageInfo(m_root).bytesAvailable(); }
    // Judges by occupied space, not by a file listing, so data in subfolders counts too.
    bool holdsData() override
    {
        const QStorageInfo storage(m_root);
        return storage.bytesAvailable() < storage.bytesTotal();
    }
    // Removes the files in the top folder, hidden ones included, and leaves subfolders alone. The
    // removal stands before "&& ok" so that one file that cannot be removed does not keep the
    // others from being tried.
    bool clear() override
    {
        QDir root(m_root);
        bool ok = true;
        for (const QFileInfo& entry : root.entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
            ok = QFile::remove(entry.absoluteFilePath()) && ok;
        return ok;
    }

private:
    QString m_root;
};

class AskedSource : public IBackupSource
{
public:
    // Unlike the backup side, the clerk can stop here: any answer but Ok, closing the question
    // included, ends the reading.
    bool insert(int volume, const QString& drive) override
    {
        return messages().confirm(QStringLiteral("Legen Sie Datenträger #%1 in das Laufwerk \"%2\" ein.").arg(volume).arg(drive),
                                  MsgButton::Ok | MsgButton::Abort, MsgButton::Abort, MsgKind::Information)
               == MsgButton::Ok;
    }
};

// How long a restore waits for another program that is just opening the database.
constexpr int kRestoreLockWaitMs = 5000;

// Counts 1024 * 1024 bytes as one MB and shows one decimal in the user's locale: 1572864 bytes
// give 1.5 or 1,5 MB.
QString sizeText(qint64 bytes)
{
    return QStringLiteral("%1 MB").arg(QLocale().toString(bytes / (1024.0 * 1024.0), 'f', 1));
}

} // namespace

TDatensicherung::TDatensicherung(TData& data) : m_data(data) {}

std::unique_ptr<IProgress> TDatensicherung::restoreProgress(qint64 size)
{
    std::unique_ptr<IProgress> progress = createProgress();
    progress->setCaption(QStringLiteral("Datenrücksicherung"));
    progress->setLabel(QStringLiteral("Die Datensicherung wird eingespielt ..."));
    // An empty dump would give a maximum of 0; the lower bound of 1 keeps the range usable.
    progress->setMaximum(std::max<qint64>(1, size));
    return progress;
}

// Always returns false, so that a caller can log, show and leave in one return statement.
bool TDatensicherung::fail(const QString& message, QStringList& log)
{
    log << message;
    messages().error(message);
    return false;
}

QString TDatensicherung::MultiUserMessage()
{
    return QStringLiteral("Es sind mehrere Benutzer in dieser Datenbank angemeldet.\r\rDie Datenrücksicherung kann nur "
                          "erfolgen, wenn keine \rweiteren Benutzer in dieser Datenbank angemeldet sind.");
}

bool TDatensicherung::Backup(const QString& target, QStringList& log)
{
    // Taken before the dump begins, so the headers carry the time the backup was started, not the
    // time it was written.
    const QDateTime moment = QDateTime::currentDateTime();
    const QString path = QFileInfo(target).absoluteFilePath();
    const Drive drive = DriveOf(path);
    switch (drive.kind) {
    case DriveKind::Missing:
        return fail(QStringLiteral("Laufwerk \"%1\" wurde nicht gefunden.").arg(drive.name), log);
    case DriveKind::CdRom:
    case DriveKind::RamDisk:
        return fail(QStringLiteral("Auf Laufwerk \"%1\" kann keine Datensicherung erfolgen.").arg(drive.name), log);
    default:
        break;
    }
    QByteArray compressed;
    if (!compressedDump(compressed, log))
        return false;
    // A removable drive gets volumes unless m_singleVolume asks for one file. Fixed and network
    // drives always get a single file.
    if (drive.kind == DriveKind::Removable && !m_singleVolume)
        return writeVolumes(path, compressed, moment, drive.name, log);
    return writeSingleFile(path, compressed, moment, drive.name, log);
}

// Skips the drive checks of Backup and always writes volumes. The && matters: nothing is written
// after a failed dump, and the time stamp is taken once the dump is done.
bool TDatensicherung::BackupToVolumes(const QString& target, QStringList& log)
{
    QByteArray compressed;
    return compressedDump(compressed, log)
           && writeVolumes(target, compressed, QDateTime::currentDateTime(), DriveOf(target).name, log);
}

// Fills `compressed` with the packed dump; a false return has already been logged and shown.
// restoreOnServer uses it too, to save the present state before overwriting it.
bool TDatensicherung::compressedDump(QByteArray& compressed, QStringList& log)
{
    const std::unique_ptr<IProgress> progress = createProgress();
    progress->setCaption(QStringLiteral("Datensicherung"));
    // QFileInfo gives size 0 for a path that is no local file, such as a database on a server; the
    // maximum is then 1.
    progress->setLabel(QStringLiteral("Die Datenbank wird gesichert ..."));
    // The dump is smaller than the database file; its size is the best guess there is.
    progress->setMaximum(std::max<qint64>(1, QFileInfo(m_data.databasePath()).size()));
    // The dump is compressed while it arrives.
    backup::Packer packer(TData::kDatabaseNumber, m_data.databasePath());
    // Counts the bytes as they come from the engine, before packing, because the maximum is
    // measured against the unpacked database file.
    qint64 received = 0;
    try {
        db::service::Backup(
            m_data.ConnectParamsFor(m_data.databasePath()),
            [&](const QByteArray& piece) {
                packer.append(piece.constData(), piece.size());
                received += piece.size();
                progress->setPosition(received);
            },
            &log);
    } catch (const db::DbError& e) {
        log << e.message();
        return fail(QStringLiteral("Das Datensicherungsprogramm konnte nicht ausgeführt werden:\n%1").arg(e.message()), log);
    }
    progress->setLabel(QStringLiteral("Die Datensicherung wird gepackt ..."));
    compressed = packer.finish();
    // An empty result is the packer's way of saying that the data exceeds the size limit. It must
    // be caught here: writeVolumes would run no round of its loop for it and report success.
    if (compressed.isEmpty())
        return fail(QStringLiteral("Die Datenbank ist zu groß für eine Datensicherungsdatei (höchstens 2 GB)."), log);
    return true;
}

bool TDatensicherung::writeSingleFile(const QString& target, const QByteArray& compressed, const QDateTime& moment,
                                      const QString& drive, QStringList& log)
{
    const QByteArray file = backup::Volumes(compressed, moment).first();
    // An empty string means success; otherwise it holds the reason, which goes to the log while
    // the clerk sees the general message.
    const QString error = WriteFileAtomically(target, file);
    if (error.isEmpty())
        return true;
    log << error;
    return fail(QStringLiteral("Datensicherung konnte nicht auf Laufwerk \"%1\" geschrieben werden.").arg(drive), log);
}

// Spreads the data over as many disks as it takes, under the same file name on each. With
// 2,500,000 bytes and disks that have 1,400,000 free after the header, volume 1 takes 1,400,000
// and volume 2 the remaining 1,100,000.
bool TDatensicherung::writeVolumes(const QString& target, const QByteArray& compressed, const QDateTime& moment,
                                   const QString& drive, QStringList& log)
{
    AskedMedium asked(drive);
    IBackupMedium& medium = m_medium ? *m_medium : asked;
    // Computed once for the whole series, so the header of every volume carries the same time.
    const double timestamp = backup::ToDayNumber(moment);
    qint64 position = 0;
    int volume = 1;
    while (position < compressed.size()) {
        if (!medium.insert(volume, drive))
            return fail(QStringLiteral("Die Datensicherung wurde abgebrochen."), log);
        if (medium.holdsData()) {
            const MsgButton answer = messages().confirm(
                QStringLiteral("Sollen alle Daten auf Laufwerk \"%1\" gelöscht werden?").arg(drive),
                MsgButton::Yes | MsgButton::No | MsgButton::Abort, MsgButton::Abort);
            // A question closed without an answer counts as Abort. No goes on and keeps the files
            // on the disk, so the volume has to fit into the space left; a file already at the
            // target path is still overwritten.
            if (answer == MsgButton::Abort || answer == MsgButton::None)
                return fail(QStringLiteral("Die Datensicherung wurde abgebrochen."), log);
            if (answer == MsgButton::Yes)
                medium.clear();
        }
        // Asked after the clearing, so the space just freed counts. On a nearly full disk the
        // result can be zero or negative; no file is opened then and the round ends in the
        // question to retry.
        const qint64 room = medium.freeBytes() - backup::kHeaderSize;
        const qint64 piece = std::min<qint64>(room, compressed.size() - position);
        bool written = false;
        if (piece > 0) {
            QFile file(target);
            // Each header gives the size of the whole packed data, not of this piece, which lets
            // the reader tell when the series is complete. The cast to 32 bits holds because
            // compressedDump refuses larger data.
            const backup::VolumeHeader header{timestamp, static_cast<qint32>(compressed.size()), volume};
            written = file.open(QIODevice::WriteOnly | QIODevice::Truncate)
                      && file.write(backup::HeaderBytes(header)) == backup::kHeaderSize
                      && file.write(compressed.constData() + position, piece) == piece && file.flush();
            file.close();
            // A partly written volume is removed, so that it neither passes for a valid one nor
            // takes up space on the next try.
            if (!written)
                file.remove();
        }
        // Position and number move on only after a complete write. A retry therefore asks for the
        // same volume number again and writes from the same offset, perhaps with another piece
        // size if the new disk has different room.
        if (written) {
            position += piece;
            ++volume;
            continue;
        }
        const QString message = QStringLiteral("Datensicherung konnte nicht auf Laufwerk \"%1\" geschrieben werden.").arg(drive);
        log << message;
        if (messages().confirm(message, MsgButton::Abort | MsgButton::Retry, MsgButton::Abort, MsgKind::Error)
            != MsgButton::Retry)
            return false;
    }
    return true;
}

// Reads the same path again and again, once per disk, until the reader reports the series
// complete. The first disk is expected to be in the drive already; the clerk is asked for the
// later ones.
bool TDatensicherung::readVolumes(const QString& source, QByteArray& compressed, QStringList& log)
{
    AskedSource asked;
    IBackupSource& disks = m_source ? *m_source : asked;
    const Drive where = DriveOf(source);
    const QString drive = where.name;
    const DriveKind driveKind = where.kind;
    // Lives outside the loop, so volumes already accepted stay collected while a bad disk is tried
    // again.
    backup::VolumeReader reader;
    for (;;) {
        QFile file(source);
        // The size is checked before readAll, so that a huge foreign file is refused without being
        // loaded into memory.
        if (!file.open(QIODevice::ReadOnly) || file.size() > backup::kLargest + backup::kHeaderSize) {
            const QString message = QStringLiteral("Fehler beim Lesen der Datei \"%1\".").arg(native(source));
            log << message;
            if (messages().confirm(message, MsgButton::Abort | MsgButton::Retry, MsgButton::Abort, MsgKind::Error)
                != MsgButton::Retry)
                return false;
            continue;
        }
        const QByteArray bytes = file.readAll();
        file.close();
        const backup::VolumeReader::Result result = reader.Add(bytes);
        if (result == backup::VolumeReader::Result::Complete)
            break;
        if (result == backup::VolumeReader::Result::Added) {
            // Only a removable medium holds a backup of several volumes; elsewhere a file
            // that ends before the size its header gives is cut short.
            if (!m_source && driveKind != DriveKind::Removable)
                return fail(backup::VolumeReader::Message(backup::VolumeReader::Result::Truncated, native(source),
                                                          reader.awaited()),
                            log);
            // The clerk chose to stop, so this is logged without a further error message.
            if (!disks.insert(reader.awaited(), drive)) {
                log << QStringLiteral("Die Datenrücksicherung wurde abgebrochen.");
                return false;
            }
            continue;
        }
        const QString message = backup::VolumeReader::Message(result, native(source), reader.awaited());
        log << message;
        // A foreign or damaged file cannot be mended by reading it again, unless the clerk
        // puts in another disk: the question offers that.
        if (messages().confirm(message, MsgButton::Abort | MsgButton::Retry, MsgButton::Abort, MsgKind::Error)
            != MsgButton::Retry)
            return false;
        // Tells the source that the awaited volume is to be read again after a rejected one; a
        // file that could not be opened goes back to the top of the loop without this call.
        disks.retried(reader.awaited());
    }
    compressed = reader.data();
    return true;
}

// Lists the other attachments to the database as readable lines; an empty list means the restore
// may go on.
QStringList TDatensicherung::OtherUsers()
{
    QStringList users;
    try {
        // Attachments of the engine itself (garbage collector, cache writer) carry the system
        // flag; this program's own two connections share its process id.
        m_data.BeginWork();
        db::FbStatement q(m_data.TrDef);
        q.prepare(QStringLiteral(
            "SELECT MON$USER, MON$REMOTE_ADDRESS, MON$REMOTE_PROCESS, MON$TIMESTAMP, MON$REMOTE_PID, MON$SERVER_PID "
            "FROM MON$ATTACHMENTS WHERE MON$SYSTEM_FLAG = 0 AND MON$ATTACHMENT_ID <> CURRENT_CONNECTION"));
        q.execute();
        const qint64 own = ::getpid();
        while (q.next()) {
            const QString address = q.value(1).toString().trimmed();
            const bool remote = !address.isEmpty();
            // With a remote address the client's process is in MON$REMOTE_PID. Without one the
            // engine runs inside the client process, so MON$SERVER_PID is the one to compare.
            const qint64 pid = remote ? q.value(4).toLongLong() : q.value(5).toLongLong();
            // Process ids are unique on one machine only: the same number from another address is
            // a different user. The prefix test lets anything follow the address, such as a port.
            const bool thisMachine = !remote || address.startsWith(QLatin1String("127.0.0.1"))
                                     || address.startsWith(QLatin1String("::1"));
            if (pid == own && thisMachine)
                continue;
            users << QStringLiteral("%1 (%2, %3) seit %4")
                         .arg(q.value(0).toString().trimmed(), remote ? address : QStringLiteral("lokal"),
                              QFileInfo(q.value(2).toString().trimmed()).fileName(),
                              q.value(3).toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm")));
        }
        q.close();
    } catch (const db::DbError& e) {
        // A failed query adds its error as an entry, so the list is not empty and Restore refuses,
        // instead of taking "could not find out" for "nobody there".
        users << e.message();
    }
    return users;
}

// All checks come before the lock and before any change to the database, so a refusal up to there
// leaves the program connected and the data as it was.
bool TDatensicherung::Restore(const QString& source, QStringList& log)
{
    const QStringList others = OtherUsers();
    if (!others.isEmpty()) {
        log << others;
        return fail(MultiUserMessage() + QStringLiteral("\r\rAngemeldet: ") + others.join(QStringLiteral("; ")), log);
    }
    QByteArray compressed;
    if (!readVolumes(source, compressed, log))
        return false;
    backup::Container container;
    QString error;
    if (!backup::Unpack(compressed, container, &error))
        return fail(error, log);
    // Frees the packed copy; the unpacked dump in the container is all that is needed from here,
    // and both together can be large.
    compressed.clear();
    if (container.databaseNumber != TData::kDatabaseNumber)
        return fail(QStringLiteral("Die Version der Datensicherung stimmt nicht mit der Version der "
                                   "Rücksicherungsroutine überein."),
                    log);
    // The backup carries the path of the database it was made from. When it differs from the
    // current one the clerk has to confirm with Yes, unless m_acceptOtherName is set.
    if (container.databaseName != m_data.databasePath() && !m_acceptOtherName) {
        const QString question =
            QStringLiteral("Diese Datensicherung kann nicht in die ausgewählte Datenbank zurückgesichert werden.");
        if (messages().confirm(question, MsgButton::Yes | MsgButton::No, MsgButton::No) != MsgButton::Yes) {
            log << question;
            return false;
        }
    }
    // From here on no other program may open the database or settle what a restore left.
    TRestoreLock lock(m_data.programFolder(), m_data.databasePath());
    if (!lock.acquire(kRestoreLockWaitMs))
        return fail(QStringLiteral("Die Datenbank \"%1\" wird gerade von einem anderen Programm geöffnet oder "
                                   "zurückgesichert.")
                        .arg(native(m_data.databasePath())),
                    log);
    // The lock is a local variable, so it stays in scope until the chosen way has returned, its
    // swap or undo included.
    if (db::FbConnection::isRemotePath(m_data.databasePath()))
        return restoreOnServer(container.dump, log);
    return restoreLocal(container.dump, log);
}

// Opens the restored file on a connection of its own and brings its schema up to date while the
// live database is still untouched, so a backup that cannot be used is found before the swap.
bool TDatensicherung::prepareRestored(const db::ConnectParams& params, QStringList& log)
{
    TMeboIB_Connection restored;
    // Declared after the connection and so destroyed before it, on the early returns too.
    db::FbTransaction trDef(restored, db::Isolation::ReadCommitted);
    TData::ConfigureConnection(restored, trDef);
    try {
        restored.open(params);
        const int version = restored.readVersion();
        trDef.rollback();
        // An older schema is upgraded by CheckVersion below, an equal one passes, but a newer one
        // is refused, since this program has no steps that lead back from it.
        if (version > TData::kVersionDatabase)
            return fail(QStringLiteral("Die Datensicherung stammt von einem neueren Programm (Version %1 der Datenbank; "
                                       "dieses Programm kennt nur Versionen bis %2).")
                            .arg(version)
                            .arg(TData::kVersionDatabase),
                        log);
        restored.CheckVersion();
        trDef.commit();
        restored.close();
    } catch (const db::DbError& e) {
        log << e.message();
        return fail(QStringLiteral("Die zurückgesicherte Datenbank lässt sich nicht öffnen oder nicht auf den "
                                   "aktuellen Stand bringen:\n%1")
                        .arg(e.message()),
                    log);
    }
    return true;
}

bool TDatensicherung::restoreLocal(const QByteArray& dump, QStringList& log)
{
    const TLocalRestoreFiles files(m_data.databasePath());
    // The restored database is larger than its dump: its indexes are built again.
    const QStorageInfo storage(QFileInfo(files.database).absolutePath());
    // Twice the dump plus a tenth of the present file: a dump of 300 MB and a database of 500 MB
    // ask for 650 MB. The live database stays in place meanwhile, so this must be free in addition
    // to it.
    const qint64 needed = 2 * dump.size() + QFileInfo(files.database).size() / 10;
    if (storage.bytesAvailable() < needed)
        return fail(QStringLiteral("Auf dem Laufwerk \"%1\" ist zu wenig Platz frei (%2); die Rücksicherung braucht "
                                   "etwa %3.")
                        .arg(storage.rootPath(), sizeText(storage.bytesAvailable()), sizeText(needed)),
                    log);
    // The database is open, so whatever lies beside it is left over from earlier.
    QFile::remove(files.restored);
    QFile::remove(files.previous);
    db::ConnectParams params = m_data.ConnectParamsFor(files.database);
    // Same login as the live database, but another file: the engine builds the restored database
    // beside it.
    params.path = files.restored;
    // Read before the restore, so that the new file can get the same access rights as the database
    // it replaces.
    const QFile::Permissions mode = QFile::permissions(files.database);
    bool modeSet = false;
    const std::unique_ptr<IProgress> progress = restoreProgress(dump.size());
    try {
        db::service::Restore(params, dump, false, &log, [&](qint64 bytes) {
            progress->setPosition(bytes);
            // The engine makes the new file readable by its group; it takes the database's
            // mode as soon as it is there, before the rows follow the definitions.
            if (!modeSet && QFile::exists(files.restored))
                modeSet = QFile::setPermissions(files.restored, mode);
        });
    } catch (const db::DbError& e) {
        QFile::remove(files.restored);
        log << e.message();
        return fail(QStringLiteral("Das Datensicherungsprogramm konnte die Datenbank nicht zurücksichern:\n%1")
                        .arg(e.message()),
                    log);
    }
    RestoreStep("restored");
    // Sets the mode now if no progress call managed to. The checks run in this order, so the
    // restored file is not opened and upgraded unless its mode could be set.
    if ((!modeSet && !QFile::setPermissions(files.restored, mode)) || !prepareRestored(params, log)) {
        QFile::remove(files.restored);
        return fail(QStringLiteral("Die Datenbank wurde nicht ersetzt."), log);
    }
    RestoreStep("verified");
    // The last point at which stopping costs nothing: the live database is still connected and
    // under its own name, and just the restored copy has to go.
    if (m_beforeSwap && !m_beforeSwap()) {
        QFile::remove(files.restored);
        return fail(QStringLiteral("Die Datenrücksicherung wurde vor dem Austausch der Datenbank abgebrochen."), log);
    }
    // The swap: the previous database keeps a second name until the restored one, which
    // takes the database's name in one rename, has been opened by the program.
    m_data.Disconnect();
    if (!files.KeepPrevious()) {
        QFile::remove(files.restored);
        // The connection was closed for the swap, so each failure from here on has to connect
        // again, or the program would go on without a database.
        reopen(log);
        return fail(QStringLiteral("Die Datenbank \"%1\" kann nicht beiseitegelegt werden; sie bleibt, wie sie war.")
                        .arg(native(files.database)),
                    log);
    }
    RestoreStep("kept");
    if (!files.Swap()) {
        // The database still has its own name when the swap fails; this removes the second name
        // that KeepPrevious gave it.
        QFile::remove(files.previous);
        QFile::remove(files.restored);
        reopen(log);
        return fail(QStringLiteral("Die Datenbank \"%1\" konnte nicht ersetzt werden.").arg(native(files.database)), log);
    }
    RestoreStep("swapped");
    if (!reopen(log)) {
        // The failed attempt may have left a connection to the restored file; it is closed before
        // the files change places again.
        m_data.Disconnect();
        files.PutPreviousBack();
        reopen(log);
        return fail(QStringLiteral("Die zurückgesicherte Datenbank ließ sich nicht öffnen; die bisherige Datenbank ist "
                                   "wieder in Betrieb."),
                    log);
    }
    RestoreStep("reopened");
    // The previous database is given up only now, after the program has opened the restored one
    // under the real name.
    QFile::remove(files.previous);
    return true;
}

// The order is what protects the data: dump the present state, write it to disk with the journal,
// and only then disconnect and overwrite. An error in the first two steps returns with the
// connection still open and the database unchanged.
bool TDatensicherung::restoreOnServer(const QByteArray& dump, QStringList& log)
{
    // A file on a server cannot be swapped from here: the live database is replaced in
    // place, once the backup that puts it back is on disk and the journal names it.
    const db::ConnectParams params = m_data.ConnectParamsFor(m_data.databasePath());
    TServerRestoreJournal journal(m_data.programFolder());
    QByteArray undo;
    if (!compressedDump(undo, log)) {   // told already
        log << QStringLiteral("Der jetzige Stand der Datenbank konnte vor der Rücksicherung nicht gesichert werden; sie "
                              "bleibt, wie sie war.");
        return false;
    }
    QString error;
    if (!journal.Begin(m_data.databasePath(), backup::Volumes(undo, QDateTime::currentDateTime()).first(), &error))
        return fail(error, log);
    undo.clear();
    RestoreStep("marked");
    m_data.Disconnect();
    QString failure;
    try {
        const std::unique_ptr<IProgress> progress = restoreProgress(dump.size());
        // The third argument is true here and false in restoreLocal: this call replaces an
        // existing database, the other one creates a new file.
        db::service::Restore(params, dump, true, &log, [&progress](qint64 bytes) { progress->setPosition(bytes); });
        RestoreStep("restored");
        if (reopen(log)) {
            RestoreStep("verified");
            // The journal is closed only after the program has opened the restored database; until
            // then an interruption leaves the undo backup on record for the next start.
            journal.Finish();
            return true;
        }
        failure = QStringLiteral("Die zurückgesicherte Datenbank ließ sich nicht öffnen.");
        m_data.Disconnect();
    } catch (const db::DbError& e) {
        log << e.message();
        failure = QStringLiteral("Das Datensicherungsprogramm konnte die Datenbank nicht zurücksichern:\n%1").arg(e.message());
    }
    // Reached both when the engine failed and when the restored database did not open. If the undo
    // fails as well, the journal is not finished, and the message names the file that holds the
    // former state.
    if (!UndoServerRestore(journal, params, &error)) {
        log << error;
        return fail(failure + QStringLiteral("\nDer Stand davor ließ sich nicht wieder einspielen: %1\nSeine Sicherung "
                                             "liegt in \"%2\"; der nächste Start spielt sie wieder ein.")
                                  .arg(error, native(journal.undoPath())),
                    log);
    }
    reopen(log);
    // Returns false although the database is in order again, because the restore that was asked
    // for did not take place.
    return fail(failure + QStringLiteral("\nDie bisherige Datenbank wurde wieder eingespielt."), log);
}

// Connects the data module again to its configured path. A failure adds the last connect error to
// the log; what to tell the clerk is left to the caller, which knows which database was being
// opened.
bool TDatensicherung::reopen(QStringList& log)
{
    if (m_data.Connect() && m_data.IBDatabase.isOpen())
        return true;
    log << m_data.LastErrorValue;
    return false;
}

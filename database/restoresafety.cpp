#include "database/restoresafety.h"

#include "database/backupcontainer.h"
#include "database/backupservice.h"
#include "database/dberror.h"
#include "database/savefile.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QThread>

#include <csignal>
#include <filesystem>
#include <system_error>

namespace {

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

const QString kDatabaseKey = QStringLiteral("Datenbank=");

// How long the undo of a restore on a server waits for the database to be free, and how
// often it tries meanwhile.
constexpr qint64 kUndoPatienceMs = 30000;
constexpr unsigned long kUndoRetryMs = 1000;

std::filesystem::path fsPath(const QString& path)
{
    return std::filesystem::path(path.toStdString());
}

// Replaces `to` by `from` in one step; false when the system refuses.
bool renameOver(const QString& from, const QString& to)
{
    std::error_code error;
    std::filesystem::rename(fsPath(from), fsPath(to), error);
    return !error;
}

// Beside a database that exists, the leftovers of a cut-off restore go: a restored copy that
// has not taken over (".neu"), and the previous database or its second name (".alt").
void settleBesideExisting(const TLocalRestoreFiles& files, TRestoreSettlement& result)
{
    const bool restored = QFile::exists(files.restored);
    const bool previous = QFile::exists(files.previous);
    if (!restored && !previous)
        return;
    // The restored copy is gone by the rename that makes it the database.
    const bool tookOver = previous && !restored;
    QFile::remove(files.restored);
    QFile::remove(files.previous);
    result.notes << (tookOver ? QStringLiteral("Eine Datenrücksicherung wurde unterbrochen, nachdem die zurückgesicherte "
                                               "Datenbank an die Stelle der bisherigen getreten war: \"%1\" enthält den "
                                               "zurückgesicherten Stand.")
                              : QStringLiteral("Eine Datenrücksicherung wurde unterbrochen, bevor die zurückgesicherte "
                                               "Datenbank an die Stelle der bisherigen trat: \"%1\" enthält weiter den "
                                               "bisherigen Stand."))
                        .arg(native(files.database));
}

// Where the database itself is missing and the previous one is there under ".alt", a restore
// was cut off between two renames (as earlier versions of the program swapped the files): a
// restored copy beside it was checked before the first rename and takes over, otherwise the
// previous database comes back.
void settleMissing(const TLocalRestoreFiles& files, TRestoreSettlement& result)
{
    if (!QFile::exists(files.previous))
        return;   // nothing of a restore: the missing database is reported by the connect
    const bool finish = QFile::exists(files.restored);
    const QString& takesOver = finish ? files.restored : files.previous;
    if (!renameOver(takesOver, files.database)) {
        result.usable = false;
        result.error = QStringLiteral("Die Datenbank \"%1\" fehlt nach einer unterbrochenen Datenrücksicherung, und "
                                      "\"%2\" kann nicht wieder an ihre Stelle gesetzt werden.")
                           .arg(native(files.database), native(takesOver));
        return;
    }
    QFile::remove(files.previous);
    result.notes << (finish ? QStringLiteral("Eine Datenrücksicherung wurde unterbrochen, als die geprüfte "
                                             "zurückgesicherte Datenbank gerade an die Stelle der bisherigen trat; sie "
                                             "ist jetzt \"%1\".")
                            : QStringLiteral("Eine Datenrücksicherung wurde unterbrochen, als die bisherige Datenbank "
                                             "schon beiseitegelegt war; sie ist wieder \"%1\"."))
                        .arg(native(files.database));
}

} // namespace

TLocalRestoreFiles::TLocalRestoreFiles(const QString& path)
    : database(path), restored(path + QStringLiteral(".neu")), previous(path + QStringLiteral(".alt"))
{
}

bool TLocalRestoreFiles::KeepPrevious() const
{
    QFile::remove(previous);
    std::error_code error;
    std::filesystem::create_hard_link(fsPath(database), fsPath(previous), error);
    if (!error)
        return true;
    return QFile::copy(database, previous);
}

bool TLocalRestoreFiles::Swap() const
{
    return renameOver(restored, database);
}

bool TLocalRestoreFiles::PutPreviousBack() const
{
    return renameOver(previous, database);
}

TServerRestoreJournal::TServerRestoreJournal(const QString& programFolder) : m_folder(programFolder) {}

QString TServerRestoreJournal::markerPath() const
{
    return QDir(m_folder).filePath(QStringLiteral("Datenruecksicherung.laeuft"));
}

QString TServerRestoreJournal::undoPath() const
{
    return QDir(m_folder).filePath(QStringLiteral("Datenruecksicherung-vorher.bak"));
}

bool TServerRestoreJournal::Begin(const QString& database, const QByteArray& undoFile, QString* error)
{
    QString reason = WriteFileAtomically(undoPath(), undoFile);
    if (!reason.isEmpty()) {
        *error = QStringLiteral("Die Sicherung des jetzigen Stands kann nicht nach \"%1\" geschrieben werden: %2")
                     .arg(native(undoPath()), reason);
        return false;
    }
    RestoreStep("undo-written");
    const QString marker = kDatabaseKey + database + QStringLiteral("\nBeginn=")
                           + QDateTime::currentDateTime().toString(Qt::ISODate) + QLatin1Char('\n');
    reason = WriteFileAtomically(markerPath(), marker.toUtf8());
    if (!reason.isEmpty()) {
        QFile::remove(undoPath());
        *error = QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2").arg(native(markerPath()), reason);
        return false;
    }
    return true;
}

QString TServerRestoreJournal::PendingDatabase() const
{
    QFile marker(markerPath());
    if (!marker.open(QIODevice::ReadOnly))
        return {};
    for (const QString& line : QString::fromUtf8(marker.readAll()).split(QLatin1Char('\n')))
        if (line.startsWith(kDatabaseKey))
            return line.mid(kDatabaseKey.size()).trimmed();
    return {};
}

void TServerRestoreJournal::Finish()
{
    QFile::remove(markerPath());
    RestoreStep("unmarked");
    QFile::remove(undoPath());
}

TRestoreLock::TRestoreLock(const QString& programFolder, const QString& database)
{
    const QString path = db::FbConnection::isRemotePath(database)
                             ? QDir(programFolder).filePath(QStringLiteral("Datenruecksicherung.lock"))
                             : database + QStringLiteral(".lock");
    m_lock = std::make_unique<QLockFile>(path);
    // A restore takes minutes; only a lock whose program is gone is stale.
    m_lock->setStaleLockTime(0);
}

TRestoreLock::~TRestoreLock() = default;

bool TRestoreLock::acquire(int timeoutMs)
{
    return m_lock->tryLock(timeoutMs) || m_lock->error() != QLockFile::LockFailedError;
}

void TRestoreLock::release()
{
    m_lock->unlock();
}

bool UndoServerRestore(TServerRestoreJournal& journal, const db::ConnectParams& params, QString* error)
{
    QFile file(journal.undoPath());
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("\"%1\" kann nicht gelesen werden: %2").arg(native(journal.undoPath()), file.errorString());
        return false;
    }
    backup::VolumeReader reader;
    const backup::VolumeReader::Result read = reader.Add(file.readAll());
    file.close();
    backup::Container container;
    if (read != backup::VolumeReader::Result::Complete) {
        *error = backup::VolumeReader::Message(read, native(journal.undoPath()), reader.awaited());
        return false;
    }
    if (!backup::Unpack(reader.data(), container, error))
        return false;
    // The server may still be busy with the program that was cut off: ending its attachments
    // or finishing the restore it was sent. The undo copy goes in once the database is free.
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        try {
            db::service::Restore(params, container.dump, true);
            journal.Finish();
            return true;
        } catch (const db::DbError& e) {
            if (waited.elapsed() >= kUndoPatienceMs) {
                *error = e.message();
                return false;
            }
        }
        QThread::msleep(kUndoRetryMs);
    }
}

TRestoreSettlement SettleInterruptedRestore(const QString& programFolder, const db::ConnectParams& params)
{
    TRestoreSettlement result;
    TServerRestoreJournal journal(programFolder);
    const QString pending = journal.PendingDatabase();
    if (!pending.isEmpty()) {
        db::ConnectParams server = params;
        server.path = pending;
        QString reason;
        if (!UndoServerRestore(journal, server, &reason)) {
            result.usable = false;
            result.error = QStringLiteral("Die Datenrücksicherung der Datenbank \"%1\" wurde unterbrochen, und der Stand "
                                          "davor lässt sich nicht wieder einspielen: %2\nDie Sicherung dieses Stands "
                                          "liegt in \"%3\".")
                               .arg(native(pending), reason, native(journal.undoPath()));
            return result;
        }
        result.notes << QStringLiteral("Die Datenrücksicherung der Datenbank \"%1\" wurde unterbrochen; der Stand vor "
                                       "der Rücksicherung ist wieder eingespielt.")
                            .arg(native(pending));
    } else {
        // An undo copy without a marker: the restore ended before it touched the database,
        // or after it was done.
        QFile::remove(journal.undoPath());
    }
    if (db::FbConnection::isRemotePath(params.path))
        return result;
    const TLocalRestoreFiles files(params.path);
    if (QFile::exists(files.database))
        settleBesideExisting(files, result);
    else
        settleMissing(files, result);
    return result;
}

void RestoreStep(const char* step)
{
    static const QByteArray stopAt = qgetenv("TALLWERK_TEST_KILL_AT");
    if (!stopAt.isEmpty() && stopAt == step)
        std::raise(SIGKILL);
}

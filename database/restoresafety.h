#pragma once

#include "database/fbconnection.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

class QLockFile;

// What keeps a database whole when a restore is cut off at any moment (the program killed,
// the machine switched off), and what the next start does about it.
//
// A local database is restored into "<database>.neu" beside it and opened and brought to the
// current schema there. Then the previous database gets a second name, "<database>.alt", and
// the restored one takes the database's name in one rename. At every moment the database's
// own name holds a complete database, the previous one or the restored one.
//
// A database on a server cannot be renamed from a workstation: it is replaced in place. Before
// it is touched, its undo copy (a backup file of it as it is) is written into the program
// folder, then a marker file that names the database and the undo copy. The marker goes once
// the restored database has opened; a start that finds it puts the undo copy back.

// The names beside a local database that a restore uses.
struct TLocalRestoreFiles
{
    explicit TLocalRestoreFiles(const QString& database);
    QString database;
    QString restored;   // "<database>.neu": the restore being written, then checked
    QString previous;   // "<database>.alt": the previous database while the restored one takes over

    // Gives the database its second name (a hard link, a copy where the file system has
    // none). False when neither can be made.
    bool KeepPrevious() const;
    // The restored copy takes the database's name, in one rename.
    bool Swap() const;
    // The previous database takes its name back, in one rename.
    bool PutPreviousBack() const;
};

// The marker and the undo copy of a restore on a server, in the program folder.
class TServerRestoreJournal
{
public:
    explicit TServerRestoreJournal(const QString& programFolder);

    QString markerPath() const;
    QString undoPath() const;

    // Writes the undo copy (a complete backup file), then the marker naming `database`. False
    // with the reason when either cannot be written; neither is left behind then.
    bool Begin(const QString& database, const QByteArray& undoFile, QString* error);
    // The database of an unfinished restore; empty when there is none.
    QString PendingDatabase() const;
    // Removes the marker, then the undo copy.
    void Finish();

private:
    QString m_folder;
};

// Held while a restore runs, and while a start settles what a restore left and connects, so
// that no start sees another program's restore halfway. The lock file lies beside a local
// database, in the program folder for a database on a server; a program that was killed
// leaves a stale lock that the next one takes over.
class TRestoreLock
{
public:
    TRestoreLock(const QString& programFolder, const QString& database);
    ~TRestoreLock();
    TRestoreLock(const TRestoreLock&) = delete;
    TRestoreLock& operator=(const TRestoreLock&) = delete;

    // Waits up to `timeoutMs` for the lock; false when another program holds it. Where no
    // lock file can be made (a folder that is not there or not writable) no restore can run
    // either: that counts as acquired.
    bool acquire(int timeoutMs);
    void release();

private:
    std::unique_ptr<QLockFile> m_lock;
};

// Puts the undo copy of `journal` back into the database it names (params give the user and
// the password) and finishes the journal. While the server refuses (it may still be ending
// the work of the program that was cut off) it tries again for half a minute. False with the
// reason when it cannot; the journal then stays for the next attempt.
bool UndoServerRestore(TServerRestoreJournal& journal, const db::ConnectParams& params, QString* error);

// What the start found of an interrupted restore.
struct TRestoreSettlement
{
    bool usable = true;   // false: the database must not be opened (error says why)
    QStringList notes;    // what was done, one sentence each, for the clerk
    QString error;
};

// Settles what a restore cut off at any moment left behind, before the database of `params`
// is opened: a server database with a marker gets its undo copy back; beside a local one a
// restored copy that took over keeps it, otherwise the previous database stays, and the
// leftovers go. Call with the TRestoreLock held.
TRestoreSettlement SettleInterruptedRestore(const QString& programFolder, const db::ConnectParams& params);

// A point of a restore where the tests of interrupted restores stop the program: with
// TALLWERK_TEST_KILL_AT naming the step, the program kills itself there (SIGKILL), as a power
// cut would stop it. Without the variable nothing happens.
void RestoreStep(const char* step);

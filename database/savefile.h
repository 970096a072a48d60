#pragma once

#include <QByteArray>
#include <QString>

class QFile;
class QSaveFile;

// Who may read a file the program creates. Files with personal data (backups, payroll
// files, lists, the terminal's reject file) are private: a new one is readable and writable
// by its owner only (0600) from its first byte on. A file that exists already keeps its
// mode either way: the administrator may have opened it to others on purpose.
enum class FileAccess {
    Private,
    Shared,   // a new file gets the usual mode (0666 less the umask), as templates and settings
};

// Opens `file` for writing through a temporary file that replaces the target only on
// commit(). False when it cannot be opened (the reason in file.errorString()).
bool OpenSaveFile(QSaveFile& file, FileAccess access = FileAccess::Private);

// Opens `file` for writing in place, truncated; for a volume on a removable medium, where
// no second file fits beside the one being written.
bool OpenFileInPlace(QFile& file, FileAccess access = FileAccess::Private);

// Writes a file through a temporary one that replaces `path` only when it is complete, so a
// failure never leaves half a file where the previous one was. Returns the reason of a
// failure, empty on success.
QString WriteFileAtomically(const QString& path, const QByteArray& bytes, FileAccess access = FileAccess::Private);

// Makes a file the program has just created readable and writable by its owner only (a new
// database file, which the engine creates readable by the group). False when that fails.
bool RestrictToOwner(const QString& path);

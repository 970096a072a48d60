#include "database/savefile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace

bool OpenSaveFile(QSaveFile& file, FileAccess access)
{
    const bool isNew = !QFileInfo::exists(file.fileName());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Before the first byte: the temporary file has no name yet where the file system
    // allows (Linux), so nobody else can have opened it meanwhile.
    if (access == FileAccess::Private && isNew && !file.setPermissions(kOwnerOnly)) {
        file.cancelWriting();   // the temporary file goes with the object
        return false;
    }
    return true;
}

bool OpenFileInPlace(QFile& file, FileAccess access)
{
    if (access == FileAccess::Shared)
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // Created with the mode, not changed afterwards; an existing file keeps its own.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate, kOwnerOnly);
}

QString WriteFileAtomically(const QString& path, const QByteArray& bytes, FileAccess access)
{
    QSaveFile file(path);
    if (!OpenSaveFile(file, access))
        return file.errorString();
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    if (!file.commit())
        return file.errorString();
    return {};
}

bool RestrictToOwner(const QString& path)
{
    return QFile::setPermissions(path, kOwnerOnly);
}

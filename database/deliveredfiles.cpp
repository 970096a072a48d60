#include "database/deliveredfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

// The folders the build installs beside the executable (reports/CMakeLists.txt: the report
// templates and their style sheet; shell/CMakeLists.txt: the help pages). The creation
// script is compiled into the program and needs no file.
const QStringList kDeliveredFolders = {QStringLiteral("Reports"), QStringLiteral("Dokumentation")};

// Copies every file below `from` that is missing below `to`; false when a copy failed.
bool copyMissing(const QString& from, const QString& to)
{
    bool ok = true;
    const QDir source(from);
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = QDir(to).filePath(source.relativeFilePath(file));
        if (QFileInfo::exists(target))
            continue;
        ok = QDir().mkpath(QFileInfo(target).absolutePath()) && QFile::copy(file, target) && ok;
    }
    return ok;
}

} // namespace

bool EnsureDeliveredFiles(const QString& programFolder, const QString& deliveryFolder)
{
    const QString delivery = deliveryFolder.isEmpty() ? QCoreApplication::applicationDirPath() : deliveryFolder;
    if (QFileInfo(delivery).canonicalFilePath() == QFileInfo(programFolder).canonicalFilePath())
        return true;
    bool ok = true;
    for (const QString& folder : kDeliveredFolders) {
        const QString from = QDir(delivery).filePath(folder);
        if (QFileInfo(from).isDir())
            ok = copyMissing(from, QDir(programFolder).filePath(folder)) && ok;
    }
    return ok;
}

QStringList DeliveredFolders()
{
    return kDeliveredFolders;
}

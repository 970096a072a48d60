/*
 * Resolves the program's folder and builds the database and settings paths below it as plain text,
 * without checking that anything exists there.
 */
#include "database/programfolder.h"

#include <QCoreApplication>
#include <QDir>

QString ProgramFolder()
{
    const QString home = qEnvironmentVariable("TALLWERK_HOME");
    // A relative value is resolved against the current directory.
    if (!home.isEmpty())
        return QDir(home).absolutePath();
    return QCoreApplication::applicationDirPath();
}

QString DefaultDatabasePath(const QString& programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("Daten/ZeitDat.GDB"));
}

QString SettingsFilePath(const QString& programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("tallwerk.ini"));
}

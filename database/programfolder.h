#pragma once

#include <QString>

// The program folder: TALLWERK_HOME when set, else the folder of the executable. The
// settings file, Daten/, Reports/, Update/ and Dokumentation/ live there.
QString ProgramFolder();
// <program folder>/Daten/ZeitDat.GDB
QString DefaultDatabasePath(const QString& programFolder);
// <program folder>/tallwerk.ini
QString SettingsFilePath(const QString& programFolder);

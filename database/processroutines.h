#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

// Starting other programs and small helpers used across the program.

enum class ShowMode { Normal = 0, Minimised = 1, Maximised = 2, Hidden = 3 };

// Starts a program detached. Returns false (with the system's text in *error) when it
// cannot be started.
bool RunProgram(const QString& program, const QStringList& arguments, ShowMode mode, QString* error = nullptr);
// Starts a program and waits for it while the windows keep being painted. Returns the exit
// code, or -1 when it could not be started or its exit code could not be read.
int RunAndWait(const QString& program, const QStringList& arguments, ShowMode mode);
bool RunAndWaitOk(const QString& program, const QStringList& arguments, ShowMode mode);
// Brings a running program with this file name to the front. There is no portable way to
// raise another process's window, so this finds none and returns false.
bool ActivateRunningProgram(const QString& path);
// Opens a file or program as the desktop would, answering like the shell call: a value
// above 32 on success, 2 when the file does not exist, 5 when it cannot be opened.
int ShellExecute(const QString& file, const QStringList& arguments);

// The program's version "major.minor.release.build" without trailing zero parts (minor is
// kept when release or build is set, release when build is set).
QString ProgramVersion(int major, int minor, int release, int build);
QString ProgramVersion();
// "<long date>, " when withDate, the application title, " v.<version>" when withVersion.
QString ProgramTitle(bool withDate, bool withVersion);
// Whole minutes from the earlier to the later moment (seconds ignored).
int MinutesBetween(const QDateTime& a, const QDateTime& b);
// A two-digit year within the 100 years that start 50 years before the reference year.
int ExpandYear(int twoDigitYear, int referenceYear = QDate::currentDate().year());
// Splits text at the delimiter, honouring the quote character around items; a delimiter
// at the very end gives an empty last item.
QStringList SplitDelimited(const QString& text, QChar delimiter, QChar quote = QLatin1Char('"'));

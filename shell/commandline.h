#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// The program's command line: which mode a start asks for, and the usage text that lists
// every mode. Nothing here runs a mode; shell/main.cpp does that.
namespace commandline {

enum class Mode {
    Windows,        // no arguments: the program with its windows
    Help,
    Evaluate,       // <employee id> <first day> [<last day>]
    TerminalSync,
    ExportLohn,
    ExportXml,
    Backup,
    Restore,
    Arbzg,
    Invalid,        // a bad command line: the error and the usage, exit code 2
};

struct Call
{
    Mode mode = Mode::Windows;
    QStringList arguments;   // the arguments after the option
    int employeeId = 0;      // Evaluate
    QDate first;             // Evaluate
    QDate last;              // Evaluate
    QString error;           // Invalid: what is wrong, in one sentence
    bool force = false;      // the exports: "--force", written despite unchecked bookings
    QString user;            // Restore: the administrator named by --user; empty without
};

// args without the program name. Arguments that name no mode start the windows where a
// display is available (an old desktop shortcut with arguments keeps working) and are a bad
// command line where there is none; an unknown option ("--...") and surplus arguments are
// always a bad command line.
Call Parse(const QStringList& args, bool displayAvailable);

// Whether a window can be shown: an X11 or Wayland display, or a Qt platform chosen
// explicitly (offscreen, for instance).
bool DisplayAvailable();

// A day as "dd.MM.yyyy" or "yyyy-MM-dd"; invalid otherwise.
QDate DateArgument(const QString& text);

QString Usage();

} // namespace commandline

#pragma once

#include "terminal/cptsync.h"

#include <QString>

class QTextStream;
class TData;

// How an unattended synchronisation ended, for the exit code of the command line.
struct TCptBatchResult
{
    enum class Kind {
        Completed,
        NoSlot,             // the terminal did not answer, reported a faulty configuration, or no slot matches it
        LibraryFailed,
        DatabaseFailed,
        FileFailed,
    };
    Kind kind = Kind::Completed;
    QString reason;         // what went wrong, for standard error; empty when completed
};

// The synchronisation without windows: the terminal at the settings' system and node is
// asked for its information, found among the terminal slots and synchronised with the steps
// ticked in the settings. The log goes to `log` line by line; questions get their safe
// default (the badge import takes no badge that belongs to another employee).
TCptBatchResult RunCptBatchSync(TData& data, QTextStream& log);

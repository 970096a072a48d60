#pragma once

#include <QString>

class TData;
namespace db { class DbError; }

// Why the last start-up connect of `data` failed, as one line that names the database (or
// the settings file) and what is wrong with it; empty after a connect that went through.
QString StartFailure(const TData& data);

// The start-up connect of a mode without windows: the connect's messages are held back, and
// a failure is written to standard error as the one line of StartFailure(). Warnings (what
// was settled after an interrupted restore, the upgrade's notes) are passed on. A missing
// database file is not created. Returns whether the database is open.
bool OpenDatabaseForBatch(TData& data);

// Why a database file could not be opened, as the end of a German sentence that begins with
// the file ("Die Datenbank X ..."): held by another program, not a database, cut short, of
// a newer format, login refused, server unreachable; the engine's first line otherwise.
QString OpenFailureReason(const db::DbError& error);

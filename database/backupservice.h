#pragma once

#include "database/fbconnection.h"

#include <QByteArray>
#include <QStringList>
#include <functional>

// The logical dump of a database and its restore, through the engine's service manager.
// The dump travels through the service connection (the backup writes to "stdout", the
// restore reads from "stdin"), so it works the same for the embedded engine inside this
// process and for a database on a server, and the password goes in the parameter block,
// never on a command line. Errors leave as DbError.
namespace db::service {

// The service manager to attach to ("service_mgr", or "host:service_mgr" for a database on
// a server) and the database's path as the engine sees it.
struct Address
{
    QByteArray manager;
    QByteArray databasePath;
};
Address AddressOf(const QString& connectionPath);

// Told the bytes of the dump moved so far.
using Progress = std::function<void(qint64 bytes)>;

// The dump of the database of params. The lines the service reports go to *log.
QByteArray Backup(const ConnectParams& params, QStringList* log = nullptr, const Progress& progress = {});
// The same, handing each piece of the dump to `piece` as it arrives.
void Backup(const ConnectParams& params, const std::function<void(const QByteArray&)>& piece, QStringList* log);

// Restores a dump into the database of params with a page size of 4096. A new database
// file is created (an existing one is an error) unless replace is set.
void Restore(const ConnectParams& params, const QByteArray& dump, bool replace, QStringList* log = nullptr,
             const Progress& progress = {});

} // namespace db::service

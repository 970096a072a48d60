#pragma once

#include <QString>

namespace Firebird { class IAttachment; }

namespace db {

struct ConnectParams
{
    QString path;                       // "/dir/file.gdb" (embedded) or "host:/dir/file.gdb", "host/port:/dir/file.gdb"
    QString user = QStringLiteral("SYSDBA");
    QString password;                   // empty: none is sent (embedded needs none)
};

// One attachment to a Firebird database in dialect 3 with the connection character set
// ISO8859_1. A plain path opens the file through the embedded engine, a path with a host
// prefix goes to a server. Errors leave as DbError; the object is then closed.
class FbConnection
{
public:
    FbConnection() = default;
    ~FbConnection();
    FbConnection(const FbConnection&) = delete;
    FbConnection& operator=(const FbConnection&) = delete;

    void open(const ConnectParams& params);
    // Creates the database file (page size, ISO8859_1 as default character set, dialect 3)
    // and stays attached to it.
    void create(const ConnectParams& params, int pageSize = 4096);
    void close() noexcept;
    bool isOpen() const { return m_attachment != nullptr; }

    const ConnectParams& params() const { return m_params; }
    Firebird::IAttachment* attachment() const { return m_attachment; }

    // True for "host:path" and "host/port:path"; false for a local path.
    static bool isRemotePath(const QString& path);

private:
    Firebird::IAttachment* m_attachment = nullptr;
    ConnectParams m_params;
};

} // namespace db

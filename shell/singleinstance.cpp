/*
 * Lets a running program answer later starts on its folder over a local socket. The constructor
 * derives the name that both sides use; ActivateRunning has to be tried first and Listen only
 * after it returned false, because Listen removes a socket that is in its way.
 */
#include "shell/singleinstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>

namespace {

constexpr int kConnectTimeoutMs = 500;

// A socket name the folder's every spelling leads to.
QString socketName(const QString& programFolder)
{
    QFileInfo info(programFolder);
    // canonicalFilePath resolves links but is empty for a missing folder, so that case uses the
    // cleaned absolute path.
    const QString path = info.exists() ? info.canonicalFilePath() : QDir::cleanPath(info.absoluteFilePath());
    const QByteArray hash = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QStringLiteral("tallwerk-") + QString::fromLatin1(hash);
}

} // namespace

TSingleInstance::TSingleInstance(const QString& programFolder, QObject* parent)
    : QObject(parent), m_name(socketName(programFolder))
{
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        // The connection itself is the message, no data is read; several waiting knocks give one
        // signal.
        while (QLocalSocket* knock = m_server.nextPendingConnection()) {
            knock->disconnectFromServer();
            knock->deleteLater();
        }
        emit activationRequested();
    });
}

bool TSingleInstance::ActivateRunning()
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(kConnectTimeoutMs))
        return false;
    socket.disconnectFromServer();
    return true;
}

bool TSingleInstance::Listen()
{
    if (m_server.listen(m_name))
        return true;
    // Nobody answered a moment ago: the socket file is a crashed program's.
    QLocalServer::removeServer(m_name);
    return m_server.listen(m_name);
}

/*
 * Runs the scripted server through a single child process to which each call is handed on; the
 * port is read back from the URL that process reports, not remembered from start().
 */
#include "SocketIoTestServer.h"

#include <QUrl>

bool SocketIoTestServer::start(quint16 port, int pingIntervalMs, int pingTimeoutMs)
{
    return m_process.start({ QStringLiteral(BRISKO_TEST_SERVER_SCRIPT), QStringLiteral(BRISKO_SERVER_MODULES),
                             QString::number(port), QString::number(pingIntervalMs), QString::number(pingTimeoutMs) });
}

void SocketIoTestServer::kill()
{
    m_process.kill();
}

void SocketIoTestServer::freeze()
{
    m_process.freeze();
}

void SocketIoTestServer::thaw()
{
    m_process.thaw();
}

quint16 SocketIoTestServer::port() const
{
    // QUrl::port() gives -1 for a URL without a port, which the cast turns into 65535.
    return static_cast<quint16>(QUrl(m_process.baseUrl()).port());
}

QString SocketIoTestServer::baseUrl() const
{
    return m_process.baseUrl();
}

#include "SocketIoTestServer.h"

#include <QDeadlineTimer>
#include <QRegularExpression>

#include <csignal>
#include <sys/types.h>

SocketIoTestServer::~SocketIoTestServer()
{
    kill();
}

bool SocketIoTestServer::start(quint16 port, int pingIntervalMs, int pingTimeoutMs)
{
    kill();
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.setProgram(QStringLiteral(BRISKO_NODE));
    m_process.setArguments({QStringLiteral(BRISKO_TEST_SERVER_SCRIPT),
                            QStringLiteral(BRISKO_SERVER_MODULES), QString::number(port),
                            QString::number(pingIntervalMs), QString::number(pingTimeoutMs)});
    m_process.start();
    if (!m_process.waitForStarted(10000))
        return false;

    static const QRegularExpression listening(QStringLiteral("listening on http://[^:]+:(\\d+)"));
    const QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired()) {
        if (!m_process.canReadLine() && !m_process.waitForReadyRead(200)) {
            if (m_process.state() != QProcess::Running)
                return false;
            continue;
        }
        while (m_process.canReadLine()) {
            const auto match = listening.match(QString::fromUtf8(m_process.readLine()));
            if (match.hasMatch()) {
                m_port = match.captured(1).toUShort();
                return true;
            }
        }
    }
    return false;
}

void SocketIoTestServer::kill()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    thaw();
    m_process.kill();
    m_process.waitForFinished(5000);
}

void SocketIoTestServer::freeze()
{
    if (m_process.state() == QProcess::Running)
        ::kill(static_cast<pid_t>(m_process.processId()), SIGSTOP);
}

void SocketIoTestServer::thaw()
{
    if (m_process.state() == QProcess::Running)
        ::kill(static_cast<pid_t>(m_process.processId()), SIGCONT);
}

QString SocketIoTestServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

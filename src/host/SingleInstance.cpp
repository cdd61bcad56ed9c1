#include "SingleInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

namespace {

const QByteArray OpenRequest = QByteArrayLiteral("open\n");
// How long a later start waits for the running one to listen; it may itself be starting.
constexpr int HandOverWaitMs = 3000;
constexpr int RetryPauseMs = 100;

QString socketNameFor(const QString &dataFolder, QString socketFolder)
{
    // Per data folder, so that separate profiles (and users) run side by side.
    const QString canonical = QFileInfo(dataFolder).canonicalFilePath();
    const QString key = QString::fromLatin1(
        QCryptographicHash::hash((canonical.isEmpty() ? dataFolder : canonical).toUtf8(), QCryptographicHash::Sha256)
            .toHex()
            .left(16));
    const QString name = QStringLiteral("brisko-") + key;
#ifdef Q_OS_WIN
    Q_UNUSED(socketFolder)
    return name;
#else
    // A folder only the user can enter, rather than the shared temporary folder.
    if (socketFolder.isEmpty())
        socketFolder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return socketFolder.isEmpty() ? name : QDir(socketFolder).filePath(name);
#endif
}

} // namespace

SingleInstance::SingleInstance(const QString &dataFolder, const QString &socketFolder, QObject *parent)
    : QObject(parent)
    , m_dataFolder(dataFolder)
    , m_socketFolder(socketFolder)
    , m_lock(QDir(dataFolder).filePath(QStringLiteral("instance.lock")))
{
    // Held for the whole run: only a process that is gone leaves a lock that may be taken over.
    m_lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

SingleInstance::Claim SingleInstance::claim()
{
    QDir().mkpath(m_dataFolder);
    m_socketName = socketNameFor(m_dataFolder, m_socketFolder);
    if (m_lock.tryLock(0)) {
        listen();
        return Claim::Running;
    }
    if (m_lock.error() != QLockFile::LockFailedError)
        return Claim::Running;
    QString host;
    QString app;
    m_lock.getLockInfo(&m_runningPid, &host, &app);
    return handOver() ? Claim::HandedOver : Claim::Unanswered;
}

bool SingleInstance::listen()
{
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket left by a process that died; the lock says none is running.
    QLocalServer::removeServer(m_socketName);
    if (!m_server->listen(m_socketName)) {
        qWarning().noquote() << "A later start cannot reach this one:" << m_server->errorString();
        m_server.reset();
        return false;
    }
    connect(m_server.get(), &QLocalServer::newConnection, this, &SingleInstance::serve);
    return true;
}

void SingleInstance::serve()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // One request only, and nothing else is read from the socket.
            if (socket->bytesAvailable() < OpenRequest.size())
                return;
            const bool open = socket->read(OpenRequest.size()) == OpenRequest;
            socket->disconnectFromServer();
            if (open)
                emit activationRequested();
        });
    }
}

bool SingleInstance::handOver()
{
    const QDeadlineTimer deadline(HandOverWaitMs);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(m_socketName);
        if (socket.waitForConnected(int(deadline.remainingTime()))) {
            socket.write(OpenRequest);
            const bool sent = socket.waitForBytesWritten(int(deadline.remainingTime()));
            socket.disconnectFromServer();
            return sent;
        }
        QThread::msleep(RetryPauseMs);
    }
    return false;
}

#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;

/// Keeps one running app per user data folder. A later start asks the running one to show its main
/// window and ends, instead of keeping a second set of windows, connections and local indexes that
/// would overwrite the first one's.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    /// What claim() found.
    enum class Claim {
        /// This process is the one that runs; it now answers later starts.
        Running,
        /// Another process runs and was asked to show its window.
        HandedOver,
        /// Another process holds the data folder but did not take the request.
        Unanswered,
    };

    /// Guards \a dataFolder; the local socket's name is derived from it, in \a socketFolder where
    /// the platform names sockets by path (the user's runtime folder when empty).
    explicit SingleInstance(const QString &dataFolder, const QString &socketFolder = {}, QObject *parent = nullptr);
    ~SingleInstance() override;

    /// Takes the data folder for this process or hands over to the process that has it. A folder
    /// that cannot hold a lock is not guarded: the app still starts.
    Claim claim();
    /// The process that holds the data folder, when claim() did not take it; 0 when unknown.
    qint64 runningProcess() const { return m_runningPid; }

signals:
    /// A later start asked for the main window.
    void activationRequested();

private:
    bool listen();
    bool handOver();
    void serve();

    QString m_dataFolder;
    QString m_socketFolder;
    QString m_socketName;
    QLockFile m_lock;
    std::unique_ptr<QLocalServer> m_server;
    qint64 m_runningPid = 0;
};

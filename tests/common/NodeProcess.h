#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

/// A Node.js server script run as a child process for a test: started with its arguments, ready once
/// it prints "listening on http://…", and stopped, killed, frozen or thawed on demand.
class NodeProcess
{
public:
    NodeProcess() = default;
    ~NodeProcess();
    NodeProcess(const NodeProcess &) = delete;
    NodeProcess &operator=(const NodeProcess &) = delete;

    /// Runs node with \a arguments and waits for its listening line; false with errorText() set
    /// when it does not start or exits first.
    bool start(const QStringList &arguments);
    /// Asks the process to end (SIGTERM), then kills it if it lingers.
    void stop();
    /// Kills the process at once (SIGKILL), as a crash would.
    void kill();
    /// Suspends or resumes the process (SIGSTOP / SIGCONT).
    void freeze();
    void thaw();

    bool isRunning() const { return m_process.state() == QProcess::Running; }
    /// The address from the listening line, e.g. http://127.0.0.1:41234.
    QString baseUrl() const { return m_baseUrl; }
    QString errorText() const { return m_error; }

private:
    void signal(int number);

    QProcess m_process;
    QString m_baseUrl;
    QString m_error;
};

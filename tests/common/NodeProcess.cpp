/*
 * Runs one child process at a time and drives it with blocking waits, so callers need no event
 * loop. start() ends any previous run, then reads standard output until a line yields the base
 * URL. The other methods do nothing once the process has ended.
 */
#include "NodeProcess.h"

#include <QDeadlineTimer>
#include <QRegularExpression>

#include <csignal>
#include <sys/types.h>

NodeProcess::~NodeProcess()
{
    kill();
}

bool NodeProcess::start(const QStringList &arguments)
{
    kill();
    m_baseUrl.clear();
    m_error.clear();
    m_process.setProgram(QStringLiteral(BRISKO_NODE));
    m_process.setArguments(arguments);
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.setReadChannel(QProcess::StandardOutput);
    m_process.start();
    if (!m_process.waitForStarted(10000)) {
        m_error = QStringLiteral("could not start node: %1").arg(m_process.errorString());
        return false;
    }
    static const QRegularExpression listening(QStringLiteral("listening on (http://\\S+)"));
    const QDeadlineTimer deadline(20000);
    QByteArray seen;
    while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
        // Lines already buffered are taken before waiting for more; the 200 ms slices let the loop
        // notice an early exit or the 20 s deadline.
        if (!m_process.canReadLine() && !m_process.waitForReadyRead(200))
            continue;
        while (m_process.canReadLine()) {
            const QByteArray line = m_process.readLine();
            seen += line;
            const auto match = listening.match(QString::fromUtf8(line));
            if (match.hasMatch()) {
                m_baseUrl = match.captured(1);
                return true;
            }
        }
    }
    m_error = QStringLiteral("the server did not start: %1 %2")
                  .arg(QString::fromUtf8(seen), QString::fromUtf8(m_process.readAllStandardError()));
    kill();
    return false;
}

void NodeProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // A suspended process would leave SIGTERM pending, so it has to resume before it can end by
    // itself.
    thaw();
    m_process.terminate();
    if (!m_process.waitForFinished(5000))
        kill();
}

void NodeProcess::kill()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    thaw();
    m_process.kill();
    m_process.waitForFinished(5000);
}

void NodeProcess::freeze()
{
    signal(SIGSTOP);
}

void NodeProcess::thaw()
{
    signal(SIGCONT);
}

void NodeProcess::signal(int number)
{
    // Without a running process processId() is 0, and ::kill(0, …) would signal the caller's whole
    // process group, the test included.
    if (m_process.state() == QProcess::Running)
        ::kill(static_cast<pid_t>(m_process.processId()), number);
}

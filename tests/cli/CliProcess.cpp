/*
 * Runs one child process and gathers its two output streams into byte buffers that can be read
 * during the run or after it. Construction starts the process and hands over all its input; the
 * waiting methods and the ready-read signals then both feed collect(), which appends what has
 * arrived. The static run() chains construction, waiting and reading for callers that need just
 * the result.
 */
#include "CliProcess.h"

#include <QElapsedTimer>
#include <QProcessEnvironment>

CliProcess::CliProcess(const QStringList &arguments, const QString &password, const QByteArray &input)
    : m_process(std::make_unique<QProcess>())
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // An inherited value would otherwise stand in for a password the caller left out on purpose.
    environment.remove(QStringLiteral("BRISKO_PASSWORD"));
    if (!password.isEmpty())
        environment.insert(QStringLiteral("BRISKO_PASSWORD"), password);
    m_process->setProcessEnvironment(environment);
    QObject::connect(m_process.get(), &QProcess::readyReadStandardOutput, [this] { collect(); });
    QObject::connect(m_process.get(), &QProcess::readyReadStandardError, [this] { collect(); });
    m_process->start(QStringLiteral(BRISKO_CLI), arguments);
    if (!input.isEmpty())
        m_process->write(input);
    m_process->closeWriteChannel();
}

CliProcess::~CliProcess()
{
    if (m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
}

bool CliProcess::waitForExit(int timeoutMs)
{
    const bool ended = m_process->state() == QProcess::NotRunning || m_process->waitForFinished(timeoutMs);
    // Takes what is still in the pipes, also after a time-out.
    collect();
    return ended && m_process->exitStatus() == QProcess::NormalExit;
}

bool CliProcess::waitForOutput(const QString &text, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!out().contains(text) && !err().contains(text)) {
        if (m_process->state() == QProcess::NotRunning || clock.hasExpired(timeoutMs))
            return false;
        // Waits in slices of 100 ms, so an exit or the deadline is noticed soon.
        m_process->waitForReadyRead(100);
        collect();
    }
    return true;
}

int CliProcess::run(const QStringList &arguments, const QString &password, QString *out, QString *err,
                    const QByteArray &input)
{
    CliProcess process(arguments, password, input);
    const bool ended = process.waitForExit();
    if (out)
        *out = process.out();
    if (err)
        *err = process.err();
    return ended ? process.exitCode() : -1;
}

void CliProcess::collect()
{
    m_out += m_process->readAllStandardOutput();
    m_err += m_process->readAllStandardError();
}

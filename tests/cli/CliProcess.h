#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

/// One run of the built brisko-cli, with its output collected as it arrives.
class CliProcess
{
public:
    /// Starts brisko-cli with \a arguments; \a password goes to BRISKO_PASSWORD unless empty,
    /// and \a input is all that standard input holds.
    CliProcess(const QStringList &arguments, const QString &password, const QByteArray &input = {});
    ~CliProcess();

    /// Waits for the end, at most \a timeoutMs; false when it did not end.
    bool waitForExit(int timeoutMs = 60000);
    /// Waits until standard output or standard error holds \a text.
    bool waitForOutput(const QString &text, int timeoutMs = 30000);

    /// True once the process has ended; lets a test keep its own event loop running meanwhile.
    bool hasEnded() const { return m_process->state() == QProcess::NotRunning; }

    /// Sends SIGTERM, as a service manager or `kill` would.
    void terminate() { m_process->terminate(); }

    int exitCode() const { return m_process->exitCode(); }
    QString out() const { return QString::fromUtf8(m_out); }
    QString err() const { return QString::fromUtf8(m_err); }
    QStringList outLines() const { return out().split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
    QStringList errLines() const { return err().split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

    /// Runs to the end and returns the exit code, or -1 when it did not end in time.
    static int run(const QStringList &arguments, const QString &password, QString *out = nullptr,
                   QString *err = nullptr, const QByteArray &input = {});

private:
    void collect();

    std::unique_ptr<QProcess> m_process;
    QByteArray m_out;
    QByteArray m_err;
};

#pragma once

#include "CliOptions.h"
#include "ExitCode.h"

#include <QObject>
#include <QString>

class CliSession;
class Console;

/// One brisko-cli command: checked, signed in, run, and finished exactly once with an exit code.
class Command : public QObject
{
    Q_OBJECT

public:
    Command(const CliOptions &options, CliSession *session, Console *console, QObject *parent = nullptr);

    /// Checks the command's own arguments; an empty text when they are usable.
    virtual QString validate() { return {}; }
    /// Signs in with \a email and \a password unless the command creates the account itself,
    /// then runs the command.
    void start(const QString &email, const QString &password);

    bool isFinished() const { return m_finished; }
    /// The user interrupted the run: the command ends what it has running so that the other side
    /// learns of it. Returns whether anything was ended, whose word still has to reach the peer.
    virtual bool interrupt() { return false; }

signals:
    void finished(int exitCode);

protected:
    /// Whether start() signs in before run().
    virtual bool needsSignIn() const { return true; }
    /// The command's work; runs once, signed in when needsSignIn().
    virtual void run() = 0;

    void finish(ExitCode code);
    /// Prints \a message as the one error line, then finishes with \a code.
    void fail(ExitCode code, const QString &message);
    /// Fails as a service failure: "\a what: \a error".
    void failWith(const QString &what, const QString &error);

    const CliOptions m_options;
    CliSession *m_session;
    Console *m_console;
    QString m_email;
    QString m_password;

private:
    bool m_finished = false;
};

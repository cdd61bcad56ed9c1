/*
 * Carries a command from its credentials to a single exit code. start() keeps the credentials for
 * the subclass and enters run() directly or after a successful sign-in; every ending then goes
 * through finish().
 */
#include "Command.h"

#include "CliSession.h"
#include "Console.h"

#include <QPointer>

Command::Command(const CliOptions &options, CliSession *session, Console *console, QObject *parent)
    : QObject(parent)
    , m_options(options)
    , m_session(session)
    , m_console(console)
{
}

void Command::start(const QString &email, const QString &password)
{
    m_email = email;
    m_password = password;
    if (!needsSignIn()) {
        run();
        return;
    }
    // The answer arrives later, when the command may already have been destroyed.
    const QPointer<Command> self(this);
    m_session->signIn(email, password, [self](const QString &error) {
        if (!self)
            return;
        if (!error.isEmpty()) {
            self->fail(ExitCode::ServiceFailure, QStringLiteral("sign-in failed: %1").arg(error));
            return;
        }
        self->run();
    });
}

void Command::finish(ExitCode code)
{
    if (m_finished)
        return;
    // Set before the signal, so a slot that calls back into finish() or fail() changes nothing.
    m_finished = true;
    emit finished(int(code));
}

void Command::fail(ExitCode code, const QString &message)
{
    if (m_finished)
        return;
    m_console->printError(message);
    finish(code);
}

void Command::failWith(const QString &what, const QString &error)
{
    fail(ExitCode::ServiceFailure, QStringLiteral("%1: %2").arg(what, error));
}

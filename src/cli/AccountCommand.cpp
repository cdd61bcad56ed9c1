/*
 * Registers an account through the session, then reports the new id as a JSON event or a line of
 * text and finishes the command. A refusal ends it with the service failure code.
 */
#include "AccountCommand.h"

#include "CliSession.h"
#include "Console.h"

#include <QJsonObject>
#include <QPointer>

void AccountCommand::run()
{
    // The argument list must not be empty here, as constFirst() needs an element.
    const QString username = m_options.arguments().constFirst();
    const QPointer<AccountCommand> self(this);
    m_session->registerAccount(m_email, m_password, username, [self, username](const QString &error) {
        // The callback is handed over without a context object, so the guarded pointer tells
        // whether the command still exists when the answer comes.
        if (!self)
            return;
        if (!error.isEmpty()) {
            self->fail(ExitCode::ServiceFailure, QStringLiteral("registration failed: %1").arg(error));
            return;
        }
        const QString id = self->m_session->userId();
        if (self->m_console->json())
            self->m_console->printEvent({ { QStringLiteral("event"), QStringLiteral("registered") },
                                          { QStringLiteral("username"), username },
                                          { QStringLiteral("id"), id } });
        else
            self->m_console->printResult(QStringLiteral("Registered %1 (%2)").arg(username, id));
        self->finish(ExitCode::Success);
    });
}

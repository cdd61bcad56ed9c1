/*
 * Fetches the user's past transfers in one call and prints one line for each, in the order the
 * service returned them. The limit from the options goes along with the request, so nothing is cut
 * off here. An empty history prints nothing and still ends in success.
 */
#include "HistoryCommand.h"

#include "CliSession.h"
#include "Console.h"

#include "service/TransfersApi.h"

void HistoryCommand::run()
{
    m_session->transfers()
        ->getHistory(m_options.limit())
        .onFinished(this,
                    [this](const QList<TransferRecord> &records) {
                        for (const TransferRecord &record : records)
                            print(record);
                        finish(ExitCode::Success);
                    })
        .onFailed(this, [this](const ServiceError &error) {
            failWith(QStringLiteral("cannot list transfers"), CliSession::errorText(error));
        });
}

void HistoryCommand::print(const TransferRecord &record)
{
    const QString userId = m_session->userId();
    // The record is seen from the signed-in user's side: whatever that user did not send counts as
    // received, and the other party is chosen with the same id.
    const QString direction = record.isSentBy(userId) ? QStringLiteral("sent") : QStringLiteral("received");
    const User other = record.otherParty(userId);
    if (m_console->json()) {
        m_console->printEvent({ { QStringLiteral("event"), QStringLiteral("transfer") },
                                { QStringLiteral("id"), record.id },
                                { QStringLiteral("direction"), direction },
                                { QStringLiteral("username"), other.username },
                                { QStringLiteral("userId"), other.id },
                                { QStringLiteral("fileName"), record.fileName },
                                { QStringLiteral("fileSize"), record.fileSize },
                                { QStringLiteral("status"), record.status },
                                { QStringLiteral("createdAt"), record.createdAt } });
        return;
    }
    // The text form leaves out both ids, which only the JSON event carries.
    m_console->printFields({ record.createdAt, direction, other.username, record.status,
                             QString::number(record.fileSize), record.fileName });
}

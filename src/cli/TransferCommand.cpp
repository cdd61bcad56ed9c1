#include "TransferCommand.h"

#include "CliTransfers.h"
#include "Console.h"

#include "transfer/TransferEngine.h"

#include <QPointer>

TransferCommand::TransferCommand(const CliOptions &options, CliSession *session, Console *console, QObject *parent)
    : Command(options, session, console, parent)
    , m_reporter(console)
{
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        if (!isFinished())
            timedOut();
    });
}

bool TransferCommand::interrupt()
{
    return m_transfers && m_transfers->engine()->cancelAll() > 0;
}

TransferCommand::~TransferCommand() = default;

void TransferCommand::run()
{
    if (m_options.timeoutSeconds() > 0)
        m_deadline.start(std::chrono::milliseconds(qint64(m_options.timeoutSeconds() * 1000)));
    const QPointer<TransferCommand> self(this);
    m_session->fetchFriends([self](const QList<User> &friends, const QString &error) {
        if (!self || self->isFinished())
            return;
        if (!error.isEmpty()) {
            self->fail(ExitCode::ServiceFailure, QStringLiteral("cannot list friends: %1").arg(error));
            return;
        }
        self->m_friends = friends;
        if (self->prepare())
            self->startTransfers();
    });
}

void TransferCommand::timedOut()
{
    fail(ExitCode::Timeout, QStringLiteral("timed out after %1 s").arg(m_options.timeoutSeconds()));
}

void TransferCommand::startTransfers()
{
    CliTransfers::Settings settings;
    settings.serverUrl = m_session->serverUrl();
    settings.iceServers = m_options.iceServers();
    settings.loopbackOnly = m_options.loopbackOnly();
    settings.directory = m_options.directory();
    settings.retryIntervalMs = int(m_options.retryIntervalSeconds() * 1000);
    settings.quickRetries = m_options.quickRetries();
    // Without a deadline a sender would wait for the service forever; a receiver is meant to.
    settings.keepTrying = m_options.timeoutSeconds() > 0 || m_options.command() == QLatin1String("receive");
    m_transfers = std::make_unique<CliTransfers>(m_session->session(), settings);
    connect(m_transfers->engine(), &TransferEngine::transferEvent, this, [this](const TransferEvent &event) {
        if (!isFinished())
            handleEvent(event);
    });
    connect(m_transfers.get(), &CliTransfers::unavailable, this,
            [this](const QString &reason) { fail(ExitCode::ServiceFailure, reason); });
    connect(m_transfers.get(), &CliTransfers::linkLost, this, [this] {
        if (m_console->json())
            m_console->printEvent({ { QStringLiteral("event"), QStringLiteral("offline") } });
        else
            m_console->printNote(QStringLiteral("Lost the connection to the service; trying again"));
    });
    connect(m_transfers.get(), &CliTransfers::linkBack, this, [this] {
        if (m_console->json())
            m_console->printEvent({ { QStringLiteral("event"), QStringLiteral("online") } });
        else
            m_console->printNote(QStringLiteral("Connected to the service again"));
    });
    connect(m_transfers.get(), &CliTransfers::connected, this, [this] {
        if (m_connectedOnce || isFinished())
            return;
        m_connectedOnce = true;
        connected();
    });
}

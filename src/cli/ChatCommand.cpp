/*
 * Finds a friend by username, then either prints the chat with them or, when a message text was
 * given, sends it. Sending tries the realtime link first and turns to HTTP only if the link is not
 * up in time. Once the text has gone out over the link there is no second route, only a wait for
 * the echo. Both routes report through sent(), which lets the first outcome stand.
 */
#include "ChatCommand.h"

#include "CliSession.h"
#include "Console.h"

#include "service/ChatApi.h"
#include "service/SessionStore.h"
#include "transfer/ChatChannel.h"
#include "transfer/RealtimeConnection.h"

#include <QTimer>
#include <QUrl>

ChatCommand::ChatCommand(const CliOptions &options, CliSession *session, Console *console, QObject *parent)
    : Command(options, session, console, parent)
{
}

// This body runs before the members are destroyed, so m_realtime still exists while the channel
// goes.
ChatCommand::~ChatCommand()
{
    // The channel listens to the connection's socket, so it goes first.
    delete m_channel;
}

void ChatCommand::run()
{
    const QString username = m_options.arguments().constFirst();
    m_session->fetchFriends([this, username](const QList<User> &friends, const QString &error) {
        // An error is tested before the list is searched, so that a failed request is not reported
        // as a missing friend.
        if (!error.isEmpty()) {
            failWith(QStringLiteral("cannot list friends"), error);
            return;
        }
        const auto found = CliSession::findFriend(friends, username);
        if (!found) {
            fail(ExitCode::ServiceFailure, QStringLiteral("%1 is not among your friends").arg(username));
            return;
        }
        // Copied into the command, because the replies that need the id and the name arrive after
        // this list is gone.
        m_friend = *found;
        if (m_options.messageText().isEmpty())
            printThread();
        else
            sendOverLink();
    });
}

void ChatCommand::printThread()
{
    // The ChatApi is a temporary that ends with this statement; the handlers are attached to what
    // getMessages() returns.
    ChatApi(m_session->client())
        .getMessages(m_friend.id)
        .onFinished(this,
                    [this](const QList<ChatMessage> &messages) {
                        // An empty chat prints nothing and still finishes with success.
                        for (const ChatMessage &message : messages) {
                            if (m_console->json())
                                m_console->printEvent({ { QStringLiteral("event"), QStringLiteral("message") },
                                                        { QStringLiteral("id"), message.id },
                                                        { QStringLiteral("from"), message.sender.username },
                                                        { QStringLiteral("fromId"), message.senderId },
                                                        { QStringLiteral("content"), message.content },
                                                        { QStringLiteral("createdAt"), message.createdAt } });
                            else
                                m_console->printFields({ message.createdAt, message.sender.username, message.content });
                        }
                        finish(ExitCode::Success);
                    })
        .onFailed(this, [this](const ServiceError &error) {
            failWith(QStringLiteral("cannot read the chat with %1").arg(m_friend.username),
                     CliSession::errorText(error));
        });
}

// Connects every signal and starts the wait before it sets the token at the end, so no change of
// the link or answer of the channel can come before its handler. Exactly one of two things then
// happens to the wait: the link stops it and sends the text, or it runs out and HTTP takes over.
void ChatCommand::sendOverLink()
{
    m_realtime = std::make_unique<RealtimeConnection>(QUrl(m_session->serverUrl()));
    m_channel = new ChatChannel(m_realtime.get());
    const QString text = m_options.messageText();
    // The echo names no receiver; a run sends one message, so its text is what identifies it.
    connect(m_channel, &ChatChannel::messageSent, this, [this, text](const ChatMessage &message) {
        if (message.content == text)
            sent(message, QStringLiteral("realtime"));
    });
    connect(m_channel, &ChatChannel::sendRefused, this, [this](const QString &reason, int retryAfter) {
        // A retryAfter of 30 adds " (try again in 30 s)"; zero or less adds nothing.
        const QString wait = retryAfter > 0 ? QStringLiteral(" (try again in %1 s)").arg(retryAfter) : QString();
        failWith(QStringLiteral("the service held the message back"), reason + wait);
    });

    auto *linkWait = new QTimer(this);
    linkWait->setSingleShot(true);
    connect(linkWait, &QTimer::timeout, this, [this] {
        // The single-shot timer is already inactive here, so a link that still comes up fails the
        // isActive() test below and does not send the text a second time. The token is cleared
        // before the HTTP request begins.
        m_realtime->setToken({});
        sendOverHttp();
    });
    connect(m_realtime.get(), &RealtimeConnection::connectedChanged, this, [this, linkWait, text] {
        // The signal also comes when the link drops, and again if it reconnects. The stopped timer
        // marks that the text has gone out or that HTTP has taken over.
        if (!m_realtime->connected() || !linkWait->isActive())
            return;
        linkWait->stop();
        m_channel->sendMessage(m_friend.id, text);
        // Once it has gone out, sending again over HTTP could store it twice; without an echo the
        // run can only say it does not know.
        QTimer::singleShot(EchoWaitMs, this, [this] {
            fail(ExitCode::Timeout, QStringLiteral("the service did not confirm the message to %1; it may not have "
                                                   "been stored")
                                        .arg(m_friend.username));
        });
    });
    linkWait->start(LinkWaitMs);
    m_realtime->setToken(m_session->session()->token());
}

// Reached only when the link wait ran out, so nothing has been sent over the channel before.
void ChatCommand::sendOverHttp()
{
    ChatApi(m_session->client())
        .sendMessage(m_friend.id, m_options.messageText())
        .onFinished(this, [this](const ChatMessage &message) { sent(message, QStringLiteral("http")); })
        .onFailed(this, [this](const ServiceError &error) {
            failWith(QStringLiteral("cannot send the message to %1").arg(m_friend.username),
                     CliSession::errorText(error));
        });
}

// Common end of both routes; the route goes into the JSON event only, so the plain text reads the
// same for either.
void ChatCommand::sent(const ChatMessage &message, const QString &route)
{
    // An echo can still arrive after a refusal or the echo timeout has ended the command, and must
    // not report a second result.
    if (isFinished())
        return;
    if (m_console->json())
        m_console->printEvent({ { QStringLiteral("event"), QStringLiteral("sent") },
                                { QStringLiteral("id"), message.id },
                                { QStringLiteral("to"), m_friend.username },
                                { QStringLiteral("toId"), m_friend.id },
                                { QStringLiteral("content"), message.content },
                                { QStringLiteral("createdAt"), message.createdAt },
                                { QStringLiteral("route"), route } });
    else
        m_console->printResult(QStringLiteral("Message sent to %1").arg(m_friend.username));
    finish(ExitCode::Success);
}

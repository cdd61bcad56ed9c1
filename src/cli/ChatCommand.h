#pragma once

#include "Command.h"

#include "service/ChatMessage.h"
#include "service/User.h"

#include <memory>

class ChatChannel;
class RealtimeConnection;

/// `chat USERNAME`: the thread with a friend, oldest first; `chat USERNAME --send TEXT` sends a
/// message, over the realtime link when it comes up in time and over HTTP otherwise.
class ChatCommand : public Command
{
    Q_OBJECT

public:
    /// How long a send waits for the realtime link before it goes over HTTP.
    static constexpr int LinkWaitMs = 5000;
    /// How long a message sent over the link waits for the service to confirm it.
    static constexpr int EchoWaitMs = 15000;

    ChatCommand(const CliOptions &options, CliSession *session, Console *console, QObject *parent = nullptr);
    ~ChatCommand() override;

protected:
    void run() override;

private:
    void printThread();
    void sendOverLink();
    void sendOverHttp();
    void sent(const ChatMessage &message, const QString &route);

    User m_friend;
    std::unique_ptr<RealtimeConnection> m_realtime;
    ChatChannel *m_channel = nullptr;
};

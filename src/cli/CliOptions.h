#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include "service/TransfersApi.h"
#include "transfer/socketio/SocketIoClient.h"
#include "transfer/webrtc/IceServer.h"

/// Everything brisko-cli was asked to do, checked before anything touches the network.
class CliOptions
{
public:
    /// How the command line ended up: run a command, print a text and stop, or fail as a usage error.
    enum class Outcome { Run, PrintAndExit, UsageError };

    /// Parses \a arguments (argv, program name first).
    static CliOptions parse(const QStringList &arguments);

    Outcome outcome() const { return m_outcome; }
    /// The help or version text for PrintAndExit, or the one-line error for UsageError.
    QString text() const { return m_text; }

    QString server() const { return m_server; }
    QString email() const { return m_email; }
    bool passwordFromStdin() const { return m_passwordStdin; }
    bool json() const { return m_json; }
    QString command() const { return m_command; }
    QStringList arguments() const { return m_arguments; }

    /// STUN servers for peer connections; empty means none.
    QList<IceServer> iceServers() const { return m_iceServers; }
    bool loopbackOnly() const { return m_loopbackOnly; }
    /// send: continue interrupted transfers of the same files where possible.
    bool resume() const { return m_resume; }
    /// The receive directory; empty means the user's download folder.
    QString directory() const { return m_directory; }
    int count() const { return m_count; }
    /// Seconds before giving up; 0 means no limit.
    double timeoutSeconds() const { return m_timeoutSeconds; }
    /// Seconds between attempts once the service has stayed unreachable for a while.
    double retryIntervalSeconds() const { return m_retryIntervalSeconds; }
    /// Quick reconnection attempts before the retry interval takes over (a test seam).
    int quickRetries() const { return m_quickRetries; }
    QString fromUser() const { return m_fromUser; }
    /// How many transfers `history` lists.
    int limit() const { return m_limit; }
    /// The message `chat --send` sends; empty when the thread is to be printed.
    QString messageText() const { return m_messageText; }

    /// Whether the command moves files and so needs the realtime connection and the engine.
    bool transfersFiles() const;

    static QString helpText();

private:
    static CliOptions usageError(const QString &text);

    Outcome m_outcome = Outcome::Run;
    QString m_text;
    QString m_server;
    QString m_email;
    bool m_passwordStdin = false;
    bool m_json = false;
    QString m_command;
    QStringList m_arguments;
    QList<IceServer> m_iceServers;
    bool m_loopbackOnly = false;
    bool m_resume = false;
    QString m_directory;
    int m_count = 1;
    double m_timeoutSeconds = 0;
    double m_retryIntervalSeconds = 30;
    int m_quickRetries = SocketIoClientOptions {}.reconnectionAttempts;
    QString m_fromUser;
    int m_limit = TransfersApi::DefaultHistoryLimit;
    QString m_messageText;
};

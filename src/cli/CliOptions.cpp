#include "CliOptions.h"

#include "service/BuildInfo.h"

#include <QCommandLineParser>
#include <QUrl>

#include <cmath>

namespace {

const QString Register = QStringLiteral("register");
const QString Friends = QStringLiteral("friends");
const QString Requests = QStringLiteral("requests");
const QString Request = QStringLiteral("request");
const QString Accept = QStringLiteral("accept");
const QString Decline = QStringLiteral("decline");
const QString Send = QStringLiteral("send");
const QString Receive = QStringLiteral("receive");
const QString History = QStringLiteral("history");
const QString Chat = QStringLiteral("chat");

/// The most transfers the service lists in one answer.
constexpr int MaxHistoryLimit = 500;

const char Description[] =
    "Brisko from the command line: accounts, friends, chat and peer-to-peer file transfers.\n"
    "\n"
    "Commands:\n"
    "  register USERNAME          create the account with --email and the password\n"
    "  friends                    list friends: username and id, one per line\n"
    "  requests                   list pending friend requests, incoming and outgoing\n"
    "  request USERNAME           ask USERNAME to become a friend\n"
    "  accept USERNAME            accept USERNAME's friend request\n"
    "  decline USERNAME           decline USERNAME's friend request\n"
    "  send USERNAME FILE...      send the files, in order, to the friend USERNAME\n"
    "  receive                    accept files from friends and save them; prints each saved path.\n"
    "                             Offers from anyone not allowed by --from, and offers beyond\n"
    "                             --count, are declined so that their senders do not wait.\n"
    "  history                    list transfers, newest first: time, direction, other party,\n"
    "                             status, size in bytes and file name\n"
    "  chat USERNAME              print the thread with the friend USERNAME, oldest first: time,\n"
    "                             sender and text; with --send TEXT, send TEXT to them instead\n"
    "\n"
    "The password is read from one line of standard input with --password-stdin, otherwise from\n"
    "the BRISKO_PASSWORD environment variable; it is never taken from an argument.\n"
    "\n"
    "Relay servers: after sign-in, the relays the service lends (with short-lived credentials) are\n"
    "used besides --ice-servers. A list with credentials of its own is better given in the\n"
    "BRISKO_ICE_SERVERS environment variable than on the command line, where other users of the\n"
    "machine can read it; --ice-servers wins where both are set.\n"
    "\n"
    "With --json, transfer events carry \"path\": \"direct\" or \"relayed\" once the peers are\n"
    "connected, and \"completed\" carries the file's \"localPath\".";

const char ExitCodes[] = "\nExit codes:\n"
                         "  0  success\n"
                         "  1  a transfer failed or was declined\n"
                         "  2  usage error\n"
                         "  3  sign-in or service failure\n"
                         "  4  timeout\n"
                         "  130, 143  interrupted (SIGINT, SIGTERM); partial files are removed\n";

/// The parser with every option; options that only some commands take are checked afterwards.
struct Parser {
    Parser()
    {
        parser.setApplicationDescription(QString::fromLatin1(Description));
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.addPositionalArgument(QStringLiteral("COMMAND"),
                                     QStringLiteral("One of the commands above, with its arguments."),
                                     QStringLiteral("COMMAND [ARGUMENTS...]"));
        // Only tests shorten the first, quick reconnection attempts; a user has no reason to.
        quickRetries.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOptions({ help, version, server, email, passwordStdin, json, iceServers, loopbackOnly, dir, count,
                            timeout, retryInterval, quickRetries, from, limit, send, resume });
    }

    QCommandLineParser parser;
    QCommandLineOption help { { QStringLiteral("h"), QStringLiteral("help") }, QStringLiteral("Show this help.") };
    QCommandLineOption version { QStringLiteral("version"), QStringLiteral("Show the version.") };
    QCommandLineOption server { QStringLiteral("server"),
                                QStringLiteral("Service address (default: %1).").arg(BuildInfo::serviceUrl()),
                                QStringLiteral("URL") };
    QCommandLineOption email { QStringLiteral("email"), QStringLiteral("Account e-mail address."),
                               QStringLiteral("EMAIL") };
    QCommandLineOption passwordStdin { QStringLiteral("password-stdin"),
                                       QStringLiteral("Read the password from the first line of standard input.") };
    QCommandLineOption json { QStringLiteral("json"),
                              QStringLiteral("Print one JSON object per event on standard output, for scripts.") };
    QCommandLineOption iceServers { QStringLiteral("ice-servers"),
                                    QStringLiteral(
                                        "send, receive: \"none\" or a comma-separated list of "
                                        "stun:HOST:PORT and turn:USER:PASSWORD@HOST:PORT[?transport=udp|tcp] "
                                        "(turns: alike) servers, used with the relays the service "
                                        "lends (default: the built-in list)."),
                                    QStringLiteral("LIST") };
    QCommandLineOption loopbackOnly { QStringLiteral("loopback-only"),
                                      QStringLiteral(
                                          "send, receive: connect peers over the loopback interface only.") };
    QCommandLineOption dir { QStringLiteral("dir"),
                             QStringLiteral("receive: save into DIR (default: the download folder)."),
                             QStringLiteral("DIR") };
    QCommandLineOption count { QStringLiteral("count"), QStringLiteral("receive: stop after N transfers (default: 1)."),
                               QStringLiteral("N") };
    QCommandLineOption timeout { QStringLiteral("timeout"),
                                 QStringLiteral("send, receive: give up after SECONDS (default: no limit)."),
                                 QStringLiteral("SECONDS") };
    QCommandLineOption retryInterval { QStringLiteral("retry-interval"),
                                       QStringLiteral(
                                           "send, receive: while the service stays unreachable, try it again "
                                           "every SECONDS (default: 30)."),
                                       QStringLiteral("SECONDS") };
    QCommandLineOption quickRetries { QStringLiteral("quick-retries"),
                                      QStringLiteral("send, receive: quick reconnection attempts before the retry "
                                                     "interval takes over (default: 10)."),
                                      QStringLiteral("N") };
    QCommandLineOption from { QStringLiteral("from"), QStringLiteral("receive: accept files from USERNAME only."),
                              QStringLiteral("USERNAME") };
    QCommandLineOption limit { QStringLiteral("limit"),
                               QStringLiteral("history: list at most N transfers, 1 to 500 (default: 50)."),
                               QStringLiteral("N") };
    QCommandLineOption send { QStringLiteral("send"),
                              QStringLiteral("chat: send TEXT to the friend instead of printing the thread."),
                              QStringLiteral("TEXT") };
    QCommandLineOption resume { QStringLiteral("resume"),
                                QStringLiteral("send: go on with an interrupted transfer of each file to that friend "
                                               "where the receiver stopped, if there is one.") };
};

/// How many positional arguments each command takes: at least, and at most (-1: no limit).
struct Arity {
    QString command;
    int minimum;
    int maximum;
    const char *usage;
};

const QList<Arity> &arities()
{
    static const QList<Arity> table = {
        { Register, 1, 1, "register USERNAME" },
        { Friends, 0, 0, "friends" },
        { Requests, 0, 0, "requests" },
        { Request, 1, 1, "request USERNAME" },
        { Accept, 1, 1, "accept USERNAME" },
        { Decline, 1, 1, "decline USERNAME" },
        { Send, 2, -1, "send USERNAME FILE..." },
        { Receive, 0, 0, "receive [--dir DIR] [--count N] [--timeout SECONDS] [--from USERNAME]" },
        { History, 0, 0, "history [--limit N]" },
        { Chat, 1, 1, "chat USERNAME [--send TEXT]" },
    };
    return table;
}

std::optional<QString> normalizedServer(const QString &text)
{
    QString trimmed = text.trimmed();
    while (trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()
        || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) || !url.path().isEmpty()
        || url.hasQuery() || url.hasFragment())
        return std::nullopt;
    return trimmed;
}

} // namespace

CliOptions CliOptions::usageError(const QString &text)
{
    CliOptions options;
    options.m_outcome = Outcome::UsageError;
    options.m_text = text;
    return options;
}

QString CliOptions::helpText()
{
    Parser p;
    return p.parser.helpText() + QString::fromLatin1(ExitCodes);
}

bool CliOptions::transfersFiles() const
{
    return m_command == Send || m_command == Receive;
}

CliOptions CliOptions::parse(const QStringList &arguments)
{
    Parser p;
    if (!p.parser.parse(arguments)) {
        QString error = p.parser.errorText();
        if (error.contains(QLatin1String("'password'")))
            error += QStringLiteral(" The password is read from --password-stdin or BRISKO_PASSWORD.");
        return usageError(error);
    }

    CliOptions options;
    if (p.parser.isSet(p.help)) {
        options.m_outcome = Outcome::PrintAndExit;
        options.m_text = helpText();
        return options;
    }
    if (p.parser.isSet(p.version)) {
        options.m_outcome = Outcome::PrintAndExit;
        options.m_text = QStringLiteral("brisko-cli %1\n").arg(BuildInfo::version());
        return options;
    }

    QStringList positional = p.parser.positionalArguments();
    if (positional.isEmpty())
        return usageError(QStringLiteral("No command given; see brisko-cli --help."));
    options.m_command = positional.takeFirst();
    options.m_arguments = positional;

    const auto arity = std::find_if(arities().cbegin(), arities().cend(),
                                    [&](const Arity &a) { return a.command == options.m_command; });
    if (arity == arities().cend())
        return usageError(QStringLiteral("Unknown command \"%1\"; see brisko-cli --help.").arg(options.m_command));
    const int given = int(positional.size());
    if (given < arity->minimum || (arity->maximum >= 0 && given > arity->maximum))
        return usageError(QStringLiteral("Usage: brisko-cli [options] %1").arg(QLatin1String(arity->usage)));

    // Options that a command would silently ignore are reported instead.
    const bool receiving = options.m_command == Receive;
    const QList<std::pair<const QCommandLineOption *, bool>> scoped = {
        { &p.dir, receiving },
        { &p.count, receiving },
        { &p.from, receiving },
        { &p.timeout, options.transfersFiles() },
        { &p.iceServers, options.transfersFiles() },
        { &p.retryInterval, options.transfersFiles() },
        { &p.quickRetries, options.transfersFiles() },
        { &p.loopbackOnly, options.transfersFiles() },
        { &p.limit, options.m_command == History },
        { &p.send, options.m_command == Chat },
        { &p.resume, options.m_command == Send },
    };
    for (const auto &[option, allowed] : scoped) {
        if (!allowed && p.parser.isSet(*option))
            return usageError(
                QStringLiteral("--%1 does not apply to \"%2\".").arg(option->names().constLast(), options.m_command));
    }

    const auto server = normalizedServer(p.parser.isSet(p.server) ? p.parser.value(p.server) : BuildInfo::serviceUrl());
    if (!server)
        return usageError(QStringLiteral(
            "--server needs an http:// or https:// address without a path, such as http://127.0.0.1:3001."));
    options.m_server = *server;

    options.m_email = p.parser.value(p.email).trimmed();
    if (options.m_email.isEmpty())
        return usageError(QStringLiteral("--email is required."));
    options.m_passwordStdin = p.parser.isSet(p.passwordStdin);
    options.m_json = p.parser.isSet(p.json);

    options.m_iceServers = BuildInfo::iceServers();
    const QString iceServersFromEnvironment = qEnvironmentVariable("BRISKO_ICE_SERVERS");
    if (p.parser.isSet(p.iceServers) || !iceServersFromEnvironment.isEmpty()) {
        const bool fromArgument = p.parser.isSet(p.iceServers);
        QString error;
        const std::optional<QList<IceServer>> servers =
            IceServer::parseList(fromArgument ? p.parser.value(p.iceServers) : iceServersFromEnvironment, &error);
        if (!servers)
            return usageError(QStringLiteral("%1: %2.").arg(fromArgument ? QStringLiteral("--ice-servers")
                                                                         : QStringLiteral("BRISKO_ICE_SERVERS"),
                                                            error));
        options.m_iceServers = *servers;
    }
    options.m_loopbackOnly = p.parser.isSet(p.loopbackOnly);
    options.m_resume = p.parser.isSet(p.resume);

    options.m_directory = p.parser.value(p.dir);
    if (p.parser.isSet(p.count)) {
        bool ok = false;
        options.m_count = p.parser.value(p.count).toInt(&ok);
        if (!ok || options.m_count < 1)
            return usageError(QStringLiteral("--count needs a whole number of 1 or more."));
    }
    if (p.parser.isSet(p.timeout)) {
        bool ok = false;
        options.m_timeoutSeconds = p.parser.value(p.timeout).toDouble(&ok);
        if (!ok || !std::isfinite(options.m_timeoutSeconds) || options.m_timeoutSeconds < 0
            || options.m_timeoutSeconds > 30 * 24 * 3600)
            return usageError(QStringLiteral("--timeout needs a number of seconds (0 for no limit)."));
    }
    if (p.parser.isSet(p.retryInterval)) {
        bool ok = false;
        options.m_retryIntervalSeconds = p.parser.value(p.retryInterval).toDouble(&ok);
        if (!ok || !std::isfinite(options.m_retryIntervalSeconds) || options.m_retryIntervalSeconds < 0.1
            || options.m_retryIntervalSeconds > 24 * 3600)
            return usageError(QStringLiteral("--retry-interval needs a number of seconds from 0.1 to 86400."));
    }
    if (p.parser.isSet(p.quickRetries)) {
        bool ok = false;
        options.m_quickRetries = p.parser.value(p.quickRetries).toInt(&ok);
        if (!ok || options.m_quickRetries < 1 || options.m_quickRetries > 100)
            return usageError(QStringLiteral("--quick-retries needs a whole number from 1 to 100."));
    }
    if (p.parser.isSet(p.limit)) {
        bool ok = false;
        options.m_limit = p.parser.value(p.limit).toInt(&ok);
        if (!ok || options.m_limit < 1 || options.m_limit > MaxHistoryLimit)
            return usageError(QStringLiteral("--limit needs a whole number from 1 to %1.").arg(MaxHistoryLimit));
    }
    if (p.parser.isSet(p.send)) {
        options.m_messageText = p.parser.value(p.send);
        if (options.m_messageText.trimmed().isEmpty())
            return usageError(QStringLiteral("--send needs the text of the message."));
    }
    options.m_fromUser = p.parser.value(p.from).trimmed();
    if (p.parser.isSet(p.from) && options.m_fromUser.isEmpty())
        return usageError(QStringLiteral("--from needs a username."));
    return options;
}

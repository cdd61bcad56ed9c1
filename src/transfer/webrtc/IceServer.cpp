/*
 * Turns ICE server entries, written as text or handed out as JSON, into IceServer values whose url
 * is free of credentials, with user and password held apart. parse() does the checking for one
 * entry; parseList() feeds it the parts of a comma-separated list and fails as a whole, while
 * fromJson() feeds it each URL and skips what does not pass. The remaining methods read the
 * results back and rely on the form of url that parse() builds.
 */
#include "transfer/webrtc/IceServer.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

namespace {

const QStringList Schemes = { QStringLiteral("stun"), QStringLiteral("stuns"), QStringLiteral("turn"),
                              QStringLiteral("turns") };

// Decides which rules apply in parse(): relay schemes require credentials, the others refuse them.
bool isRelayScheme(const QString &scheme)
{
    return scheme == QLatin1String("turn") || scheme == QLatin1String("turns");
}

// Without a colon this returns the whole text, which is why parse() tests for the colon
// separately.
QString schemeOf(const QString &text)
{
    return text.section(QLatin1Char(':'), 0, 0).toLower();
}

void fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
}

// HOST, [IPv6] or either with :PORT; nothing that could smuggle a path, a user or a second address in.
bool validHostAndPort(const QString &hostPort, QString *why)
{
    // Group 1 is the port. An IPv6 address needs its brackets, as its colons could not be told
    // from the one before the port; inside them only the characters are checked.
    static const QRegularExpression form(QStringLiteral(R"(^(?:\[[0-9A-Fa-f:.]+\]|[A-Za-z0-9._-]+)(?::(\d{1,5}))?$)"));
    const QRegularExpressionMatch match = form.match(hostPort);
    if (!match.hasMatch()) {
        *why = hostPort.isEmpty() ? QStringLiteral("names no host") : QStringLiteral("has no valid HOST:PORT");
        return false;
    }
    // At most five digits can match, so toInt() cannot overflow, but 0 and 99999 fit the pattern
    // and are refused here.
    if (match.hasCaptured(1)) {
        const int port = match.captured(1).toInt();
        if (port < 1 || port > 65535) {
            *why = QStringLiteral("has a port out of range");
            return false;
        }
    }
    return true;
}

} // namespace

bool IceServer::isRelay() const
{
    return isRelayScheme(schemeOf(url));
}

// Cuts at the first colon and the first question mark: "turn:relay:3478?transport=udp" gives
// "relay:3478".
QString IceServer::hostAndPort() const
{
    QString rest = url.section(QLatin1Char(':'), 1);
    return rest.section(QLatin1Char('?'), 0, 0);
}

std::optional<IceServer> IceServer::parse(const QString &input, QString *error)
{
    const QString text = input.trimmed();
    const QString scheme = schemeOf(text);
    // Messages quote no more than the scheme and a host that was read as one, so that a mistyped
    // entry never puts a password on the screen or in a log.
    if (!text.contains(QLatin1Char(':')) || !Schemes.contains(scheme)) {
        fail(error, QStringLiteral("\"%1:…\" is no stun:, turn: or turns: address").arg(scheme));
        return std::nullopt;
    }
    QString rest = text.section(QLatin1Char(':'), 1);
    QString query;
    // The query is split off before the credentials are read, so a ? in a user or password has to
    // be written as %3F.
    if (const qsizetype mark = rest.indexOf(QLatin1Char('?')); mark >= 0) {
        query = rest.mid(mark + 1);
        rest.truncate(mark);
    }

    IceServer server;
    if (rest.count(QLatin1Char('@')) > 1) {
        fail(error, QStringLiteral("%1:… holds more than one @; write an @ in a user or password as %40").arg(scheme));
        return std::nullopt;
    }
    const qsizetype at = rest.indexOf(QLatin1Char('@'));
    if (isRelayScheme(scheme) && at < 0) {
        fail(error, QStringLiteral("%1:… needs USER:PASSWORD@ before the host").arg(scheme));
        return std::nullopt;
    }
    const QString hostPort = at >= 0 ? rest.mid(at + 1) : rest;
    QString why;
    if (!validHostAndPort(hostPort, &why)) {
        fail(error, QStringLiteral("%1:… %2").arg(scheme, why));
        return std::nullopt;
    }
    // Free of credentials, so it can be quoted in messages and stored as the url.
    const QString bare = scheme + QLatin1Char(':') + hostPort;
    if (isRelayScheme(scheme)) {
        // The user may hold colons (relay services issue "expiry:user"); the password is what follows the last.
        const QString credentials = rest.left(at);
        const qsizetype colon = credentials.lastIndexOf(QLatin1Char(':'));
        // Covers a missing colon (-1), an empty user (0) and an empty password (colon at the end).
        if (colon <= 0 || colon == credentials.size() - 1) {
            fail(error, QStringLiteral("%1 needs both a user and a password, as USER:PASSWORD@").arg(bare));
            return std::nullopt;
        }
        // Decoded only after the split, so an encoded colon cannot move it: "12:bob:a%3Ab" gives
        // user "12:bob" and password "a:b".
        server.username = QUrl::fromPercentEncoding(credentials.left(colon).toUtf8());
        server.password = QUrl::fromPercentEncoding(credentials.mid(colon + 1).toUtf8());
        if (!query.isEmpty() && query != QLatin1String("transport=udp") && query != QLatin1String("transport=tcp")) {
            fail(error, QStringLiteral("%1 takes only ?transport=udp or ?transport=tcp").arg(bare));
            return std::nullopt;
        }
    } else {
        if (at >= 0) {
            fail(error, QStringLiteral("%1 takes no credentials").arg(bare));
            return std::nullopt;
        }
        if (!query.isEmpty()) {
            fail(error, QStringLiteral("%1 takes no ?%2").arg(bare, query));
            return std::nullopt;
        }
    }
    // A lone ? at the end leaves an empty query and is dropped.
    server.url = query.isEmpty() ? bare : bare + QLatin1Char('?') + query;
    return server;
}

// Empty text or "none" gives an empty list, which differs from the nullopt of a failure. A stray
// comma makes an empty entry and fails the list; a comma in a password has to be written as %2C.
std::optional<QList<IceServer>> IceServer::parseList(const QString &text, QString *error)
{
    QList<IceServer> servers;
    const QString list = text.trimmed();
    if (list.isEmpty() || list == QLatin1String("none"))
        return servers;
    for (const QString &entry : list.split(QLatin1Char(','))) {
        std::optional<IceServer> server = parse(entry, error);
        if (!server)
            return std::nullopt;
        servers.append(*server);
    }
    return servers;
}

QList<IceServer> IceServer::fromJson(const QJsonObject &entry)
{
    QStringList urls;
    const QJsonValue value = entry.value(QStringLiteral("urls"));
    if (value.isString())
        urls.append(value.toString());
    // A plain string converts to an empty array, so the value is not added twice.
    for (const QJsonValue &url : value.toArray())
        urls.append(url.toString());
    const QString username = entry.value(QStringLiteral("username")).toString();
    const QString password = entry.value(QStringLiteral("credential")).toString();

    QList<IceServer> servers;
    for (const QString &url : std::as_const(urls)) {
        // Credentials come in their own fields; a URL that carries some is not of this form.
        if (url.contains(QLatin1Char('@')))
            continue;
        // Read as text would be, so the same checks hold for what a service hands out.
        const std::optional<IceServer> bare = parse(url);
        // Succeeds for STUN URLs, whose credentials, if any were sent, are ignored. Relay URLs
        // fail here for lack of USER:PASSWORD@ and continue below.
        if (bare) {
            servers.append(*bare);
            continue;
        }
        if (!isRelayScheme(schemeOf(url)) || username.isEmpty() || password.isEmpty())
            continue;
        const QString scheme = schemeOf(url);
        // Placeholder credentials satisfy parse(): "turn:relay:3478" becomes
        // "turn:x:x@relay:3478". The real ones are set afterwards without percent-decoding, so a %
        // or @ in them survives unchanged.
        const QString withCredentials = scheme + QStringLiteral(":x:x@") + url.section(QLatin1Char(':'), 1);
        if (std::optional<IceServer> relay = parse(withCredentials)) {
            relay->username = username;
            relay->password = password;
            servers.append(*relay);
        }
    }
    return servers;
}

// False for an empty list.
bool IceServer::anyRelay(const QList<IceServer> &servers)
{
    return std::any_of(servers.cbegin(), servers.cend(), [](const IceServer &server) { return server.isRelay(); });
}

QString IceServer::displayList(const QList<IceServer> &servers)
{
    QStringList texts;
    for (const IceServer &server : servers)
        texts.append(server.displayText());
    return texts.join(QStringLiteral(", "));
}

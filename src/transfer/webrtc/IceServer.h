#pragma once

#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <optional>

/// One STUN or TURN server a peer connection may use, with the credentials a relay asks for.
///
/// Written as text, a server is `stun:HOST:PORT`, or `turn:USER:PASSWORD@HOST:PORT[?transport=udp|tcp]`
/// (`turns:` alike); user and password may be percent-encoded. The credentials are secrets: only
/// displayText() is fit for a log or a screen.
struct IceServer {
    /// The address without credentials, as the stack takes it: `turn:HOST:PORT?transport=udp`.
    QString url;
    QString username;
    QString password;

    bool operator==(const IceServer &other) const = default;

    /// Whether this server relays (turn: or turns:) rather than only telling addresses (stun:).
    bool isRelay() const;
    /// The address for logs and messages, credentials left out: `turn:HOST:PORT?transport=udp`.
    QString displayText() const { return url; }
    /// `HOST:PORT` alone, for a sentence a user reads.
    QString hostAndPort() const;

    /// Reads one server written as text; nothing with \a error set when it is not one. The error
    /// never quotes the credentials.
    static std::optional<IceServer> parse(const QString &text, QString *error = nullptr);
    /// Reads a comma-separated list; "none" or an empty text is an empty list.
    static std::optional<QList<IceServer>> parseList(const QString &text, QString *error = nullptr);
    /// The servers of one entry in the form browsers and relay services use:
    /// {"urls": "..." or [...], "username", "credential"}; URLs that are not stun:, turn: or turns:
    /// are left out.
    static QList<IceServer> fromJson(const QJsonObject &entry);
    /// Whether any of \a servers relays.
    static bool anyRelay(const QList<IceServer> &servers);
    /// The servers' display texts joined with ", ", for logs.
    static QString displayList(const QList<IceServer> &servers);
};

Q_DECLARE_METATYPE(IceServer)

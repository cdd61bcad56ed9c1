#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariantMap>

/// The client-side record of one file transfer, in one direction.
struct Transfer {
    Q_GADGET
    /// The id both sides and the service know the transfer by.
    Q_PROPERTY(QString id MEMBER id)
    /// The file's name as offered.
    Q_PROPERTY(QString fileName MEMBER fileName)
    /// The file's size in bytes as offered.
    Q_PROPERTY(qint64 fileSize MEMBER fileSize)
    /// The file's MIME type, or empty.
    Q_PROPERTY(QString fileType MEMBER fileType)
    /// Whether this side sends or receives.
    Q_PROPERTY(Direction direction MEMBER direction)
    /// The other user's id.
    Q_PROPERTY(QString peerId MEMBER peerId)
    /// The other user's name.
    Q_PROPERTY(QString peerName MEMBER peerName)
    /// Fraction done, 0 to 1.
    Q_PROPERTY(double progress MEMBER progress)
    /// Bytes handed to the channel (sending) or received (receiving).
    Q_PROPERTY(qint64 bytesTransferred MEMBER bytesTransferred)
    /// Where the transfer stands.
    Q_PROPERTY(Status status MEMBER status)
    /// Bytes per second, lately.
    Q_PROPERTY(double speed MEMBER speed)
    /// Receiving only: where the completed file was saved.
    Q_PROPERTY(QString savedPath MEMBER savedPath)
    /// Completed only: the file's SHA-256 in lower-case hex, as read (sending) or as saved (receiving).
    Q_PROPERTY(QString sha256 MEMBER sha256)
    /// Receiving only: the saved file's digest matched the one the sender sent.
    Q_PROPERTY(bool verified MEMBER verified)
    /// The byte the transfer started from: above 0 when it continued an interrupted one.
    Q_PROPERTY(qint64 resumedFrom MEMBER resumedFrom)
    /// Failed only: why, in words a user can act on.
    Q_PROPERTY(QString error MEMBER error)
    /// Failed only: the connection dropped (the link failed, the channel closed, the peer went silent),
    /// so that the same transfer may well go on once both sides are back.
    Q_PROPERTY(bool interrupted MEMBER interrupted)
    /// Failed only: a user ended it on purpose, on this side or on the other.
    Q_PROPERTY(bool cancelled MEMBER cancelled)
    /// Which way the bytes go, once the peers have found one: straight between them or through a relay.
    Q_PROPERTY(Path path MEMBER path)

public:
    /// Which way the file goes, seen from this side.
    enum class Direction { Send, Receive };
    Q_ENUM(Direction)
    /// Where a transfer stands; Completed and Failed are final.
    enum class Status { Connecting, Transferring, Completed, Failed };
    Q_ENUM(Status)
    /// The network path: Direct covers host, server-reflexive and peer-reflexive addresses.
    enum class Path { Unknown, Direct, Relayed };
    Q_ENUM(Path)

    QString id;
    QString fileName;
    qint64 fileSize = 0;
    QString fileType;
    Direction direction = Direction::Send;
    QString peerId;
    QString peerName;
    double progress = 0;
    qint64 bytesTransferred = 0;
    Status status = Status::Connecting;
    double speed = 0;
    QString savedPath;
    QString sha256;
    bool verified = false;
    qint64 resumedFrom = 0;
    QString error;
    bool interrupted = false;
    bool cancelled = false;
    Path path = Path::Unknown;

    bool operator==(const Transfer &other) const = default;

    /// Whether the transfer has ended, well or not.
    bool isFinished() const { return status == Status::Completed || status == Status::Failed; }

    QVariantMap toVariantMap() const
    {
        return { { QStringLiteral("id"), id },
                 { QStringLiteral("fileName"), fileName },
                 { QStringLiteral("fileSize"), fileSize },
                 { QStringLiteral("fileType"), fileType },
                 { QStringLiteral("direction"), QVariant::fromValue(direction) },
                 { QStringLiteral("peerId"), peerId },
                 { QStringLiteral("peerName"), peerName },
                 { QStringLiteral("progress"), progress },
                 { QStringLiteral("bytesTransferred"), bytesTransferred },
                 { QStringLiteral("status"), QVariant::fromValue(status) },
                 { QStringLiteral("speed"), speed },
                 { QStringLiteral("sha256"), sha256 },
                 { QStringLiteral("verified"), verified },
                 { QStringLiteral("resumedFrom"), resumedFrom },
                 { QStringLiteral("error"), error },
                 { QStringLiteral("interrupted"), interrupted },
                 { QStringLiteral("cancelled"), cancelled },
                 { QStringLiteral("path"), QVariant::fromValue(path) } };
    }
};

Q_DECLARE_METATYPE(Transfer)

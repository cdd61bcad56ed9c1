#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

/// One Socket.IO v5 packet as carried inside an Engine.IO message.
class SocketIoPacket
{
public:
    enum class Type {
        Connect = 0,
        Disconnect = 1,
        Event = 2,
        Ack = 3,
        ConnectError = 4,
        BinaryEvent = 5,
        BinaryAck = 6
    };

    SocketIoPacket() = default;
    SocketIoPacket(Type type, QJsonValue data = QJsonValue(QJsonValue::Undefined), QString nsp = QStringLiteral("/"),
                   qint64 ackId = -1)
        : m_type(type)
        , m_data(std::move(data))
        , m_nsp(std::move(nsp))
        , m_ackId(ackId)
    {
    }

    Type type() const { return m_type; }
    /// The JSON payload; undefined when the packet carries none.
    QJsonValue data() const { return m_data; }
    QString nsp() const { return m_nsp; }
    /// The acknowledgement id, or -1 when none was given.
    qint64 ackId() const { return m_ackId; }
    /// Number of binary attachments announced (binary types only).
    int attachments() const { return m_attachments; }

    /// Decodes the text after the Engine.IO message type; nothing when malformed.
    static std::optional<SocketIoPacket> parse(const QString &text);
    QString encode() const;

    /// An EVENT packet for the default namespace without acknowledgement.
    static SocketIoPacket event(const QString &name, const QJsonValue &payload);
    /// For EVENT packets: the event name and first argument, or nothing when not an event.
    std::optional<std::pair<QString, QJsonValue>> eventNameAndPayload() const;

private:
    Type m_type = Type::Event;
    QJsonValue m_data = QJsonValue(QJsonValue::Undefined);
    QString m_nsp = QStringLiteral("/");
    qint64 m_ackId = -1;
    int m_attachments = 0;
};

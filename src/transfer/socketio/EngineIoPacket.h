#pragma once

#include <QString>

#include <optional>

/// One Engine.IO v4 text packet: a type digit followed by its data.
class EngineIoPacket
{
public:
    enum class Type { Open = 0, Close = 1, Ping = 2, Pong = 3, Message = 4, Upgrade = 5, Noop = 6 };

    /// The session parameters carried by the open packet.
    struct Handshake {
        QString sid;
        int pingIntervalMs = 0;
        int pingTimeoutMs = 0;
        qint64 maxPayload = 0;
    };

    EngineIoPacket() = default;
    EngineIoPacket(Type type, QString data = {})
        : m_type(type)
        , m_data(std::move(data))
    {
    }

    Type type() const { return m_type; }
    QString data() const { return m_data; }

    /// Decodes a text frame; nothing when the frame is empty or its type is unknown.
    static std::optional<EngineIoPacket> parse(const QString &frame);
    /// Decodes the JSON of an open packet; nothing when a required field is missing or invalid.
    static std::optional<Handshake> parseHandshake(const QString &data);
    QString encode() const;

private:
    Type m_type = Type::Noop;
    QString m_data;
};

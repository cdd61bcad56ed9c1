/*
 * Converts between the text form of a Socket.IO packet and its type, namespace, ack id and data.
 * parse reads the parts in a fixed order and ends with a check of the data against the packet
 * type; encode writes them in the same order. event builds an event packet, and
 * eventNameAndPayload takes a parsed one apart again.
 */
#include "transfer/socketio/SocketIoPacket.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Ack ids and attachment counts are plain decimal integers; anything longer than these
// cannot be a sensible value and would overflow.
constexpr int MaxAckIdDigits = 15;
constexpr int MaxAttachmentDigits = 9;

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isValidPayload(SocketIoPacket::Type type, const QJsonValue &data)
{
    switch (type) {
    case SocketIoPacket::Type::Connect:
        return data.isUndefined() || data.isObject();
    case SocketIoPacket::Type::Disconnect:
        return data.isUndefined();
    case SocketIoPacket::Type::ConnectError:
        return data.isObject() || data.isString();
    case SocketIoPacket::Type::Event:
    case SocketIoPacket::Type::BinaryEvent: {
        if (!data.isArray())
            return false;
        const QJsonArray array = data.toArray();
        // A numeric first element passes here, but eventNameAndPayload returns nothing for it.
        return !array.isEmpty() && (array.first().isString() || array.first().isDouble());
    }
    case SocketIoPacket::Type::Ack:
    case SocketIoPacket::Type::BinaryAck:
        return data.isArray();
    }
    return false;
}

} // namespace

// Moves i over the text part by part; a malformed part ends the parse with nothing. For example,
// 51-/admin,7["a",1] gives type 5, one attachment, namespace /admin, ack id 7 and the array as
// data.
std::optional<SocketIoPacket> SocketIoPacket::parse(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    const QChar head = text.at(0);
    if (head < QLatin1Char('0') || head > QLatin1Char('6'))
        return std::nullopt;

    SocketIoPacket packet;
    packet.m_type = static_cast<Type>(head.unicode() - '0');
    qsizetype i = 1;
    const qsizetype n = text.size();

    if (packet.m_type == Type::BinaryEvent || packet.m_type == Type::BinaryAck) {
        const qsizetype start = i;
        while (i < n && isDigit(text.at(i)))
            ++i;
        if (i == start || i - start > MaxAttachmentDigits || i >= n || text.at(i) != QLatin1Char('-'))
            return std::nullopt;
        packet.m_attachments = text.mid(start, i - start).toInt();
        ++i;
    }

    if (i < n && text.at(i) == QLatin1Char('/')) {
        const qsizetype comma = text.indexOf(QLatin1Char(','), i);
        // Without a comma the namespace runs to the end and no data follows, as in 1/admin.
        if (comma < 0) {
            packet.m_nsp = text.mid(i);
            i = n;
        } else {
            packet.m_nsp = text.mid(i, comma - i);
            i = comma + 1;
        }
    }

    const qsizetype idStart = i;
    while (i < n && isDigit(text.at(i)))
        ++i;
    if (i > idStart) {
        if (i - idStart > MaxAckIdDigits)
            return std::nullopt;
        packet.m_ackId = text.mid(idStart, i - idStart).toLongLong();
    }

    if (i < n) {
        QJsonParseError error;
        // fromJson only accepts objects and arrays at the top level; wrapping admits the
        // string form of a connect error too.
        const QByteArray wrapped = '[' + QStringView(text).mid(i).toUtf8() + ']';
        const QJsonDocument document = QJsonDocument::fromJson(wrapped, &error);
        // The size test rejects text that is valid only inside the added brackets, such as {},{}
        // which would give two elements.
        if (error.error != QJsonParseError::NoError || !document.isArray() || document.array().size() != 1)
            return std::nullopt;
        packet.m_data = document.array().first();
    }

    // Done last, since the rules depend on both type and data: 0{} is valid, while 1{} and 2[] are
    // not.
    if (!isValidPayload(packet.m_type, packet.m_data))
        return std::nullopt;
    return packet;
}

QString SocketIoPacket::encode() const
{
    QString out = QString::number(static_cast<int>(m_type));
    if (m_type == Type::BinaryEvent || m_type == Type::BinaryAck)
        out += QString::number(m_attachments) + QLatin1Char('-');
    if (!m_nsp.isEmpty() && m_nsp != QLatin1String("/"))
        out += m_nsp + QLatin1Char(',');
    // 0 is a valid id, so only a negative value means there is none.
    if (m_ackId >= 0)
        out += QString::number(m_ackId);
    // Undefined means no data part at all, which differs from JSON null, written out as null.
    if (!m_data.isUndefined()) {
        const QByteArray json = QJsonDocument(QJsonArray { m_data }).toJson(QJsonDocument::Compact);
        // Strip the wrapping brackets added to serialise a bare value.
        out += QString::fromUtf8(json.mid(1, json.size() - 2));
    }
    return out;
}

SocketIoPacket SocketIoPacket::event(const QString &name, const QJsonValue &payload)
{
    return SocketIoPacket(Type::Event, QJsonArray { name, payload });
}

// Elements after the second are ignored and a missing payload becomes null: ["a"] gives a with
// null, ["a",1,2] gives a with 1.
std::optional<std::pair<QString, QJsonValue>> SocketIoPacket::eventNameAndPayload() const
{
    if (m_type != Type::Event || !m_data.isArray())
        return std::nullopt;
    const QJsonArray array = m_data.toArray();
    if (array.isEmpty() || !array.first().isString())
        return std::nullopt;
    return std::make_pair(array.first().toString(), array.size() > 1 ? array.at(1) : QJsonValue(QJsonValue::Null));
}

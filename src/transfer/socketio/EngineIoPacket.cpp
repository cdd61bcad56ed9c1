#include "transfer/socketio/EngineIoPacket.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <limits>

std::optional<EngineIoPacket> EngineIoPacket::parse(const QString &frame)
{
    if (frame.isEmpty())
        return std::nullopt;
    const QChar head = frame.at(0);
    if (head < QLatin1Char('0') || head > QLatin1Char('6'))
        return std::nullopt;
    return EngineIoPacket(static_cast<Type>(head.unicode() - '0'), frame.mid(1));
}

std::optional<EngineIoPacket::Handshake> EngineIoPacket::parseHandshake(const QString &data)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();

    const QJsonValue sid = object.value(QLatin1String("sid"));
    if (!sid.isString() || sid.toString().isEmpty())
        return std::nullopt;

    // Timer values below one millisecond (fractions included) or outside int range would arm
    // a timer that fires at once or never; such a handshake is as good as broken.
    const auto positiveInt = [&object](const char *key) -> std::optional<int> {
        const QJsonValue value = object.value(QLatin1String(key));
        if (!value.isDouble())
            return std::nullopt;
        const double number = value.toDouble();
        if (!(number >= 1) || number > std::numeric_limits<int>::max())
            return std::nullopt;
        return static_cast<int>(number);
    };
    const auto interval = positiveInt("pingInterval");
    const auto timeout = positiveInt("pingTimeout");
    if (!interval || !timeout)
        return std::nullopt;

    Handshake handshake;
    handshake.sid = sid.toString();
    handshake.pingIntervalMs = *interval;
    handshake.pingTimeoutMs = *timeout;
    // maxPayload is advisory for a WebSocket client; a missing or odd value means "no limit".
    const QJsonValue maxPayload = object.value(QLatin1String("maxPayload"));
    if (maxPayload.isDouble() && maxPayload.toDouble() >= 1
        && maxPayload.toDouble() < double(std::numeric_limits<qint64>::max()))
        handshake.maxPayload = static_cast<qint64>(maxPayload.toDouble());
    return handshake;
}

QString EngineIoPacket::encode() const
{
    return QString::number(static_cast<int>(m_type)) + m_data;
}

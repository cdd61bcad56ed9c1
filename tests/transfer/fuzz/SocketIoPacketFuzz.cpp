/*
 * Decodes the fuzz bytes as UTF-8 and gives the same text to the Engine.IO parser and then,
 * whatever came of that, to the Socket.IO parser. Text that a parser rejects is passed over; what
 * it accepts must encode to text that parses back to equal fields. The first mismatch goes to
 * broken(), which aborts, and the abort is how the fuzzer learns of a failing input.
 */
#include "SocketIoPacketFuzz.h"

#include <QString>

#include <cstdio>
#include <cstdlib>

#include "transfer/socketio/EngineIoPacket.h"
#include "transfer/socketio/SocketIoPacket.h"

namespace {

[[noreturn]] void broken(const char *what, const QString &input)
{
    // Hex keeps control characters and line breaks legible in the log.
    std::fprintf(stderr, "packet invariant broken: %s for input %s\n", what, input.toUtf8().toHex().constData());
    std::abort();
}

} // namespace

void fuzzSocketIoPackets(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));

    if (const auto engine = EngineIoPacket::parse(text)) {
        const auto again = EngineIoPacket::parse(engine->encode());
        // Fields are compared rather than text, so the encoding may differ in form from the input.
        if (!again || again->type() != engine->type() || again->data() != engine->data())
            broken("Engine.IO round trip", text);
        if (engine->type() == EngineIoPacket::Type::Open) {
            if (const auto handshake = EngineIoPacket::parseHandshake(engine->data())) {
                if (handshake->sid.isEmpty() || handshake->pingIntervalMs <= 0 || handshake->pingTimeoutMs <= 0
                    || handshake->maxPayload < 0)
                    broken("handshake values", text);
            }
        }
    }

    if (const auto packet = SocketIoPacket::parse(text)) {
        const QString encoded = packet->encode();
        const auto again = SocketIoPacket::parse(encoded);
        if (!again)
            broken("Socket.IO re-parse", text);
        if (again->type() != packet->type() || again->nsp() != packet->nsp() || again->ackId() != packet->ackId()
            || again->attachments() != packet->attachments() || again->data() != packet->data())
            broken("Socket.IO round trip", text);
        // The result is dropped: the call only has to get through any event that parsed.
        if (packet->type() == SocketIoPacket::Type::Event && packet->nsp() == QLatin1String("/"))
            (void)packet->eventNameAndPayload();
    }
}

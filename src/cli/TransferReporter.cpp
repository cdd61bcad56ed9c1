#include "TransferReporter.h"

#include "Console.h"

#include "transfer/ByteFormat.h"
#include "transfer/IncomingOffer.h"

#include <algorithm>
#include <cmath>

namespace {

bool isSend(const Transfer &transfer)
{
    return transfer.direction == Transfer::Direction::Send;
}

QString direction(const Transfer &transfer)
{
    return (isSend(transfer) ? QStringLiteral("to ") : QStringLiteral("from ")) + transfer.peerName;
}

} // namespace

TransferReporter::TransferReporter(Console *console)
    : m_console(console)
{
}

QString TransferReporter::progressLine(const Transfer &transfer)
{
    const int percent = int(std::floor(transfer.progress * 100));
    QString line = QStringLiteral("%1 %2  %3% · %4 / %5")
                       .arg(transfer.fileName, direction(transfer))
                       .arg(percent)
                       .arg(ByteFormat::fileSize(double(transfer.bytesTransferred)),
                            ByteFormat::fileSize(double(transfer.fileSize)));
    if (transfer.speed > 0)
        line += QStringLiteral(" · ") + ByteFormat::speed(transfer.speed);
    return line;
}

QString TransferReporter::word(Transfer::Direction direction)
{
    switch (direction) {
    case Transfer::Direction::Send:
        return QStringLiteral("send");
    case Transfer::Direction::Receive:
        return QStringLiteral("receive");
    }
    return {};
}

QString TransferReporter::word(TransferEvent::Type type)
{
    switch (type) {
    case TransferEvent::Type::Started:
        return QStringLiteral("started");
    case TransferEvent::Type::Progress:
        return QStringLiteral("progress");
    case TransferEvent::Type::Completed:
        return QStringLiteral("completed");
    case TransferEvent::Type::Failed:
        return QStringLiteral("failed");
    }
    return {};
}

void TransferReporter::started(const Transfer &transfer)
{
    m_clocks[transfer.id].sinceStart.start();
    if (m_console->json())
        m_console->printEvent(record(TransferEvent::Type::Started, transfer));
    else
        m_console->setLiveLine(transfer.id, progressLine(transfer));
}

void TransferReporter::answered(const QString &transferId)
{
    const auto it = m_clocks.find(transferId);
    if (it != m_clocks.end() && it->sinceStart.isValid() && it->answeredAfterNs < 0)
        it->answeredAfterNs = it->sinceStart.nsecsElapsed();
}

void TransferReporter::progress(const Transfer &transfer)
{
    if (m_console->json()) {
        QJsonObject event = record(TransferEvent::Type::Progress, transfer);
        event.insert(QStringLiteral("speed"), transfer.speed);
        m_console->printEvent(event);
    } else {
        m_console->setLiveLine(transfer.id, progressLine(transfer));
    }
}

void TransferReporter::completed(const Transfer &transfer, const QString &localPath)
{
    // The transfer's own time runs from the receiver's answer (from the start where none came);
    // the wait for the answer is reported on its own.
    const Clock clock = m_clocks.value(transfer.id);
    const qint64 totalNs = clock.sinceStart.isValid() ? clock.sinceStart.nsecsElapsed() : 0;
    const qint64 waitNs = std::clamp<qint64>(clock.answeredAfterNs, 0, totalNs);
    const double seconds = double(totalNs - waitNs) / 1e9;
    const double waitSeconds = double(waitNs) / 1e9;
    // A resumed transfer moved only what the receiver did not hold yet.
    const double average = seconds > 0 ? double(transfer.fileSize - transfer.resumedFrom) / seconds : 0;
    m_console->removeLiveLine(transfer.id);
    if (m_console->json()) {
        QJsonObject event = record(TransferEvent::Type::Completed, transfer);
        event.insert(QStringLiteral("bytes"), transfer.fileSize);
        event.insert(QStringLiteral("progress"), 1);
        event.insert(QStringLiteral("seconds"), seconds);
        event.insert(QStringLiteral("speed"), average);
        if (clock.answeredAfterNs >= 0)
            event.insert(QStringLiteral("acceptSeconds"), waitSeconds);
        event.insert(QStringLiteral("localPath"), isSend(transfer) ? localPath : transfer.savedPath);
        if (!transfer.sha256.isEmpty())
            event.insert(QStringLiteral("sha256"), transfer.sha256);
        // Whether the saved file matched the sender's digest; a sender that sends none leaves it unchecked.
        if (!isSend(transfer))
            event.insert(QStringLiteral("verified"), transfer.verified);
        m_console->printEvent(event);
    } else if (isSend(transfer)) {
        QString line = QStringLiteral("Sent %1 %2: %3 in %4 s (%5)")
                           .arg(transfer.fileName, direction(transfer), ByteFormat::fileSize(double(transfer.fileSize)))
                           .arg(seconds, 0, 'f', 1)
                           .arg(ByteFormat::speed(average));
        if (clock.answeredAfterNs >= 0)
            line += QStringLiteral("; %1 accepted after %2 s").arg(transfer.peerName).arg(waitSeconds, 0, 'f', 1);
        m_console->printResult(line);
    } else {
        // The path alone, so that scripts can use the line as it is.
        m_console->printResult(transfer.savedPath);
    }
    m_clocks.remove(transfer.id);
}

void TransferReporter::failed(const Transfer &transfer, const QString &reason)
{
    m_console->removeLiveLine(transfer.id);
    if (m_console->json()) {
        QJsonObject event = record(TransferEvent::Type::Failed, transfer);
        event.insert(QStringLiteral("error"), reason);
        m_console->printEvent(event);
    }
    m_console->printError(QStringLiteral("%1 %2 failed: %3").arg(transfer.fileName, direction(transfer), reason));
    m_clocks.remove(transfer.id);
}

void TransferReporter::declined(const IncomingOffer &offer, const QString &reason)
{
    if (m_console->json()) {
        m_console->printEvent({ { QStringLiteral("event"), QStringLiteral("declined") },
                                { QStringLiteral("id"), offer.transferId },
                                { QStringLiteral("file"), offer.fileName },
                                { QStringLiteral("size"), offer.fileSize },
                                { QStringLiteral("peer"), offer.fromUsername },
                                { QStringLiteral("reason"), reason } });
    } else {
        m_console->printNote(QStringLiteral("Declined %1 from %2: %3").arg(offer.fileName, offer.fromUsername, reason));
    }
}

QJsonObject TransferReporter::record(TransferEvent::Type event, const Transfer &transfer) const
{
    QJsonObject record { { QStringLiteral("event"), word(event) },
                         { QStringLiteral("direction"), word(transfer.direction) },
                         { QStringLiteral("id"), transfer.id },
                         { QStringLiteral("file"), transfer.fileName },
                         { QStringLiteral("size"), transfer.fileSize },
                         { QStringLiteral("peer"), transfer.peerName },
                         { QStringLiteral("bytes"), transfer.bytesTransferred },
                         { QStringLiteral("progress"), transfer.progress } };
    // The byte a transfer that continues an interrupted one went on from.
    if (transfer.resumedFrom > 0)
        record.insert(QStringLiteral("resumedFrom"), transfer.resumedFrom);
    // Once the peers have found a way to each other: straight, or through a relay server.
    if (transfer.path != Transfer::Path::Unknown)
        record.insert(QStringLiteral("path"),
                      transfer.path == Transfer::Path::Relayed ? QStringLiteral("relayed") : QStringLiteral("direct"));
    return record;
}

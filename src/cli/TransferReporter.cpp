#include "TransferReporter.h"

#include "Console.h"

#include "transfer/ByteFormat.h"
#include "transfer/IncomingOffer.h"

#include <cmath>

namespace {

bool isSend(const Transfer &transfer)
{
    return transfer.direction == QLatin1String("send");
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

void TransferReporter::started(const Transfer &transfer)
{
    m_clocks[transfer.id].start();
    if (m_console->json())
        m_console->printEvent(record(QStringLiteral("started"), transfer));
    else
        m_console->setLiveLine(transfer.id, progressLine(transfer));
}

void TransferReporter::progress(const Transfer &transfer)
{
    if (m_console->json()) {
        QJsonObject event = record(QStringLiteral("progress"), transfer);
        event.insert(QStringLiteral("speed"), transfer.speed);
        m_console->printEvent(event);
    } else {
        m_console->setLiveLine(transfer.id, progressLine(transfer));
    }
}

void TransferReporter::completed(const Transfer &transfer, const QString &localPath)
{
    const double seconds = elapsedSeconds(transfer.id);
    const double average = seconds > 0 ? double(transfer.fileSize) / seconds : 0;
    m_console->removeLiveLine(transfer.id);
    if (m_console->json()) {
        QJsonObject event = record(QStringLiteral("completed"), transfer);
        event.insert(QStringLiteral("bytes"), transfer.fileSize);
        event.insert(QStringLiteral("progress"), 1);
        event.insert(QStringLiteral("seconds"), seconds);
        event.insert(QStringLiteral("speed"), average);
        event.insert(QStringLiteral("path"), isSend(transfer) ? localPath : transfer.savedPath);
        m_console->printEvent(event);
    } else if (isSend(transfer)) {
        m_console->printResult(QStringLiteral("Sent %1 %2: %3 in %4 s (%5)")
                                       .arg(transfer.fileName, direction(transfer),
                                            ByteFormat::fileSize(double(transfer.fileSize)))
                                       .arg(seconds, 0, 'f', 1)
                                       .arg(ByteFormat::speed(average)));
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
        QJsonObject event = record(QStringLiteral("failed"), transfer);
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

QJsonObject TransferReporter::record(const QString &event, const Transfer &transfer) const
{
    return { { QStringLiteral("event"), event },
             { QStringLiteral("direction"), transfer.direction },
             { QStringLiteral("id"), transfer.id },
             { QStringLiteral("file"), transfer.fileName },
             { QStringLiteral("size"), transfer.fileSize },
             { QStringLiteral("peer"), transfer.peerName },
             { QStringLiteral("bytes"), transfer.bytesTransferred },
             { QStringLiteral("progress"), transfer.progress } };
}

double TransferReporter::elapsedSeconds(const QString &transferId) const
{
    const auto it = m_clocks.constFind(transferId);
    return it != m_clocks.constEnd() && it->isValid() ? double(it->nsecsElapsed()) / 1e9 : 0;
}

#pragma once

#include "transfer/Transfer.h"
#include "transfer/TransferEvent.h"

#include <QElapsedTimer>
#include <QHash>
#include <QJsonObject>
#include <QString>

class Console;
struct IncomingOffer;

/// Tells the user how transfers go: a live line per transfer on a terminal, one line per
/// finished transfer otherwise, or one JSON object per event.
class TransferReporter
{
public:
    explicit TransferReporter(Console *console);

    void started(const Transfer &transfer);
    /// The receiver accepted \a transferId: the transfer's own time starts here.
    void answered(const QString &transferId);
    void progress(const Transfer &transfer);
    /// Sent files: the receiver has confirmed; received files: saved at transfer.savedPath.
    void completed(const Transfer &transfer, const QString &localPath = {});
    void failed(const Transfer &transfer, const QString &reason);
    /// An offer this run turned down, and why.
    void declined(const IncomingOffer &offer, const QString &reason);

    /// The live line of \a transfer, as the app's progress card words it.
    static QString progressLine(const Transfer &transfer);
    /// The word the output uses for \a direction ("send", "receive") or for \a type ("started", …).
    static QString word(Transfer::Direction direction);
    static QString word(TransferEvent::Type type);

private:
    /// When one transfer started and, for a sent file, how long the receiver took to accept it.
    struct Clock {
        QElapsedTimer sinceStart;
        qint64 answeredAfterNs = -1;
    };

    QJsonObject record(TransferEvent::Type event, const Transfer &transfer) const;

    Console *m_console;
    QHash<QString, Clock> m_clocks;
};

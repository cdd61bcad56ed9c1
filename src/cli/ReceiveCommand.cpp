#include "ReceiveCommand.h"

#include "CliTransfers.h"
#include "Console.h"

#include "transfer/DownloadFolder.h"
#include "transfer/IncomingOfferListModel.h"
#include "transfer/TransferEvent.h"
#include "transfer/TransferStore.h"

#include <QDateTime>
#include <QDir>
#include <QJsonObject>
#include <QPointer>

bool ReceiveCommand::prepare()
{
    const QString from = m_options.fromUser();
    if (!from.isEmpty()) {
        const auto sender = CliSession::findFriend(friends(), from);
        if (!sender) {
            fail(ExitCode::ServiceFailure, QStringLiteral("%1 is not among your friends").arg(from));
            return false;
        }
        // Kept as an id, so offers are later matched by account and not by the spelling of the
        // name. It stays empty when no sender was asked for.
        m_fromUserId = sender->id;
    }
    return true;
}

void ReceiveCommand::connected()
{
    DownloadFolder *downloads = transfers()->downloads();
    if (!downloads->ensureExists()) {
        fail(ExitCode::Usage,
             QStringLiteral("cannot create the folder %1").arg(QDir::toNativeSeparators(downloads->path())));
        return;
    }
    DownloadFolder::sweepStalePartialFiles(downloads->path(), QDateTime::currentDateTime());
    // Offers are looked at once the store has listed them, outside the model's own signal.
    IncomingOfferListModel *offers = transfers()->store()->incomingOffers();
    connect(offers, &IncomingOfferListModel::rowsInserted, this, &ReceiveCommand::queueAnswers);
    // The sender goes on with a file accepted here before; the engine takes it without asking.
    connect(transfers()->engine(), &TransferEngine::resumeAccepted, this, [this](const IncomingOffer &offer) {
        if (isFinished())
            return;
        m_answered.insert(offer.transferId);
        m_accepted.insert(offer.transferId);
    });
    const QString folder = QDir::toNativeSeparators(downloads->path());
    if (m_console->json())
        m_console->printEvent(
            { { QStringLiteral("event"), QStringLiteral("ready") }, { QStringLiteral("dir"), folder } });
    else
        m_console->printNote(QStringLiteral("Waiting for files (saving into %1)").arg(folder));
    answerPendingOffers();
}

void ReceiveCommand::queueAnswers()
{
    if (m_answerQueued)
        return;
    m_answerQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_answerQueued = false;
            answerPendingOffers();
        },
        Qt::QueuedConnection);
}

void ReceiveCommand::answerPendingOffers()
{
    if (isFinished())
        return;
    const QList<IncomingOffer> pending = transfers()->store()->incomingOffers()->offers();
    for (const IncomingOffer &offer : pending) {
        if (isFinished())
            return;
        if (m_answered.contains(offer.transferId))
            continue;
        const QString reason = refusal(offer);
        // Every place is taken, but not every one for sure yet (refusal() turns the offer down once
        // they are): it waits for a place to be given back, or for the files taken to flow.
        if (reason.isEmpty() && m_accepted.size() >= m_options.count())
            continue;
        m_answered.insert(offer.transferId);
        if (!reason.isEmpty()) {
            transfers()->store()->declineOffer(offer);
            m_reporter.declined(offer, reason);
            continue;
        }
        m_accepted.insert(offer.transferId);
        const QPointer<ReceiveCommand> self(this);
        transfers()->store()->acceptOffer(offer, [self, offer](const QString &error) {
            if (!self || error.isEmpty() || self->m_ended.contains(offer.transferId))
                return;
            // No answer went out, so nothing was received: the place stays free for a file
            // that can be, and a sender of junk cannot end the run.
            self->m_accepted.remove(offer.transferId);
            Transfer transfer;
            transfer.id = offer.transferId;
            transfer.fileName = offer.fileName;
            transfer.fileSize = offer.fileSize;
            transfer.direction = Transfer::Direction::Receive;
            transfer.peerName = offer.fromUsername;
            self->m_reporter.failed(transfer, QStringLiteral("cannot answer the offer: %1").arg(error));
        });
    }
}

QString ReceiveCommand::refusal(const IncomingOffer &offer) const
{
    const bool fromFriend =
        std::any_of(friends().cbegin(), friends().cend(), [&](const User &f) { return f.id == offer.fromUserId; });
    if (!fromFriend)
        return QStringLiteral("not a friend");
    if (!m_fromUserId.isEmpty() && offer.fromUserId != m_fromUserId)
        return QStringLiteral("only files from %1 are taken").arg(m_options.fromUser());
    if (m_accepted.size() >= m_options.count() && m_flowing.size() >= m_options.count())
        return QStringLiteral("already taking %1 file%2").arg(m_options.count()).arg(m_options.count() == 1 ? "" : "s");
    return {};
}

void ReceiveCommand::handleEvent(const TransferEvent &event)
{
    const QString &id = event.transfer.id;
    if (!m_accepted.contains(id) || m_ended.contains(id) || event.transfer.direction != Transfer::Direction::Receive)
        return;
    switch (event.type) {
    case TransferEvent::Type::Started:
        m_reporter.started(event.transfer);
        break;
    case TransferEvent::Type::Progress:
        m_reporter.progress(event.transfer);
        if (!m_flowing.contains(id)) {
            m_flowing.insert(id);
            // Offers beyond the count may now be turned down.
            queueAnswers();
        }
        break;
    case TransferEvent::Type::Completed:
        m_flowing.insert(id);
        m_reporter.completed(event.transfer);
        transferEnded(id, true);
        break;
    case TransferEvent::Type::Failed:
        m_reporter.failed(event.transfer, event.transfer.error.isEmpty() ? QStringLiteral("the transfer failed")
                                                                         : event.transfer.error);
        if (!m_flowing.contains(id) && !event.transfer.cancelled && event.transfer.path == Transfer::Path::Unknown) {
            // The two never connected and nothing of it arrived: its place goes to the next offer,
            // and a sender of offers alone cannot end the run.
            m_accepted.remove(id);
            queueAnswers();
            break;
        }
        transferEnded(id, false);
        break;
    }
}

void ReceiveCommand::transferEnded(const QString &transferId, bool completed)
{
    if (m_ended.contains(transferId))
        return;
    m_ended.insert(transferId);
    if (!completed)
        ++m_failures;
    // Failures use up places too: with a count of 3, two completed files and one failed end the
    // run as TransferFailed.
    if (m_ended.size() >= m_options.count())
        finish(m_failures > 0 ? ExitCode::TransferFailed : ExitCode::Success);
}

void ReceiveCommand::timedOut()
{
    // Failed transfers are subtracted: with a count of 3 and two ended, one of them failed, the
    // message says 1 of 3.
    fail(ExitCode::Timeout, QStringLiteral("timed out after %1 s with %2 of %3 files received")
                                .arg(m_options.timeoutSeconds())
                                .arg(m_ended.size() - m_failures)
                                .arg(m_options.count()));
}

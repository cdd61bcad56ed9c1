#include "transfer/TransferStore.h"

#include "transfer/IncomingOfferListModel.h"
#include "transfer/ReceivedFileIndex.h"
#include "transfer/TransferListModel.h"

#include <algorithm>

namespace {

QString localPath(const QString &file)
{
    if (file.startsWith(QLatin1String("file:")))
        return QUrl(file).toLocalFile();
    return file;
}

} // namespace

TransferStore::TransferStore(TransferEngine *engine, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
    , m_transfers(new TransferListModel(this))
    , m_incomingOffers(new IncomingOfferListModel(this))
{
    connect(m_engine, &TransferEngine::transferEvent, this, &TransferStore::handleEvent);
    // The engine has declined a malformed offer already; only well-formed ones arrive here.
    connect(m_engine, &TransferEngine::offerReceived, m_incomingOffers, &IncomingOfferListModel::append);
    connect(m_engine, &TransferEngine::offerWithdrawn, this, [this](const QString &transferId, const QString &fromUserId) {
        // Only the sender of an offer takes it back.
        const QList<IncomingOffer> offers = m_incomingOffers->offers();
        const bool bySender = std::any_of(offers.cbegin(), offers.cend(), [&](const IncomingOffer &offer) {
            return offer.transferId == transferId && offer.fromUserId == fromUserId;
        });
        if (bySender)
            m_incomingOffers->removeTransferId(transferId);
    });
}

TransferStore::~TransferStore() = default;

void TransferStore::sendFile(const QString &transferId, const QString &peerId, const QString &peerName,
                             const QString &file, Completion done)
{
    const QPointer<TransferStore> self(this);
    m_engine->sendFile(transferId, peerId, peerName, localPath(file),
                       [self, transferId, done = std::move(done)](const QString &error) {
                           if (self && !error.isEmpty())
                               emit self->operationFailed(transferId, error);
                           if (done)
                               done(error);
                       });
}

void TransferStore::sendFile(const QString &transferId, const QString &peerId, const QString &peerName,
                             const QString &file)
{
    sendFile(transferId, peerId, peerName, file, {});
}

void TransferStore::acceptOffer(const IncomingOffer &offer, Completion done)
{
    // A copy: \a offer may be the list's own entry, which goes with the removal.
    const IncomingOffer accepted = offer;
    m_incomingOffers->removeTransferId(accepted.transferId);
    m_engine->acceptOffer(accepted, std::move(done));
}

void TransferStore::acceptOffer(const QVariantMap &offer)
{
    const IncomingOffer parsed = IncomingOffer::fromVariantMap(offer);
    const QPointer<TransferStore> self(this);
    acceptOffer(parsed, [self, id = parsed.transferId](const QString &error) {
        if (self && !error.isEmpty())
            emit self->operationFailed(id, error);
    });
}

void TransferStore::declineOffer(const IncomingOffer &offer)
{
    const IncomingOffer declined = offer;
    m_incomingOffers->removeTransferId(declined.transferId);
    m_engine->declineOffer(declined);
}

void TransferStore::declineOffer(const QVariantMap &offer)
{
    declineOffer(IncomingOffer::fromVariantMap(offer));
}

void TransferStore::cancelTransfer(const QString &transferId)
{
    m_engine->cancel(transferId);
}

void TransferStore::dismissTransfer(const QString &transferId)
{
    m_transfers->removeId(transferId);
}

void TransferStore::setSocket(SocketIoClient *socket)
{
    const bool changed = m_socket != socket;
    m_socket = socket;
    m_engine->attach(socket);
    if (changed)
        emit socketChanged();
}

void TransferStore::handleEvent(const TransferEvent &event)
{
    switch (event.type) {
    case TransferEvent::Type::Started:
    case TransferEvent::Type::Progress:
        m_transfers->upsert(event.transfer);
        break;
    case TransferEvent::Type::Completed:
        // Recorded before the row changes, so that the card's actions find the file.
        if (m_receivedFiles && event.transfer.direction == Transfer::Direction::Receive
            && !event.transfer.savedPath.isEmpty())
            m_receivedFiles->add(event.transfer.id, event.transfer.savedPath, event.transfer.fileSize);
        [[fallthrough]];
    case TransferEvent::Type::Failed:
        // A dismissed transfer does not come back for its end.
        m_transfers->replaceExisting(event.transfer);
        emit transferEnded(event.transfer);
        break;
    }
}

#include "transfer/TransferStore.h"

#include "service/ServiceError.h"
#include "service/TransfersApi.h"
#include "transfer/IncomingOfferListModel.h"
#include "transfer/LocalFileIndex.h"
#include "transfer/PartialFileIndex.h"
#include "transfer/SendJob.h"
#include "transfer/TransferListModel.h"

#include <QFileInfo>
#include <QLoggingCategory>

#include <algorithm>

namespace {

QString localPath(const QString &file)
{
    if (file.startsWith(QLatin1String("file:")))
        return QUrl(file).toLocalFile();
    return file;
}

Q_LOGGING_CATEGORY(lcTransferStore, "brisko.transfer.store")

const QString CannotResume =
    QStringLiteral("The file is no longer as it was when it was sent, so the transfer cannot go on. Send it again.");

} // namespace

TransferStore::TransferStore(TransferEngine *engine, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
    , m_transfers(new TransferListModel(this))
    , m_incomingOffers(new IncomingOfferListModel(this))
    , m_notice(new TimedNotice(NoticeMs, this))
{
    connect(m_notice, &TimedNotice::textChanged, this, &TransferStore::noticeTextChanged);
    connect(m_engine, &TransferEngine::transferEvent, this, &TransferStore::handleEvent);
    // The engine has declined a malformed offer already; only well-formed ones arrive here.
    connect(m_engine, &TransferEngine::offerReceived, m_incomingOffers, &IncomingOfferListModel::append);
    connect(m_engine, &TransferEngine::offerWithdrawn, this,
            [this](const QString &transferId, const QString &fromUserId) {
                // Only the sender of an offer takes it back; a service that does not name senders leaves the
                // word unnamed, and it is taken as the sender's.
                const QList<IncomingOffer> offers = m_incomingOffers->offers();
                const bool bySender = std::any_of(offers.cbegin(), offers.cend(), [&](const IncomingOffer &offer) {
                    return offer.transferId == transferId && (fromUserId.isEmpty() || offer.fromUserId == fromUserId);
                });
                if (bySender)
                    m_incomingOffers->removeTransferId(transferId);
            });
    // The card of the reception that broke off gives way to the one that continues it.
    connect(m_engine, &TransferEngine::resumeAccepted, this, [this](const IncomingOffer &offer) {
        m_transfers->removeId(offer.resumeOf);
        noteLocalFilesChanged();
    });
    connect(m_engine, &TransferEngine::resumeInvited, this, &TransferStore::resumeIfInterrupted);
}

TransferStore::~TransferStore() = default;

// Shared by the three index setters. Dropping the old connections first means that setting the
// same index again leaves one connection, not two.
template <typename Index> void TransferStore::follow(QPointer<Index> &member, Index *index)
{
    if (member)
        member->disconnect(this);
    member = index;
    if (index)
        connect(index, &Index::changed, this, &TransferStore::noteLocalFilesChanged);
    // Runs for a null index as well, because answers such as canResume() change when an index goes
    // away.
    noteLocalFilesChanged();
}

void TransferStore::setReceivedFiles(LocalFileIndex *index)
{
    follow(m_receivedFiles, index);
}

TransfersApi *TransferStore::transfersApi() const
{
    return m_api;
}

void TransferStore::setTransfersApi(TransfersApi *api)
{
    m_api = api;
}

void TransferStore::setSentFiles(LocalFileIndex *index)
{
    follow(m_sentFiles, index);
}

void TransferStore::setPartialFiles(PartialFileIndex *partials)
{
    follow(m_partials, partials);
}

void TransferStore::setAutoResume(bool on)
{
    if (m_autoResume == on)
        return;
    m_autoResume = on;
    emit autoResumeChanged();
}

void TransferStore::noteLocalFilesChanged()
{
    // The number itself means nothing; that it differs from the last one lets a property binding
    // on it run again.
    ++m_localFilesRevision;
    emit localFilesChanged();
}

void TransferStore::sendFile(const QString &transferId, const QString &peerId, const QString &peerName,
                             const QString &file, Completion done, const QString &resumeOf)
{
    startSend(transferId, resumeOf, peerId, peerName, localPath(file), std::move(done));
}

// The common end of a fresh send and a resumed one; an empty resumeOf marks the fresh one.
void TransferStore::startSend(const QString &transferId, const QString &resumeOf, const QString &peerId,
                              const QString &peerName, const QString &path, Completion done)
{
    // Comes before the engine call because a Completed event removes this entry again. After a
    // failure it stays, which is what makes a later resume possible.
    recordSend(transferId, peerId, peerName, path);
    // The new transfer goes on for the old one, which has nothing left to resume.
    if (!resumeOf.isEmpty() && m_sentFiles)
        m_sentFiles->remove(resumeOf);
    m_interrupted.remove(resumeOf);
    // The engine outlives the store and may call back after it is gone. The guard then skips the
    // signal, while done still runs.
    const QPointer<TransferStore> self(this);
    // An empty error means success; operationFailed() is not sent for it.
    auto settled = [self, transferId, done = std::move(done)](const QString &error) {
        if (self && !error.isEmpty())
            emit self->operationFailed(transferId, error);
        if (done)
            done(error);
    };
    if (resumeOf.isEmpty())
        m_engine->sendFile(transferId, peerId, peerName, path, std::move(settled));
    else
        m_engine->resumeFile(transferId, resumeOf, peerId, peerName, path, std::move(settled));
}

void TransferStore::recordSend(const QString &transferId, const QString &peerId, const QString &peerName,
                               const QString &path)
{
    if (!m_sentFiles)
        return;
    const QFileInfo info(path);
    // A missing path or a directory gets no entry, so it cannot be resumed later; startSend()
    // still passes the path to the engine.
    if (!info.isFile())
        return;
    LocalFileIndex::Entry entry;
    // An absolute path stays right if the working directory changes. The size and time saved with
    // it show later whether the file is still the one that was sent.
    entry.path = info.absoluteFilePath();
    entry.size = info.size();
    entry.modified = info.lastModified();
    entry.peerId = peerId;
    entry.peerName = peerName;
    m_sentFiles->add(transferId, entry);
}

bool TransferStore::canResume(const QString &transferId) const
{
    const QList<Transfer> &shown = m_transfers->transfers();
    // Only a row that has not failed stands in the way. A dismissed transfer has no row and can
    // still be resumed.
    const bool running = std::any_of(shown.cbegin(), shown.cend(), [&](const Transfer &transfer) {
        return transfer.id == transferId && transfer.status != Transfer::Status::Failed;
    });
    if (running)
        return false;
    return m_api && m_sentFiles && !m_sentFiles->pathOf(transferId).isEmpty();
}

void TransferStore::resumeTransfer(const QString &transferId)
{
    // The card's Resume: its file name for the notice, since the card itself may go meanwhile.
    const std::optional<Transfer> card = m_transfers->find(transferId);
    const QString name = card ? card->fileName : QString();
    const QPointer<TransferStore> self(this);
    resumeTransfer(transferId, [self, name](const QString &error) {
        if (self && !error.isEmpty())
            self->m_notice->show(name.isEmpty() ? QStringLiteral("Could not resume the transfer: %1").arg(error)
                                                : QStringLiteral("Could not resume %1: %2").arg(name, error));
    });
}

QString TransferStore::noticeText() const
{
    return m_notice->text();
}

void TransferStore::resumeTransfer(const QString &transferId, Completion done)
{
    m_interrupted.remove(transferId);
    const std::optional<LocalFileIndex::Entry> sent = m_sentFiles ? m_sentFiles->entry(transferId) : std::nullopt;
    const QString path = m_sentFiles ? m_sentFiles->pathOf(transferId) : QString();
    const auto refuse = [&](const QString &error) {
        emit operationFailed(transferId, error);
        if (done)
            done(error);
    };
    if (!sent || path.isEmpty())
        return refuse(CannotResume);
    if (!m_api)
        return refuse(QStringLiteral("Not signed in"));
    SendJob *job = SendJob::start(this, { sent->peerId, sent->peerName, path, transferId });
    // One card goes on where the broken-off one stopped.
    connect(job, &SendJob::recorded, this, [this, transferId] { m_transfers->removeId(transferId); });
    connect(job, &SendJob::finished, this, [this, transferId, done](const QString &newId, const QString &error) {
        // A refused offer has said so under the new id already, on its card; a record the service
        // refused has not.
        const QString unshown = newId.isEmpty() ? error : QString();
        if (!unshown.isEmpty())
            emit operationFailed(transferId, unshown);
        if (done)
            done(unshown);
    });
}

void TransferStore::resumeIfInterrupted(const QString &transferId, const QString &fromUserId)
{
    const auto it = m_interrupted.constFind(transferId);
    if (it == m_interrupted.constEnd() || !m_autoResume)
        return;
    // Only the receiver of that send can ask for it, and only while it is recent; once, either way.
    if (it->peerId != fromUserId)
        return;
    const bool recent = it->at.secsTo(QDateTime::currentDateTimeUtc()) < TransferTuning::ResumeWindowSecs;
    m_interrupted.erase(it);
    if (!recent || !canResume(transferId))
        return;
    qCInfo(lcTransferStore).noquote() << "Resuming" << transferId << "now that its receiver is back";
    resumeTransfer(transferId, {});
}

void TransferStore::inviteResumes()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (auto it = m_interrupted.begin(); it != m_interrupted.end();) {
        if (it->at.secsTo(now) >= TransferTuning::ResumeWindowSecs) {
            it = m_interrupted.erase(it);
            continue;
        }
        m_engine->announceResumable(it.key(), it->peerId);
        ++it;
    }
}

bool TransferStore::canDiscard(const QString &transferId) const
{
    return m_partials && m_partials->usable(transferId);
}

void TransferStore::discardPart(const QString &transferId)
{
    if (m_partials)
        m_partials->remove(transferId, true);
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
    // Taken off the list before the engine is called, so a second click no longer finds the offer.
    m_incomingOffers->removeTransferId(accepted.transferId);
    m_engine->acceptOffer(accepted, std::move(done));
}

void TransferStore::acceptOffer(const QString &transferId)
{
    // A card names the offer it shows. Clicked twice, or while it leaves, it names one already
    // answered (or none at all), and that takes no second answer.
    const std::optional<IncomingOffer> listed = m_incomingOffers->find(transferId);
    if (!listed)
        return;
    const QPointer<TransferStore> self(this);
    acceptOffer(*listed, [self, id = listed->transferId, name = listed->fileName](const QString &error) {
        if (!self || error.isEmpty())
            return;
        emit self->operationFailed(id, error);
        // The offer's card has gone; a transfer card, if one came, says the same in its own words.
        if (!self->m_transfers->find(id))
            self->m_notice->show(QStringLiteral("Could not accept %1: %2").arg(name, error));
    });
}

void TransferStore::declineOffer(const IncomingOffer &offer)
{
    // Copied for the same reason as in acceptOffer(): the removal may destroy the entry the
    // reference points to.
    const IncomingOffer declined = offer;
    m_incomingOffers->removeTransferId(declined.transferId);
    m_engine->declineOffer(declined);
}

void TransferStore::declineOffer(const QString &transferId)
{
    if (const std::optional<IncomingOffer> listed = m_incomingOffers->find(transferId))
        declineOffer(*listed);
}

// The row is not touched here; it changes when the engine reports an event for the transfer.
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
    // Done even when the socket is the same one, whereas socketChanged() is sent only for a
    // different one.
    m_engine->attach(socket);
    // Drops the previous socket's connection, or this socket's own if it is set again, so
    // inviteResumes() does not run twice per reconnect. Before the first socket the handle is
    // empty and this does nothing.
    disconnect(m_socketConnected);
    // A sender whose own link is back asks whether the receivers of its broken-off sends are too.
    if (socket)
        m_socketConnected = connect(socket, &SocketIoClient::connected, this, &TransferStore::inviteResumes);
    if (changed)
        emit socketChanged();
}

void TransferStore::handleEvent(const TransferEvent &event)
{
    switch (event.type) {
    case TransferEvent::Type::Started:
    case TransferEvent::Type::Progress:
        // The first event of a transfer appends its row; later ones replace it in place.
        m_transfers->upsert(event.transfer);
        break;
    case TransferEvent::Type::Completed:
        // Recorded before the row changes, so that the card's actions find the file.
        if (m_receivedFiles && event.transfer.direction == Transfer::Direction::Receive
            && !event.transfer.savedPath.isEmpty())
            m_receivedFiles->add(event.transfer.id, event.transfer.savedPath, event.transfer.fileSize);
        // Nothing left to resume.
        if (m_sentFiles && event.transfer.direction == Transfer::Direction::Send)
            m_sentFiles->remove(event.transfer.id);
        // Completed goes on into the shared ending below, which is why the next condition tests
        // the type again.
        [[fallthrough]];
    case TransferEvent::Type::Failed:
        if (event.type == TransferEvent::Type::Failed && event.transfer.interrupted
            && event.transfer.direction == Transfer::Direction::Send) {
            // Stored before the announcement, because resumeIfInterrupted() ignores an answer for
            // an id it cannot find here. The peer is kept to check who answers, the time to judge
            // whether the answer came within the window.
            m_interrupted.insert(event.transfer.id, { event.transfer.peerId, QDateTime::currentDateTimeUtc() });
            // A receiver whose link stayed up answers at once if it kept the part.
            m_engine->announceResumable(event.transfer.id, event.transfer.peerId);
        }
        // A dismissed transfer does not come back for its end.
        m_transfers->replaceExisting(event.transfer);
        // Sent for a dismissed transfer too, even though no row was replaced.
        emit transferEnded(event.transfer);
        break;
    }
}

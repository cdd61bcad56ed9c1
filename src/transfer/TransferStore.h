#pragma once

#include "transfer/IncomingOffer.h"
#include "transfer/TransferEngine.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

class IncomingOfferListModel;
class ReceivedFileIndex;
class SocketIoClient;
class TransferListModel;

/// What a window's screens see of file transfers: the transfers and the incoming offers, and
/// the operations on them. Binds the window's engine to its current realtime connection.
class TransferStore : public QObject
{
    Q_OBJECT
    /// One row per transfer, in order of first appearance; rows leave only by dismissal.
    Q_PROPERTY(TransferListModel *transfers READ transfers CONSTANT)
    /// Offers received and not yet accepted or declined, in order of arrival.
    Q_PROPERTY(IncomingOfferListModel *incomingOffers READ incomingOffers CONSTANT)
    /// The realtime connection the store and its engine are bound to, or none.
    Q_PROPERTY(SocketIoClient *socket READ socket WRITE setSocket NOTIFY socketChanged)

public:
    using Completion = TransferEngine::Completion;

    /// \a engine must outlive the store.
    explicit TransferStore(TransferEngine *engine, QObject *parent = nullptr);
    ~TransferStore() override;

    TransferListModel *transfers() const { return m_transfers; }
    IncomingOfferListModel *incomingOffers() const { return m_incomingOffers; }
    SocketIoClient *socket() const { return m_socket; }
    /// Where files received to completion are recorded; none by default. Must outlive the store.
    void setReceivedFiles(ReceivedFileIndex *index) { m_receivedFiles = index; }

    /// Starts sending \a file (a local path or a file: URL); failures such as "Not connected"
    /// reach \a done and operationFailed().
    void sendFile(const QString &transferId, const QString &peerId, const QString &peerName, const QString &file,
                  Completion done);
    Q_INVOKABLE void sendFile(const QString &transferId, const QString &peerId, const QString &peerName,
                              const QString &file);
    /// Removes the offer from the list, then starts receiving it.
    void acceptOffer(const IncomingOffer &offer, Completion done);
    Q_INVOKABLE void acceptOffer(const QVariantMap &offer);
    /// Removes the offer from the list and tells the sender.
    void declineOffer(const IncomingOffer &offer);
    Q_INVOKABLE void declineOffer(const QVariantMap &offer);
    /// Removes the transfer's rows; the engine is not told.
    Q_INVOKABLE void dismissTransfer(const QString &transferId);
    /// Cancels a running transfer, on either side; the peer ends it at once.
    Q_INVOKABLE void cancelTransfer(const QString &transferId);
    /// Applies one engine event to the transfers list (connected to the engine's transferEvent).
    void handleEvent(const TransferEvent &event);

public slots:
    /// Binds the engine to a new connection (or none); both lists stay.
    void setSocket(SocketIoClient *socket);

signals:
    void socketChanged();
    /// A transfer completed or failed; sent once the list shows it.
    void transferEnded(const Transfer &transfer);
    /// An operation started from QML failed.
    void operationFailed(const QString &transferId, const QString &error);

private:
    TransferEngine *m_engine;
    TransferListModel *m_transfers;
    IncomingOfferListModel *m_incomingOffers;
    QPointer<SocketIoClient> m_socket;
    ReceivedFileIndex *m_receivedFiles = nullptr;
};

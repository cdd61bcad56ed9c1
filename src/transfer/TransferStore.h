#pragma once

#include "transfer/IncomingOffer.h"
#include "transfer/TimedNotice.h"
#include "transfer/TransferEngine.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUrl>

class IncomingOfferListModel;
class LocalFileIndex;
class PartialFileIndex;
class SocketIoClient;
class TransferListModel;
class TransfersApi;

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
    /// Changes whenever the files on this machine that transfers offer actions on may have changed.
    Q_PROPERTY(int localFilesRevision READ localFilesRevision NOTIFY localFilesChanged)
    /// Whether a send that broke off because the connection dropped resumes by itself, once, when the
    /// receiver is back within TransferTuning::ResumeWindowSecs.
    Q_PROPERTY(bool autoResume READ autoResume WRITE setAutoResume NOTIFY autoResumeChanged)
    /// What an accept or a resume the user asked for could not do, for a window's notice, while no
    /// card says it; empty most of the time. It goes by itself after NoticeMs.
    Q_PROPERTY(QString noticeText READ noticeText NOTIFY noticeTextChanged)

public:
    using Completion = TransferEngine::Completion;

    /// How long a notice stays.
    static constexpr int NoticeMs = 6000;

    /// \a engine must outlive the store.
    explicit TransferStore(TransferEngine *engine, QObject *parent = nullptr);
    ~TransferStore() override;

    TransferListModel *transfers() const { return m_transfers; }
    IncomingOfferListModel *incomingOffers() const { return m_incomingOffers; }
    SocketIoClient *socket() const { return m_socket; }
    /// Where files received to completion are recorded; none by default. Must outlive the store.
    void setReceivedFiles(LocalFileIndex *index);
    /// Where files sent are recorded, so that a send that broke off can be resumed; none by default.
    void setSentFiles(LocalFileIndex *index);
    /// The parts of receptions that broke off, which the user may discard; none by default.
    void setPartialFiles(PartialFileIndex *partials);
    /// Where a send (SendJob) and a resumed send are recorded on the service; without it nothing
    /// is sent that way, and nothing resumes.
    void setTransfersApi(TransfersApi *api);
    TransfersApi *transfersApi() const;

    int localFilesRevision() const { return m_localFilesRevision; }
    bool autoResume() const { return m_autoResume; }
    QString noticeText() const;
    void setAutoResume(bool on);

    /// Starts sending \a file (a local path or a file: URL); failures such as "Not connected"
    /// reach \a done and operationFailed(). A \a resumeOf names the interrupted transfer of the
    /// same file that this one continues.
    void sendFile(const QString &transferId, const QString &peerId, const QString &peerName, const QString &file,
                  Completion done, const QString &resumeOf = {});
    Q_INVOKABLE void sendFile(const QString &transferId, const QString &peerId, const QString &peerName,
                              const QString &file);
    /// Removes the offer from the list, then starts receiving it.
    void acceptOffer(const IncomingOffer &offer, Completion done);
    /// A card's Accept: the listed offer \a transferId, as above; nothing when it is no longer listed
    /// (answered already, or withdrawn). A failure no transfer card shows becomes noticeText.
    Q_INVOKABLE void acceptOffer(const QString &transferId);
    /// Removes the offer from the list and tells the sender.
    void declineOffer(const IncomingOffer &offer);
    /// A card's Decline: the listed offer \a transferId, as above; nothing when it is no longer listed.
    Q_INVOKABLE void declineOffer(const QString &transferId);
    /// Removes the transfer's rows; the engine is not told.
    Q_INVOKABLE void dismissTransfer(const QString &transferId);
    /// Cancels a running transfer, on either side; the peer ends it at once.
    Q_INVOKABLE void cancelTransfer(const QString &transferId);
    /// Whether the send \a transferId, which broke off, can go on: its file is still where it was,
    /// with the same size and modification time.
    Q_INVOKABLE bool canResume(const QString &transferId) const;
    /// Sends the file of the broken-off \a transferId again as a new transfer that continues it; a
    /// receiver that kept its part takes it from where it stopped. Failures reach operationFailed();
    /// \a done hears those that no card shows (a refusal, a record the service would not make).
    void resumeTransfer(const QString &transferId, Completion done);
    /// As above, for a card's or the history's Resume: what no card shows becomes noticeText.
    Q_INVOKABLE void resumeTransfer(const QString &transferId);
    /// Whether a part of the reception \a transferId is kept here for a resume.
    Q_INVOKABLE bool canDiscard(const QString &transferId) const;
    /// Removes the part kept of the reception \a transferId.
    Q_INVOKABLE void discardPart(const QString &transferId);
    /// Applies one engine event to the transfers list (connected to the engine's transferEvent).
    void handleEvent(const TransferEvent &event);

public slots:
    /// Binds the engine to a new connection (or none); both lists stay.
    void setSocket(SocketIoClient *socket);

signals:
    void socketChanged();
    void localFilesChanged();
    void autoResumeChanged();
    void noticeTextChanged();
    /// A transfer completed or failed; sent once the list shows it.
    void transferEnded(const Transfer &transfer);
    /// An operation started from QML failed.
    void operationFailed(const QString &transferId, const QString &error);

private:
    /// A send that broke off as the connection dropped, which may still resume by itself.
    struct Interrupted {
        QString peerId;
        QDateTime at;
    };

    void noteLocalFilesChanged();
    /// Keeps \a index in \a member, following its changes instead of the previous one's.
    template <typename Index> void follow(QPointer<Index> &member, Index *index);
    void recordSend(const QString &transferId, const QString &peerId, const QString &peerName, const QString &path);
    void startSend(const QString &transferId, const QString &resumeOf, const QString &peerId, const QString &peerName,
                   const QString &path, Completion done);
    /// Asks the receivers of recent broken-off sends whether they are back.
    void inviteResumes();
    void resumeIfInterrupted(const QString &transferId, const QString &fromUserId);

    TransferEngine *m_engine;
    TransferListModel *m_transfers;
    IncomingOfferListModel *m_incomingOffers;
    QPointer<SocketIoClient> m_socket;
    QPointer<LocalFileIndex> m_receivedFiles;
    QPointer<LocalFileIndex> m_sentFiles;
    QPointer<PartialFileIndex> m_partials;
    QPointer<TransfersApi> m_api;
    QHash<QString, Interrupted> m_interrupted;
    QMetaObject::Connection m_socketConnected;
    int m_localFilesRevision = 0;
    bool m_autoResume = true;
    TimedNotice *m_notice;
};

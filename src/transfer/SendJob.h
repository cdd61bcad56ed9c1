#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class TransferStore;
class TransfersApi;

/// One file sent the one way the app, brisko-cli and a resume all send it: the service's record
/// first, then the offer under the record's id; a record whose offer never left is marked failed,
/// so that no history keeps showing it as pending. Deletes itself once it has said how it ended.
class SendJob : public QObject
{
    Q_OBJECT

public:
    /// What to send, and to whom.
    struct Request {
        QString peerId;
        QString peerName;
        /// A local path or a file: URL.
        QString file;
        /// The broken-off transfer of the same file that this one continues; empty for a new one.
        QString resumeOf;
    };

    /// Starts sending \a request through \a store, whose transfers API records it; the job is a
    /// child of \a parent (the store when none), so that it goes at the latest with it.
    static SendJob *start(TransferStore *store, const Request &request, QObject *parent = nullptr);

signals:
    /// The transfer goes by \a transferId (the service's record, or an id of its own where the
    /// service kept none); its offer goes out next.
    void recorded(const QString &transferId);
    /// The offer went out (\a error empty) or could not: before any record was made \a transferId
    /// is empty.
    void finished(const QString &transferId, const QString &error);

private:
    SendJob(TransferStore *store, const Request &request, QObject *parent);
    void record();
    void send(const QString &transferId, bool recorded);
    void end(const QString &transferId, const QString &error);

    QPointer<TransferStore> m_store;
    QPointer<TransfersApi> m_api;
    Request m_request;
};

#pragma once

#include "ChosenFileListModel.h"
#include "service/TransferRecord.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class TransferStore;
class TransfersApi;

/// Sends a list of files to one friend: for each file in turn it records the transfer on the
/// service, then hands the file to the transfer store without waiting for the transfer itself;
/// it ends once every file's offer has gone out to the friend or failed to.
class FileSendJob : public QObject
{
    Q_OBJECT

public:
    /// \a api and \a store are not owned; a job whose store has gone fails at its next file.
    FileSendJob(TransfersApi *api, TransferStore *store, const QString &peerId, const QString &peerName,
                const QList<ChosenFile> &files, QObject *parent = nullptr);

    /// Starts with the first file.
    void start();

    /// The transfer id for a recorded transfer: its own id, or a fresh random UUID when it has none.
    static QString transferIdFor(const TransferRecord &record);

signals:
    /// Every file has been handed over; \a allOffered is false when some offer never went out
    /// (the realtime link stayed down), whose record is then marked failed. \a begun are the files
    /// whose transfer began, each now shown by its progress card; a file refused before that (one
    /// that can no longer be read, say) is not among them.
    void finished(bool allOffered, const QList<ChosenFile> &begun);
    /// A service call failed or answered without a transfer record; later files were not touched.
    void failed(const QString &error);

private:
    void sendNext();
    /// The offer of file \a index went out, or failed to with \a error.
    void offerSettled(int index, const QString &transferId, const QString &error);
    void finishWhenSettled();

    QPointer<TransfersApi> m_api;
    QPointer<TransferStore> m_store;
    QString m_peerId;
    QString m_peerName;
    QList<ChosenFile> m_files;
    int m_next = 0;
    int m_unsettled = 0;
    bool m_allOffered = true;
    QList<int> m_unsent; // indexes into m_files
};

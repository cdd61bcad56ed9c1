#pragma once

#include "ChosenFileListModel.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class TransferStore;

/// Sends a list of files to one friend: one SendJob per file in turn, the next once the service
/// has recorded the one before, without waiting for the transfers themselves; it ends once every
/// file's offer has gone out to the friend or failed to.
class FileSendJob : public QObject
{
    Q_OBJECT

public:
    /// \a store is not owned; a job whose store has gone fails at its next file.
    FileSendJob(TransferStore *store, const QString &peerId, const QString &peerName, const QList<ChosenFile> &files,
                QObject *parent = nullptr);

    /// Starts with the first file.
    void start();

signals:
    /// Every file has been handed over; \a allOffered is false when some offer never went out
    /// (the realtime link stayed down), whose record is then marked failed. \a begun are the files
    /// whose transfer began, each now shown by its progress card; a file refused before that (one
    /// that can no longer be read, say) is not among them.
    void finished(bool allOffered, const QList<ChosenFile> &begun);
    /// The service could not record a file; later files were not touched.
    void failed(const QString &error);

private:
    void sendNext();
    /// The offer of file \a index went out, or failed to with \a error.
    void offerSettled(int index, const QString &transferId, const QString &error);
    void finishWhenSettled();

    QPointer<TransferStore> m_store;
    QString m_peerId;
    QString m_peerName;
    QList<ChosenFile> m_files;
    int m_next = 0;
    int m_unsettled = 0;
    bool m_allOffered = true;
    QList<int> m_unsent; // indexes into m_files
};

#include "FileSendJob.h"

#include "transfer/SendJob.h"
#include "transfer/TransferListModel.h"
#include "transfer/TransferStore.h"

#include <QDebug>

FileSendJob::FileSendJob(TransferStore *store, const QString &peerId, const QString &peerName,
                         const QList<ChosenFile> &files, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_peerId(peerId)
    , m_peerName(peerName)
    , m_files(files)
{
}

void FileSendJob::start()
{
    sendNext();
}

void FileSendJob::sendNext()
{
    if (m_next >= m_files.size()) {
        finishWhenSettled();
        return;
    }
    if (!m_store) {
        emit failed(QStringLiteral("The window's transfer services are gone."));
        return;
    }
    const int index = m_next;
    SendJob *job = SendJob::start(m_store, { m_peerId, m_peerName, m_files.at(index).path, {} }, this);
    connect(job, &SendJob::recorded, this, [this] {
        ++m_unsettled;
        ++m_next;
        sendNext();
    });
    connect(job, &SendJob::finished, this, [this, index](const QString &transferId, const QString &error) {
        if (transferId.isEmpty()) {
            emit failed(error);
            return;
        }
        offerSettled(index, transferId, error);
    });
}

void FileSendJob::offerSettled(int index, const QString &transferId, const QString &error)
{
    --m_unsettled;
    if (!error.isEmpty()) {
        m_allOffered = false;
        qWarning().noquote() << "Send error:" << error;
        // A transfer that began has its card, which says that it failed; a file refused before
        // that would otherwise leave the screen without a trace.
        const bool shown = m_store && m_store->transfers()->find(transferId);
        if (!shown)
            m_unsent.append(index);
    }
    finishWhenSettled();
}

void FileSendJob::finishWhenSettled()
{
    if (m_next < m_files.size() || m_unsettled > 0)
        return;
    QList<ChosenFile> begun;
    for (int index = 0; index < m_files.size(); ++index) {
        if (!m_unsent.contains(index))
            begun.append(m_files.at(index));
    }
    emit finished(m_allOffered, begun);
}

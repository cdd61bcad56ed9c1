#include "FileSendJob.h"

#include "service/ServiceReply.h"
#include "service/TransfersApi.h"
#include "transfer/TransferListModel.h"
#include "transfer/TransferStore.h"

#include <QDebug>
#include <QUuid>

#include <algorithm>

FileSendJob::FileSendJob(TransfersApi *api, TransferStore *store, const QString &peerId, const QString &peerName,
                         const QList<ChosenFile> &files, QObject *parent)
    : QObject(parent)
    , m_api(api)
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

QString FileSendJob::transferIdFor(const TransferRecord &record)
{
    const QString &id = record.id;
    return id.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : id;
}

void FileSendJob::sendNext()
{
    if (m_next >= m_files.size()) {
        finishWhenSettled();
        return;
    }
    if (!m_api || !m_store) {
        emit failed(QStringLiteral("The window's transfer services are gone."));
        return;
    }
    const ChosenFile &file = m_files.at(m_next);
    const auto reply = m_api->initiate(m_peerId, file.name, file.size, file.type);
    reply.onFinished(this, [this](const std::optional<TransferRecord> &transfer) {
        if (!transfer) {
            emit failed(QStringLiteral("The service's answer holds no transfer record."));
            return;
        }
        if (!m_store) {
            emit failed(QStringLiteral("The window's transfer services are gone."));
            return;
        }
        const int index = m_next;
        const QString transferId = transferIdFor(*transfer);
        ++m_unsettled;
        const QPointer<FileSendJob> self(this);
        m_store->sendFile(transferId, m_peerId, m_peerName, m_files.at(index).path,
                          [self, index, transferId](const QString &error) {
                              if (self)
                                  self->offerSettled(index, transferId, error);
                          });
        ++m_next;
        sendNext();
    });
    reply.onFailed(this, [this](const ServiceError &error) { emit failed(error.message); });
}

void FileSendJob::offerSettled(int index, const QString &transferId, const QString &error)
{
    --m_unsettled;
    if (!error.isEmpty()) {
        m_allOffered = false;
        qWarning().noquote() << "Send error:" << error;
        // A transfer that began has its card, which says that it failed; a file refused before
        // that would otherwise leave the screen without a trace.
        const bool shown = m_store && std::any_of(m_store->transfers()->transfers().cbegin(),
                                                  m_store->transfers()->transfers().cend(),
                                                  [&](const Transfer &transfer) { return transfer.id == transferId; });
        if (!shown)
            m_unsent.append(index);
        // The record was made as pending; nobody else will ever say that this one did not happen.
        if (m_api) {
            m_api->updateStatus(transferId, QStringLiteral("failed")).onFailed(this, [](const ServiceError &failure) {
                qWarning().noquote() << "Send error:" << failure.message;
            });
        }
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

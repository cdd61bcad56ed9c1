/*
 * Offers a list of files to one peer, one after another. start() enters sendNext(), which asks the
 * service to initiate a transfer for the file at m_next; the answer hands that file to the store,
 * advances m_next and calls sendNext() again. The first failure ends the chain, and the files
 * before it have already been handed over.
 */
#include "FileSendJob.h"

#include "service/ServiceReply.h"
#include "service/TransfersApi.h"
#include "transfer/IncomingOffer.h"
#include "transfer/TransferStore.h"

#include <QJsonObject>
#include <QUuid>

FileSendJob::FileSendJob(TransfersApi *api, TransferStore *store, const QString &peerId,
                         const QString &peerName, const QList<ChosenFile> &files, QObject *parent)
    : QObject(parent),
      m_api(api),
      m_store(store),
      m_peerId(peerId),
      m_peerName(peerName),
      m_files(files)
{
}

void FileSendJob::start()
{
    sendNext();
}

QString FileSendJob::transferIdFor(const QJsonObject &record)
{
    const QString id = IncomingOffer::idText(record.value(QLatin1String("id")));
    // A record without a usable id gets a random UUID, so the store is not given an empty one.
    return id.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : id;
}

void FileSendJob::sendNext()
{
    // An empty list ends here on the first call, so finished() can fire from within start().
    if (m_next >= m_files.size()) {
        emit finished();
        return;
    }
    if (!m_api || !m_store) {
        emit failed(QStringLiteral("The window's transfer services are gone."));
        return;
    }
    const ChosenFile &file = m_files.at(m_next);
    ServiceReply *reply = m_api->initiate(m_peerId, file.name, file.size, file.type);
    connect(reply, &ServiceReply::finished, this, [this](const QJsonValue &transfer) {
        if (!transfer.isObject()) {
            emit failed(QStringLiteral("The service's answer holds no transfer record."));
            return;
        }
        // Checked again because the store may have gone while the request was under way.
        if (!m_store) {
            emit failed(QStringLiteral("The window's transfer services are gone."));
            return;
        }
        const ChosenFile &file = m_files.at(m_next);
        m_store->sendFile(transferIdFor(transfer.toObject()), m_peerId, m_peerName, file.path);
        ++m_next;
        sendNext();
    });
    connect(reply, &ServiceReply::failed, this, [this](const ServiceError &error) { emit failed(error.message); });
}

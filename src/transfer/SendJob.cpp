#include "transfer/SendJob.h"

#include "service/ServiceReply.h"
#include "service/TransfersApi.h"
#include "transfer/FileKind.h"
#include "transfer/TransferStore.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QUrl>
#include <QUuid>

Q_LOGGING_CATEGORY(lcSendJob, "brisko.transfer.send")

SendJob *SendJob::start(TransferStore *store, const Request &request, QObject *parent)
{
    auto *job = new SendJob(store, request, parent ? parent : store);
    job->record();
    return job;
}

SendJob::SendJob(TransferStore *store, const Request &request, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_api(store ? store->transfersApi() : nullptr)
    , m_request(request)
{
}

void SendJob::record()
{
    if (!m_store || !m_api) {
        // Said once the caller has connected to the job.
        QMetaObject::invokeMethod(
            this, [this] { end({}, QStringLiteral("Not signed in")); }, Qt::QueuedConnection);
        return;
    }
    const QUrl url(m_request.file);
    const QFileInfo info(url.isLocalFile() ? url.toLocalFile() : m_request.file);
    auto reply = m_api->initiate(m_request.peerId, info.fileName(), info.size(), FileKind::ofPath(info.filePath()));
    reply.onFinished(this, [this](const std::optional<TransferRecord> &record) {
        if (!record)
            return end({}, QStringLiteral("The service's answer holds no transfer record."));
        // A service that keeps no id still lets the file go, under an id of its own.
        const bool recorded = !record->id.isEmpty();
        const QString id = recorded ? record->id : QUuid::createUuid().toString(QUuid::WithoutBraces);
        const QPointer<SendJob> self(this);
        emit this->recorded(id);
        if (self)
            send(id, recorded);
    });
    reply.onFailed(this, [this](const ServiceError &error) { end({}, error.message); });
}

void SendJob::send(const QString &transferId, bool recorded)
{
    if (!m_store)
        return end(transferId, QStringLiteral("Not signed in"));
    const QPointer<SendJob> self(this);
    m_store->sendFile(
        transferId, m_request.peerId, m_request.peerName, m_request.file,
        [self, transferId, recorded](const QString &error) {
            if (!self)
                return;
            // The record was made as pending; nobody else will ever say that this one did not happen.
            if (!error.isEmpty() && recorded && self->m_api) {
                self->m_api->updateStatus(transferId, QStringLiteral("failed"))
                    .onFailed(self->m_api, [transferId](const ServiceError &failure) {
                        qCWarning(lcSendJob).noquote()
                            << "Cannot mark" << transferId << "failed on the service:" << failure.message;
                    });
            }
            self->end(transferId, error);
        },
        m_request.resumeOf);
}

void SendJob::end(const QString &transferId, const QString &error)
{
    emit finished(transferId, error);
    deleteLater();
}

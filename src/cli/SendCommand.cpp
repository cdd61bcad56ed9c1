#include "SendCommand.h"

#include "CliTransfers.h"
#include "Console.h"

#include "service/ServiceReply.h"
#include "service/TransfersApi.h"
#include "transfer/IncomingOffer.h"
#include "transfer/RealtimeConnection.h"
#include "transfer/TransferStore.h"
#include "transfer/TransferEvent.h"

#include <QFileInfo>
#include <QJsonObject>
#include <QMimeDatabase>
#include <QPointer>
#include <QUuid>

namespace {

QString mimeTypeOf(const QString &path)
{
    // By name, as the Send Files screen does: an unknown kind is sent as an empty type.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    return type.isDefault() ? QString() : type.name();
}

} // namespace

QString SendCommand::validate()
{
    const QStringList paths = m_options.arguments().mid(1);
    for (const QString &path : paths) {
        const QFileInfo info(path);
        if (!info.exists())
            return QStringLiteral("%1: no such file").arg(path);
        if (!info.isFile())
            return QStringLiteral("%1: not a regular file").arg(path);
        if (!info.isReadable())
            return QStringLiteral("%1: not readable").arg(path);
    }
    for (const QString &path : paths)
        m_files.append({ QFileInfo(path).absoluteFilePath(), {}, State::Waiting, {}, nullptr });
    return {};
}

bool SendCommand::prepare()
{
    const QString username = m_options.arguments().constFirst();
    const auto recipient = CliSession::findFriend(friends(), username);
    if (!recipient) {
        fail(ExitCode::ServiceFailure, QStringLiteral("%1 is not among your friends").arg(username));
        return false;
    }
    m_recipient = *recipient;
    return true;
}

void SendCommand::connected()
{
    // The receiver confirms each file once saved; the engine itself only heeds declines.
    transfers()->realtime()->socket()->on(QStringLiteral("transfer_status"), [self = QPointer<SendCommand>(this)](const QJsonValue &payload) {
        if (self && !self->isFinished())
            self->handleRemoteStatus(payload.toObject());
    });
    // The answer tells when the receiver accepted: the time before it is theirs, not the transfer's.
    transfers()->realtime()->socket()->on(QStringLiteral("file_answer"), [self = QPointer<SendCommand>(this)](const QJsonValue &payload) {
        if (!self || self->isFinished())
            return;
        const QString id = IncomingOffer::idText(payload.toObject().value(QStringLiteral("transferId")));
        if (self->indexOf(id) >= 0)
            self->m_reporter.answered(id);
    });
    initiateNext();
}

void SendCommand::initiateNext()
{
    if (isFinished())
        return;
    if (m_nextToInitiate >= m_files.size()) {
        finishWhenDone();
        return;
    }
    const int index = m_nextToInitiate++;
    const QFileInfo info(m_files[index].path);
    const auto reply = m_session->transfers()->initiate(m_recipient.id, info.fileName(), info.size(),
                                                        mimeTypeOf(info.filePath()));
    reply.onFinished(this, [this, index](const std::optional<TransferRecord> &record) {
        QString id = record ? record->id : QString();
        if (id.isEmpty())
            id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        startSending(index, id);
        initiateNext();
    });
    reply.onFailed(this, [this, index](const ServiceError &error) {
        // Files not yet recorded are not sent; those under way still finish.
        m_serviceFailed = true;
        m_console->printError(QStringLiteral("cannot record %1 on the service: %2")
                                      .arg(QFileInfo(m_files[index].path).fileName(),
                                           error.message.isEmpty() ? QStringLiteral("the service did not answer") : error.message));
        m_nextToInitiate = int(m_files.size());
        finishWhenDone();
    });
}

void SendCommand::startSending(int index, const QString &transferId)
{
    Outgoing &file = m_files[index];
    file.transferId = transferId;
    file.state = State::Sending;
    file.last.id = transferId;
    file.last.fileName = QFileInfo(file.path).fileName();
    file.last.direction = QStringLiteral("send");
    file.last.peerName = m_recipient.username;
    file.last.fileSize = QFileInfo(file.path).size();
    const QPointer<SendCommand> self(this);
    transfers()->store()->sendFile(transferId, m_recipient.id, m_recipient.username, file.path,
                                   [self, transferId](const QString &error) {
        if (!self || error.isEmpty())
            return;
        const int i = self->indexOf(transferId);
        if (i >= 0)
            self->markFailed(i, error);
    });
}

void SendCommand::handleEvent(const TransferEvent &event)
{
    const int index = indexOf(event.transfer.id);
    if (index < 0 || event.transfer.direction != QLatin1String("send"))
        return;
    Outgoing &file = m_files[index];
    if (file.state != State::Sending)
        return;
    file.last = event.transfer;
    if (event.type == QLatin1String("started")) {
        m_reporter.started(event.transfer);
    } else if (event.type == QLatin1String("progress")) {
        m_reporter.progress(event.transfer);
    } else if (event.type == QLatin1String("failed")) {
        markFailed(index, event.transfer.error.isEmpty() ? QStringLiteral("the transfer failed") : event.transfer.error);
    } else if (event.type == QLatin1String("completed")) {
        // Every byte is handed to the connection; it counts once the receiver has saved it.
        file.state = State::HandedOver;
        m_reporter.progress(event.transfer);
        file.confirmation = new QTimer(this);
        file.confirmation->setSingleShot(true);
        connect(file.confirmation, &QTimer::timeout, this, [this, index] {
            markFailed(index, QStringLiteral("%1 did not confirm receiving it").arg(m_recipient.username));
        });
        file.confirmation->start(ConfirmationTimeoutMs);
    }
}

void SendCommand::handleRemoteStatus(const QJsonObject &payload)
{
    const int index = indexOf(IncomingOffer::idText(payload.value(QStringLiteral("transferId"))));
    if (index < 0)
        return;
    const QString status = payload.value(QStringLiteral("status")).toString();
    if (status == QLatin1String("completed"))
        markConfirmed(index);
    else if (status == QLatin1String("failed"))
        markFailed(index, QStringLiteral("%1 could not receive it").arg(m_recipient.username));
    else if (status == QLatin1String("declined"))
        markFailed(index, QStringLiteral("Declined by %1").arg(m_recipient.username));
}

void SendCommand::markFailed(int index, const QString &reason)
{
    Outgoing &file = m_files[index];
    if (file.state == State::Confirmed || file.state == State::Failed)
        return;
    file.state = State::Failed;
    if (file.confirmation)
        file.confirmation->stop();
    m_reporter.failed(file.last, reason);
    finishWhenDone();
}

void SendCommand::markConfirmed(int index)
{
    Outgoing &file = m_files[index];
    if (file.state == State::Confirmed || file.state == State::Failed)
        return;
    file.state = State::Confirmed;
    if (file.confirmation)
        file.confirmation->stop();
    file.last.bytesTransferred = file.last.fileSize;
    file.last.progress = 1;
    m_reporter.completed(file.last, file.path);
    finishWhenDone();
}

int SendCommand::indexOf(const QString &transferId) const
{
    for (int i = 0; i < m_files.size(); ++i) {
        if (!transferId.isEmpty() && m_files[i].transferId == transferId)
            return i;
    }
    return -1;
}

void SendCommand::finishWhenDone()
{
    if (m_nextToInitiate < m_files.size())
        return;
    bool allConfirmed = true;
    for (const Outgoing &file : std::as_const(m_files)) {
        if (file.state == State::Sending || file.state == State::HandedOver)
            return;
        allConfirmed = allConfirmed && file.state == State::Confirmed;
    }
    if (m_serviceFailed)
        finish(ExitCode::ServiceFailure);
    else
        finish(allConfirmed ? ExitCode::Success : ExitCode::TransferFailed);
}

void SendCommand::timedOut()
{
    int unfinished = 0;
    for (const Outgoing &file : std::as_const(m_files))
        unfinished += file.state != State::Confirmed && file.state != State::Failed;
    fail(ExitCode::Timeout, QStringLiteral("timed out after %1 s with %2 of %3 files not delivered")
                                    .arg(m_options.timeoutSeconds()).arg(unfinished).arg(m_files.size()));
}

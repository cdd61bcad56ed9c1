#include "SendCommand.h"

#include "CliTransfers.h"
#include "Console.h"

#include "transfer/LocalFileIndex.h"
#include "service/ServiceReply.h"
#include "service/TransfersApi.h"
#include "transfer/IncomingOffer.h"
#include "transfer/RealtimeConnection.h"
#include "transfer/SendJob.h"
#include "transfer/TransferStore.h"
#include "transfer/TransferEvent.h"

#include <QFileInfo>
#include <QJsonObject>
#include <QPointer>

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
    connect(transfers()->engine(), &TransferEngine::peerStatusReceived, this,
            [this](const QString &transferId, TransferEngine::PeerStatus status) {
                if (!isFinished())
                    handleRemoteStatus(transferId, status);
            });
    // The answer tells when the receiver accepted: the time before it is theirs, not the transfer's.
    connect(transfers()->engine(), &TransferEngine::answerReceived, this, [this](const QString &transferId) {
        if (!isFinished() && indexOf(transferId) >= 0)
            m_reporter.answered(transferId);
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
    const QString &path = m_files[index].path;
    // An interrupted transfer of this very file to this friend goes on where the receiver stopped.
    const QString resumeOf = m_options.resume() ? transfers()->sentFiles()->newestFor(path, m_recipient.id) : QString();
    SendJob *job = SendJob::start(transfers()->store(), { m_recipient.id, m_recipient.username, path, resumeOf }, this);
    connect(job, &SendJob::recorded, this, [this, index](const QString &transferId) {
        startSending(index, transferId);
        initiateNext();
    });
    connect(job, &SendJob::finished, this, [this, index](const QString &transferId, const QString &error) {
        if (transferId.isEmpty()) {
            // Files not yet recorded are not sent; those under way still finish.
            m_serviceFailed = true;
            m_console->printError(QStringLiteral("cannot record %1 on the service: %2")
                                      .arg(QFileInfo(m_files[index].path).fileName(),
                                           error.isEmpty() ? QStringLiteral("the service did not answer") : error));
            m_nextToInitiate = int(m_files.size());
            finishWhenDone();
        } else if (!error.isEmpty()) {
            markFailed(index, error);
        }
    });
}

void SendCommand::startSending(int index, const QString &transferId)
{
    Outgoing &file = m_files[index];
    file.transferId = transferId;
    file.state = State::Sending;
    file.last.id = transferId;
    file.last.fileName = QFileInfo(file.path).fileName();
    file.last.direction = Transfer::Direction::Send;
    file.last.peerName = m_recipient.username;
    file.last.fileSize = QFileInfo(file.path).size();
}

void SendCommand::handleEvent(const TransferEvent &event)
{
    const int index = indexOf(event.transfer.id);
    if (index < 0 || event.transfer.direction != Transfer::Direction::Send)
        return;
    Outgoing &file = m_files[index];
    if (file.state != State::Sending)
        return;
    file.last = event.transfer;
    switch (event.type) {
    case TransferEvent::Type::Started:
        m_reporter.started(event.transfer);
        break;
    case TransferEvent::Type::Progress:
        m_reporter.progress(event.transfer);
        break;
    case TransferEvent::Type::Failed:
        markFailed(index,
                   event.transfer.error.isEmpty() ? QStringLiteral("the transfer failed") : event.transfer.error);
        break;
    case TransferEvent::Type::Completed:
        // Every byte is handed to the connection; it counts once the receiver has saved it.
        file.state = State::HandedOver;
        m_reporter.progress(event.transfer);
        file.confirmation = new QTimer(this);
        file.confirmation->setSingleShot(true);
        connect(file.confirmation, &QTimer::timeout, this, [this, index] {
            markFailed(index, QStringLiteral("%1 did not confirm receiving it").arg(m_recipient.username));
        });
        file.confirmation->start(ConfirmationTimeoutMs);
        break;
    }
}

void SendCommand::handleRemoteStatus(const QString &transferId, TransferEngine::PeerStatus status)
{
    const int index = indexOf(transferId);
    if (index < 0)
        return;
    switch (status) {
    case TransferEngine::PeerStatus::Completed:
        markConfirmed(index);
        break;
    case TransferEngine::PeerStatus::Failed:
        markFailed(index, QStringLiteral("%1 could not receive it").arg(m_recipient.username));
        break;
    case TransferEngine::PeerStatus::Declined:
        markFailed(index, QStringLiteral("Declined by %1").arg(m_recipient.username));
        break;
    }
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
                                .arg(m_options.timeoutSeconds())
                                .arg(unfinished)
                                .arg(m_files.size()));
}

/*
 * Carries one transfer from taking over its peer connection to a single ending and the release of
 * what it holds. The failing paths meet in end() and success goes through complete(); both set the
 * final status first, then report the record, tell the peer where needed, and release. That final
 * status in m_record is what turns later failures, cancels and declines into no-ops. Listeners may
 * destroy the transfer from within a signal, so both paths check that it survived before they
 * touch a member again.
 */
#include "transfer/PeerTransfer.h"

#include "transfer/StallWatch.h"
#include "transfer/TransferEngine.h"
#include "transfer/TransferProgress.h"
#include "transfer/webrtc/DataChannel.h"
#include "transfer/webrtc/PeerConnection.h"

#include <QDateTime>
#include <QDebug>
#include <QTimer>

PeerTransfer::PeerTransfer(const Transfer &record, PeerConnection *peer, int stallMs, QObject *parent)
    : QObject(parent)
    , m_record(record)
    , m_peer(peer)
    , m_stallWatch(new StallWatch([this] { return stallMark(); }, stallMs, this))
{
    // As a child, the connection cannot outlive this transfer, even while a delayed close is
    // pending.
    peer->setParent(this);
    connect(m_stallWatch, &StallWatch::stalled, this, [this] {
        drop(m_record.direction == Transfer::Direction::Send ? QStringLiteral("The peer stopped receiving")
                                                             : QStringLiteral("The peer stopped sending"));
    });
    connect(peer, &PeerConnection::iceCandidate, this, &PeerTransfer::candidateFound);
    connect(peer, &PeerConnection::iceCandidateError, this,
            [](const QString &message) { qWarning().noquote() << "ICE candidate error:" << message; });
    connect(peer, &PeerConnection::stateChanged, this, [this](PeerConnection::State state) {
        if (state == PeerConnection::State::Failed)
            drop(QStringLiteral("Connection failed"));
    });
}

// release() would not do here: the subclass part is already gone, so its releaseFile() can no
// longer be called.
PeerTransfer::~PeerTransfer()
{
    // The kinds have let go of their files in their own destructors.
    releasePeer();
}

bool PeerTransfer::holdsResources() const
{
    // releasePeer() clears m_peer at once, so a connection that only waits for its delayed close
    // no longer counts.
    return !m_peer.isNull() || holdsFile();
}

void PeerTransfer::setStallMs(int ms)
{
    m_stallWatch->setLimitMs(ms);
}

void PeerTransfer::addRemoteCandidate(const QJsonObject &candidate)
{
    // Both checks matter: after complete() the connection stays for the cleanup delay although the
    // record is final.
    if (m_peer && !m_record.isFinished())
        m_peer->addIceCandidate(candidate);
}

void PeerTransfer::fail(const QString &reason)
{
    end(reason, true);
}

void PeerTransfer::drop(const QString &reason)
{
    // end() has the same guard, but by then the flag below would already have marked a finished
    // record as interrupted.
    if (m_record.isFinished())
        return;
    // Set before fail() so that the Failed report already carries it.
    m_record.interrupted = true;
    fail(reason);
}

void PeerTransfer::declinedByPeer()
{
    // A final status stays final: a decline that arrives after the end changes nothing.
    if (m_record.isFinished()) {
        qInfo().noquote() << "Transfer" << m_record.id << "is already"
                          << (m_record.status == Transfer::Status::Completed ? "completed" : "failed")
                          << "- a late decline is ignored";
        return;
    }
    // The decision came from the peer, so end() is told not to emit endedHere() back to it.
    end(QStringLiteral("Declined by %1")
            .arg(m_record.peerName.isEmpty() ? QStringLiteral("the receiver") : m_record.peerName),
        false);
}

void PeerTransfer::cancel()
{
    if (m_record.isFinished())
        return;
    // Set before end(), which then skips the failure log, and before releasePeer(), which then
    // delays the close.
    m_cancelledHere = true;
    m_record.cancelled = true;
    end(QStringLiteral("Cancelled"), true);
}

void PeerTransfer::failedByPeer(bool cancelled)
{
    if (m_record.isFinished())
        return;
    const QString peer = m_record.peerName.isEmpty() ? QStringLiteral("the other side") : m_record.peerName;
    m_record.cancelled = cancelled;
    end(cancelled ? QStringLiteral("Cancelled by %1").arg(peer)
                  : QStringLiteral("The transfer failed on %1's side").arg(peer),
        false);
}

void PeerTransfer::end(const QString &reason, bool tellPeer)
{
    // A transfer ends once; a later notice of the same end keeps the first reason.
    if (m_record.isFinished())
        return;
    if (tellPeer && !m_cancelledHere)
        qCritical().noquote() << "Transfer" << m_record.id << "failed:" << reason;
    // The record is final before anyone hears of it, so a listener that calls fail() or cancel()
    // from the signal runs into the guard above.
    m_record.status = Transfer::Status::Failed;
    m_record.error = reason;
    if (!report(TransferEvent::Type::Failed))
        return;
    if (tellPeer) {
        const QPointer<PeerTransfer> self(this);
        emit endedHere(Transfer::Status::Failed);
        if (!self)
            return;
    }
    release();
}

bool PeerTransfer::report(TransferEvent::Type type)
{
    // The QPointer turns null if a listener deletes this object during the signal; the caller must
    // then return without using any member.
    const QPointer<PeerTransfer> self(this);
    emit reported({ type, m_record });
    return self;
}

void PeerTransfer::complete()
{
    m_record.status = Transfer::Status::Completed;
    m_record.progress = 1;
    if (!report(TransferEvent::Type::Completed))
        return;
    const QPointer<PeerTransfer> self(this);
    emit endedHere(Transfer::Status::Completed);
    // end() releases at once, whereas success keeps the connection until releaseLater() acts; a
    // drop in between changes nothing, as the record is final.
    if (self)
        releaseLater();
}

void PeerTransfer::releaseLater()
{
    QTimer::singleShot(TransferEngine::CleanupDelayMs, this, &PeerTransfer::release);
}

void PeerTransfer::release()
{
    // May run again, for instance when abandon() comes during the cleanup delay; releasePeer()
    // then finds no connection and returns.
    m_stallWatch->stop();
    releaseFile();
    releasePeer();
    // Up to two seconds of per-chunk samples, of no use once the transfer has ended; the engine keeps
    // finished transfers for a while.
    m_speed = {};
    emit released();
}

void PeerTransfer::abandon()
{
    // release() still calls releaseFile() afterwards, so abandonFile() gets its turn first.
    if (!m_record.isFinished())
        abandonFile();
    release();
}

void PeerTransfer::releasePeer()
{
    if (!m_peer)
        return;
    // Late notifications of this connection must not reach the record any more.
    m_peer->disconnect(this);
    // Channels are looked up under the connection, so ones that m_channel does not point to are
    // cut off too.
    for (DataChannel *channel : m_peer->findChildren<DataChannel *>())
        channel->disconnect(this);
    // The members are cleared before close(), so whatever closing sets off finds a transfer
    // without a connection.
    PeerConnection *peer = m_peer;
    m_peer = nullptr;
    m_channel = nullptr;
    if (m_cancelledHere) {
        // The peer learns of a cancel through the service; a direct connection closed at once would
        // usually reach it first and read as a broken connection instead.
        QTimer::singleShot(TransferEngine::CancelCloseDelayMs, peer, [peer] {
            peer->close();
            peer->deleteLater();
        });
        return;
    }
    peer->close();
    peer->deleteLater();
}

void PeerTransfer::recordProgress(qint64 totalBytes)
{
    // Takes the running total, not the size of the latest chunk; the speed comes from differences
    // between totals.
    m_record.bytesTransferred = totalBytes;
    m_record.progress = TransferProgress::fraction(totalBytes, m_record.fileSize);
    m_record.speed = m_speed.addSample(totalBytes, QDateTime::currentMSecsSinceEpoch());
}

bool PeerTransfer::channelOpen() const
{
    return m_channel && m_channel->state() == DataChannel::State::Open;
}

void PeerTransfer::watchForStalls()
{
    m_stallWatch->start();
}

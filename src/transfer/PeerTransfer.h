#pragma once

#include "transfer/SpeedEstimator.h"
#include "transfer/Transfer.h"
#include "transfer/TransferEvent.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>

#include <functional>

class DataChannel;
class PeerConnection;
class StallWatch;

/// One transfer while it lives: its record, its peer connection and data channel, its speed
/// estimate and stall watch. OutgoingTransfer and IncomingTransfer add the file's side.
/// Everything it holds goes when it is released or destroyed; the record stays until destroyed.
class PeerTransfer : public QObject
{
    Q_OBJECT

public:
    ~PeerTransfer() override;

    const Transfer &record() const { return m_record; }
    /// Whether the connection or the file is still held.
    bool holdsResources() const;
    void setStallMs(int ms);

    /// Adds a candidate the peer found, while the transfer runs.
    void addRemoteCandidate(const QJsonObject &candidate);
    /// Whether this side has a relay server to fall back on; only changes what a failure says.
    void setRelayConfigured(bool configured) { m_relayConfigured = configured; }
    /// The offer is answered: a connection that is not up within \a ms fails the transfer. Only the
    /// time \a signallingUp says yes counts: while the service's link is down the words between the
    /// peers wait in its queue.
    void awaitConnection(int ms, std::function<bool()> signallingUp);
    /// Fails the transfer, tells the peer and lets go of everything; a finished one stays as it is.
    void fail(const QString &reason);
    /// Fails the transfer because the connection dropped: it may go on once both sides are back.
    void drop(const QString &reason);
    /// The peer turned the transfer down.
    void declinedByPeer();
    /// Ends a running transfer on this user's word: it reads "Cancelled" here, and the peer hears
    /// that it failed because it was cancelled. A finished transfer stays as it is.
    void cancel();
    /// Whether this side ended the transfer by cancelling it.
    bool cancelledHere() const { return m_cancelledHere; }
    /// The peer reported that the transfer failed on its side: \a cancelled when its user cancelled it.
    void failedByPeer(bool cancelled);
    /// Lets go of the connection and the file; the record stays.
    void release();
    /// The app is closing: lets go of everything without a word to anyone, and leaves on disk what a
    /// process that dies would leave, so that a reception can go on after the next start.
    void abandon();

signals:
    /// The transfer started, moved on or ended.
    void reported(const TransferEvent &event);
    /// A local candidate the peer needs.
    void candidateFound(const QJsonObject &candidate);
    /// How the transfer ended on this side, for the peer to hear.
    void endedHere(Transfer::Status status);
    /// The connection and the file are gone.
    void released();

protected:
    /// Takes \a peer over.
    PeerTransfer(const Transfer &record, PeerConnection *peer, int stallMs, QObject *parent);

    /// Reports \a type with the record as it is; false when a listener destroyed this transfer.
    bool report(TransferEvent::Type type);
    /// Marks the record done, tells the listeners and the peer, and lets go after a delay.
    void complete();
    /// Releases after the cleanup delay.
    virtual void releaseLater();
    /// Closes the file's side: the reader or the writer goes.
    virtual void releaseFile() = 0;
    /// Closes the file's side as the app closes; by default as on release.
    virtual void abandonFile() { releaseFile(); }
    virtual bool holdsFile() const = 0;
    /// The stall watch's mark; see StallWatch::Probe.
    virtual std::optional<qint64> stallMark() const = 0;
    /// Records \a totalBytes moved by now: the byte count, the fraction done and the speed.
    void recordProgress(qint64 totalBytes);
    bool channelOpen() const;
    /// Starts the stall watch.
    void watchForStalls();

    Transfer m_record;
    QPointer<PeerConnection> m_peer;
    QPointer<DataChannel> m_channel;

private:
    void end(const QString &reason, bool tellPeer);
    void releasePeer();
    /// The peer's name for a sentence, or "the other side".
    QString peerLabel() const;
    /// Why the connection could not be made or kept, in words a user can act on.
    QString connectionFailure() const;

    SpeedEstimator m_speed;
    StallWatch *m_stallWatch;
    bool m_cancelledHere = false;
    bool m_relayConfigured = false;
    bool m_everConnected = false;
};

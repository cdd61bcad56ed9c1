#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class DataChannel;
class WebRtcRuntime;
struct PeerConnectionPrivate;

/// One WebRTC peer connection. Every notification of the stack arrives as a signal on the thread
/// that owns this object, in the order the stack raised it.
///
/// Descriptions and candidates use the JSON forms browsers exchange: {"type","sdp"} and
/// {"candidate","sdpMid","sdpMLineIndex","usernameFragment"}.
class PeerConnection : public QObject
{
    Q_OBJECT
    /// The aggregate connection state as last reported by the stack.
    Q_PROPERTY(State state READ state NOTIFY stateChanged)

public:
    enum class State { New, Connecting, Connected, Disconnected, Failed, Closed };
    Q_ENUM(State)

    /// Receives the JSON form of a description, or an empty object and an error text.
    using DescriptionCallback = std::function<void(const QJsonObject &description, const QString &error)>;
    /// Receives an empty text on success, the stack's error otherwise.
    using ResultCallback = std::function<void(const QString &error)>;

    ~PeerConnection() override;

    State state() const { return m_state; }
    /// Whether this side has an address on a relay server to offer.
    bool gatheredRelay() const { return m_gatheredRelay; }
    /// Why the last relay server that failed could not be used, in words for a sentence ("refused the
    /// credentials"), with the server's address; empty when none failed.
    QString relayProblem() const { return m_relayProblem; }

    /// Creates a data channel (ordered and reliable), owned by this object; nullptr with
    /// \a error set on failure.
    DataChannel *createDataChannel(const QString &label, QString *error = nullptr);

    /// Creates an offer and applies it as the local description.
    void createOffer(DescriptionCallback done);
    /// Applies a remote offer, then creates an answer and applies it as the local description.
    /// Why \a offer ({"type","sdp"}) cannot be answered: not an offer, SDP the stack cannot
    /// read, or no data section with the ICE credentials and DTLS fingerprint it needs; an
    /// empty text for an offer worth answering.
    static QString offerProblem(const QJsonObject &offer);
    void answerOffer(const QJsonObject &offer, DescriptionCallback done);
    /// Applies a remote description (an answer, on the offering side).
    void setRemoteDescription(const QJsonObject &description, ResultCallback done = {});
    /// Adds a remote candidate; held back until the remote description has been applied.
    /// Failures are reported through iceCandidateError().
    void addIceCandidate(const QJsonObject &candidate);
    /// Closes the connection and its channels; no notifications follow.
    void close();

signals:
    /// A local candidate was found (the end-of-candidates notice is not reported).
    void iceCandidate(const QJsonObject &candidate);
    /// A remote candidate could not be parsed or added.
    void iceCandidateError(const QString &message);
    void stateChanged(PeerConnection::State state);
    /// ICE chose a pair of addresses, or another one: \a relayed when it goes through a relay server.
    void pathChosen(bool relayed);
    /// The remote side opened a data channel; it is owned by this object.
    void dataChannelReceived(DataChannel *channel);

private:
    friend class WebRtcRuntime;
    friend struct PeerConnectionPrivate;

    explicit PeerConnection(QObject *parent);
    void remoteDescriptionApplied();
    void setState(State state);
    void noteServerError(const QString &url, int code);

    State m_state = State::New;
    bool m_gatheredRelay = false;
    QString m_relayProblem;
    bool m_remoteDescriptionSet = false;
    QList<QJsonObject> m_pendingCandidates;
    std::unique_ptr<PeerConnectionPrivate> d;
};

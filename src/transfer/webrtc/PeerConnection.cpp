#include "transfer/webrtc/PeerConnection.h"

#include "transfer/webrtc/DataChannel.h"
#include "transfer/webrtc/IceServer.h"
#include "transfer/webrtc/WebRtcInternals.h"

#include <api/jsep.h>
#include <api/set_local_description_observer_interface.h>
#include <api/set_remote_description_observer_interface.h>
#include <pc/session_description.h>

#include <QJsonValue>

namespace {

QJsonObject descriptionToJson(const webrtc::SessionDescriptionInterface *description)
{
    if (!description)
        return {};
    std::string sdp;
    description->ToString(&sdp);
    return QJsonObject { { QStringLiteral("type"), fromStd(description->type()) },
                         { QStringLiteral("sdp"), fromStd(sdp) } };
}

std::unique_ptr<webrtc::SessionDescriptionInterface> descriptionFromJson(const QJsonObject &json, QString *error)
{
    const auto type = webrtc::SdpTypeFromString(json.value(QStringLiteral("type")).toString().toStdString());
    if (!type) {
        *error = QStringLiteral("Unknown session description type");
        return nullptr;
    }
    webrtc::SdpParseError parseError;
    auto description =
        webrtc::CreateSessionDescription(*type, json.value(QStringLiteral("sdp")).toString().toStdString(),
                                         &parseError);
    if (!description)
        *error = QStringLiteral("Invalid session description: %1").arg(fromStd(parseError.description));
    return description;
}

PeerConnection::State fromNative(webrtc::PeerConnectionInterface::PeerConnectionState state)
{
    using Native = webrtc::PeerConnectionInterface::PeerConnectionState;
    switch (state) {
    case Native::kNew:
        return PeerConnection::State::New;
    case Native::kConnecting:
        return PeerConnection::State::Connecting;
    case Native::kConnected:
        return PeerConnection::State::Connected;
    case Native::kDisconnected:
        return PeerConnection::State::Disconnected;
    case Native::kFailed:
        return PeerConnection::State::Failed;
    case Native::kClosed:
        return PeerConnection::State::Closed;
    }
    return PeerConnection::State::Closed;
}

// Reports the local description as it stands once it has been applied.
class LocalDescriptionObserver : public webrtc::SetLocalDescriptionObserverInterface
{
public:
    LocalDescriptionObserver(rtc::scoped_refptr<webrtc::PeerConnectionInterface> connection,
                             std::shared_ptr<CallbackGate> gate, PeerConnection::DescriptionCallback done)
        : m_connection(std::move(connection))
        , m_gate(std::move(gate))
        , m_done(std::move(done))
    {
    }

    void OnSetLocalDescriptionComplete(webrtc::RTCError error) override
    {
        QJsonObject description;
        QString message;
        if (error.ok())
            description = descriptionToJson(m_connection->local_description());
        else
            message = QString::fromUtf8(error.message());
        m_gate->post([done = std::move(m_done), description, message] { done(description, message); });
        m_connection = nullptr;
    }

private:
    rtc::scoped_refptr<webrtc::PeerConnectionInterface> m_connection;
    std::shared_ptr<CallbackGate> m_gate;
    PeerConnection::DescriptionCallback m_done;
};

class RemoteDescriptionObserver : public webrtc::SetRemoteDescriptionObserverInterface
{
public:
    RemoteDescriptionObserver(std::shared_ptr<CallbackGate> gate, PeerConnection *owner,
                              std::function<void(PeerConnection *, const QString &)> done)
        : m_gate(std::move(gate))
        , m_owner(owner)
        , m_done(std::move(done))
    {
    }

    void OnSetRemoteDescriptionComplete(webrtc::RTCError error) override
    {
        const QString message = error.ok() ? QString() : QString::fromUtf8(error.message());
        // m_owner is only dereferenced on its own thread, and only while the gate is open.
        m_gate->post([owner = m_owner, done = std::move(m_done), message] { done(owner, message); });
    }

private:
    std::shared_ptr<CallbackGate> m_gate;
    PeerConnection *m_owner;
    std::function<void(PeerConnection *, const QString &)> m_done;

public:
    // The owner's steps run first, then the caller's continuation.
    static std::function<void(PeerConnection *, const QString &)> chain(std::function<void(PeerConnection *)> applied,
                                                                        PeerConnection::ResultCallback done)
    {
        return [applied = std::move(applied), done = std::move(done)](PeerConnection *owner, const QString &message) {
            if (message.isEmpty())
                applied(owner);
            if (done)
                done(message);
        };
    }
};

// Applies the local description for the connection's current state, on the signalling thread; the
// result comes back through the gate.
void postLocalDescription(PeerConnectionPrivate *d, PeerConnection::DescriptionCallback done)
{
    d->onSignalingThread([connection = d->connection, gate = d->gate, done = std::move(done)]() mutable {
        connection->SetLocalDescription(
            rtc::make_ref_counted<LocalDescriptionObserver>(connection, gate, std::move(done)));
    });
}

// Applies a peer's description on the signalling thread; \a observer reports back through the gate.
void postRemoteDescription(PeerConnectionPrivate *d, std::unique_ptr<webrtc::SessionDescriptionInterface> description,
                           rtc::scoped_refptr<RemoteDescriptionObserver> observer)
{
    d->onSignalingThread([connection = d->connection, description = std::move(description), observer]() mutable {
        connection->SetRemoteDescription(std::move(description), observer);
    });
}

} // namespace

void PeerConnectionPrivate::OnDataChannel(rtc::scoped_refptr<webrtc::DataChannelInterface> channel)
{
    gate->post([owner = owner, channel] {
        auto *wrapped = new DataChannel(std::make_unique<DataChannelPrivate>(channel), owner);
        Q_EMIT owner->dataChannelReceived(wrapped);
    });
}

void PeerConnectionPrivate::OnIceCandidate(const webrtc::IceCandidateInterface *candidate)
{
    if (candidate->candidate().type() == cricket::RELAY_PORT_TYPE)
        gate->post([owner = owner] { owner->m_gatheredRelay = true; });
    std::string line;
    candidate->ToString(&line);
    const QJsonObject json { { QStringLiteral("candidate"), fromStd(line) },
                             { QStringLiteral("sdpMid"), fromStd(candidate->sdp_mid()) },
                             { QStringLiteral("sdpMLineIndex"), candidate->sdp_mline_index() },
                             { QStringLiteral("usernameFragment"), fromStd(candidate->candidate().username()) } };
    gate->post([owner = owner, json] { Q_EMIT owner->iceCandidate(json); });
}

void PeerConnectionPrivate::OnConnectionChange(webrtc::PeerConnectionInterface::PeerConnectionState state)
{
    gate->post([owner = owner, state = fromNative(state)] { owner->setState(state); });
}

void PeerConnectionPrivate::OnIceCandidateError(const std::string &, int, const std::string &url, int errorCode,
                                                const std::string &)
{
    gate->post([owner = owner, url = fromStd(url), errorCode] { owner->noteServerError(url, errorCode); });
}

void PeerConnectionPrivate::OnIceSelectedCandidatePairChanged(const cricket::CandidatePairChangeEvent &event)
{
    const cricket::CandidatePair &pair = event.selected_candidate_pair;
    const bool relayed = pair.local_candidate().type() == cricket::RELAY_PORT_TYPE
                         || pair.remote_candidate().type() == cricket::RELAY_PORT_TYPE;
    gate->post([owner = owner, relayed] { Q_EMIT owner->pathChosen(relayed); });
}

PeerConnection::PeerConnection(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<PeerConnectionPrivate>())
{
}

PeerConnection::~PeerConnection()
{
    if (d->gate)
        d->gate->close();
    if (d->connection) {
        d->connection->Close();
        d->connection = nullptr;
    }
    // The channels unregister from the stack before the observer they may call goes away.
    qDeleteAll(findChildren<DataChannel *>(Qt::FindDirectChildrenOnly));
}

DataChannel *PeerConnection::createDataChannel(const QString &label, QString *error)
{
    webrtc::DataChannelInit init;
    init.ordered = true;
    auto created = d->connection->CreateDataChannelOrError(label.toStdString(), &init);
    if (!created.ok()) {
        if (error)
            *error = QString::fromUtf8(created.error().message());
        return nullptr;
    }
    return new DataChannel(std::make_unique<DataChannelPrivate>(created.MoveValue()), this);
}

void PeerConnection::createOffer(DescriptionCallback done)
{
    postLocalDescription(d.get(), std::move(done));
}

QString PeerConnection::offerProblem(const QJsonObject &offer)
{
    const QJsonValue type = offer.value(QStringLiteral("type"));
    const QJsonValue sdp = offer.value(QStringLiteral("sdp"));
    if (type.toString() != QLatin1String("offer"))
        return QStringLiteral("not an offer");
    if (!sdp.isString() || sdp.toString().isEmpty())
        return QStringLiteral("no session description");
    QString error;
    const auto description = descriptionFromJson(offer, &error);
    if (!description)
        return error;
    const cricket::SessionDescription *session = description->description();
    const bool hasData = session
                         && std::any_of(session->contents().cbegin(), session->contents().cend(),
                                        [](const cricket::ContentInfo &content) {
                                            return !content.rejected && content.media_description()
                                                   && content.media_description()->type() == cricket::MEDIA_TYPE_DATA;
                                        });
    if (!hasData)
        return QStringLiteral("no data section in the session description");
    // Without these the stack refuses the description only once a connection has been built.
    for (const cricket::TransportInfo &transport : session->transport_infos()) {
        if (transport.description.ice_ufrag.empty() || transport.description.ice_pwd.empty())
            return QStringLiteral("no ICE credentials in the session description");
        if (!transport.description.identity_fingerprint)
            return QStringLiteral("no DTLS fingerprint in the session description");
    }
    if (session->transport_infos().empty())
        return QStringLiteral("no transport in the session description");
    return {};
}

void PeerConnection::answerOffer(const QJsonObject &offer, DescriptionCallback done)
{
    QString error;
    auto description = descriptionFromJson(offer, &error);
    if (!description) {
        QMetaObject::invokeMethod(
            this, [done, error] { done({}, error); }, Qt::QueuedConnection);
        return;
    }
    auto applied = [done](PeerConnection *self) {
        self->remoteDescriptionApplied();
        postLocalDescription(self->d.get(), done);
    };
    auto failed = [done](const QString &message) {
        if (!message.isEmpty())
            done({}, message);
    };
    postRemoteDescription(d.get(), std::move(description),
                          rtc::make_ref_counted<RemoteDescriptionObserver>(d->gate, this,
                                                                           RemoteDescriptionObserver::chain(applied,
                                                                                                            failed)));
}

void PeerConnection::setRemoteDescription(const QJsonObject &description, ResultCallback done)
{
    QString error;
    auto native = descriptionFromJson(description, &error);
    if (!native) {
        if (done)
            QMetaObject::invokeMethod(
                this, [done, error] { done(error); }, Qt::QueuedConnection);
        return;
    }
    postRemoteDescription(d.get(), std::move(native),
                          rtc::make_ref_counted<RemoteDescriptionObserver>(d->gate, this,
                                                                           RemoteDescriptionObserver::chain(
                                                                               [](PeerConnection *self) {
                                                                                   self->remoteDescriptionApplied();
                                                                               },
                                                                               std::move(done))));
}

void PeerConnection::addIceCandidate(const QJsonObject &candidate)
{
    if (!m_remoteDescriptionSet) {
        m_pendingCandidates.append(candidate);
        return;
    }
    const std::string line = candidate.value(QStringLiteral("candidate")).toString().toStdString();
    // An empty candidate is the browsers' end-of-candidates notice.
    if (line.empty())
        return;
    webrtc::SdpParseError parseError;
    std::unique_ptr<webrtc::IceCandidateInterface> native(
        webrtc::CreateIceCandidate(candidate.value(QStringLiteral("sdpMid")).toString().toStdString(),
                                   candidate.value(QStringLiteral("sdpMLineIndex")).toInt(), line, &parseError));
    if (!native) {
        Q_EMIT iceCandidateError(QStringLiteral("Invalid candidate: %1").arg(fromStd(parseError.description)));
        return;
    }
    d->onSignalingThread(
        [connection = d->connection, native = std::move(native), gate = d->gate, owner = this]() mutable {
            connection->AddIceCandidate(std::move(native), [gate, owner](webrtc::RTCError error) {
                if (error.ok())
                    return;
                // owner is only dereferenced on its own thread, and only while the gate is open.
                gate->post([owner, message = QString::fromUtf8(error.message())] {
                    Q_EMIT owner->iceCandidateError(message);
                });
            });
        });
}

void PeerConnection::close()
{
    if (d->connection)
        d->connection->Close();
}

void PeerConnection::remoteDescriptionApplied()
{
    if (m_remoteDescriptionSet)
        return;
    m_remoteDescriptionSet = true;
    const QList<QJsonObject> pending = std::exchange(m_pendingCandidates, {});
    for (const QJsonObject &candidate : pending)
        addIceCandidate(candidate);
}

void PeerConnection::noteServerError(const QString &url, int code)
{
    // Only relays matter for what a user is told; a STUN server that does not answer costs nothing
    // where a relay exists, and changes nothing where none does. The stack's URL carries no
    // credentials; the host is what a user can look into.
    const IceServer failed { url, {}, {} };
    if (!failed.isRelay())
        return;
    const QString server = failed.hostAndPort();
    if (code == 401 || code == 403 || code == 441)
        m_relayProblem = QStringLiteral("the relay server %1 refused the credentials").arg(server);
    else if (code == 701)
        m_relayProblem = QStringLiteral("the relay server %1 could not be reached").arg(server);
    else if (code == 486 || code == 508)
        m_relayProblem = QStringLiteral("the relay server %1 has no room for another connection").arg(server);
    else
        m_relayProblem = QStringLiteral("the relay server %1 answered with error %2").arg(server).arg(code);
}

void PeerConnection::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}

#pragma once

#include "transfer/webrtc/DataChannel.h"
#include "transfer/webrtc/PeerConnection.h"
#include "transfer/webrtc/WebRtcRuntime.h"
#include "transfer/socketio/SocketIoClient.h"

#include <QJsonObject>
#include <QList>

#include <functional>
#include <memory>

/// A sender driven directly through the adapter instead of an engine: it offers a file as told
/// and, once the channel opens, sends what the test scripts, so that it can lie about the file or
/// fall silent.
class ScriptedSender
{
public:
    /// What to send once the channel is open.
    using Script = std::function<void(DataChannel *channel)>;

    /// Whether the receiver's candidates are added: a sender that ignores them can only be reached
    /// by a receiver that knows the sender's own.
    enum class Candidates { Heard, Ignored };

    /// Signals through \a socket (the sender's own connection) to the user \a receiverId.
    ScriptedSender(WebRtcRuntime *runtime, SocketIoClient *socket, const QString &receiverId,
                   Candidates candidates = Candidates::Heard)
        : m_socket(socket)
        , m_receiverId(receiverId)
        , m_peer(runtime->createPeerConnection({}, nullptr))
    {
        if (!m_peer)
            return;
        m_channel = m_peer->createDataChannel(QStringLiteral("file"));
        PeerConnection *peer = m_peer.get();
        m_handlers = {
            socket->on(QStringLiteral("file_answer"),
                       [peer](const QJsonValue &payload) {
                           peer->setRemoteDescription(payload.toObject().value(QStringLiteral("answer")).toObject());
                       }),
            socket->on(QStringLiteral("ice_candidate"),
                       [peer, candidates](const QJsonValue &payload) {
                           if (candidates == Candidates::Heard)
                               peer->addIceCandidate(payload.toObject().value(QStringLiteral("candidate")).toObject());
                       }),
        };
    }

    ~ScriptedSender()
    {
        for (SocketIoClient::HandlerId id : std::as_const(m_handlers))
            m_socket->off(id);
    }

    /// How many of its candidates the sender has sent.
    int candidatesSent() const { return *m_candidatesSent; }

    /// The channel the file goes over; null when the stack could not make one.
    DataChannel *channel() const { return m_channel; }

    /// Offers \a fileName of \a fileSize bytes as \a transferId and runs \a script once the channel opens.
    void offer(const QString &transferId, const QString &fileName, qint64 fileSize, Script script)
    {
        SocketIoClient *socket = m_socket;
        const QString receiverId = m_receiverId;
        QObject::connect(m_peer.get(), &PeerConnection::iceCandidate,
                         [=, sent = m_candidatesSent](const QJsonObject &candidate) {
                             ++*sent;
                             socket->emitEvent(QStringLiteral("ice_candidate"),
                                               QJsonObject { { "targetUserId", receiverId },
                                                             { "transferId", transferId },
                                                             { "candidate", candidate } });
                         });
        DataChannel *channel = m_channel;
        QObject::connect(channel, &DataChannel::stateChanged, [=](DataChannel::State state) {
            if (state == DataChannel::State::Open)
                script(channel);
        });
        m_peer->createOffer([=](const QJsonObject &offer, const QString &) {
            socket->emitEvent(QStringLiteral("file_offer"), QJsonObject { { "targetUserId", receiverId },
                                                                          { "transferId", transferId },
                                                                          { "offer", offer },
                                                                          { "fileName", fileName },
                                                                          { "fileSize", fileSize },
                                                                          { "fileType", "" } });
        });
    }

private:
    SocketIoClient *m_socket;
    QString m_receiverId;
    std::unique_ptr<PeerConnection> m_peer;
    DataChannel *m_channel = nullptr;
    QList<SocketIoClient::HandlerId> m_handlers;
    std::shared_ptr<int> m_candidatesSent = std::make_shared<int>(0);
};

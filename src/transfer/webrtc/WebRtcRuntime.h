#pragma once

#include <QObject>
#include <QString>
#include <QList>

#include "transfer/webrtc/IceServer.h"

#include <memory>

class PeerConnection;
struct WebRtcRuntimePrivate;

/// The process's WebRTC stack: one peer-connection factory with its network, worker and
/// signalling threads. Create it once and keep it alive longer than every PeerConnection.
class WebRtcRuntime : public QObject
{
    Q_OBJECT
    /// Which network interfaces ICE gathers candidates on; fixed at construction.
    Q_PROPERTY(NetworkScope networkScope READ networkScope CONSTANT)

public:
    /// LoopbackOnly keeps every candidate on "lo" (tests, local benchmarks).
    enum class NetworkScope { AllInterfaces, LoopbackOnly };
    Q_ENUM(NetworkScope)

    explicit WebRtcRuntime(NetworkScope scope = NetworkScope::AllInterfaces, QObject *parent = nullptr);
    ~WebRtcRuntime() override;

    NetworkScope networkScope() const { return m_scope; }

    /// A new peer connection using \a iceServers (may be empty), owned by \a parent; nullptr with
    /// \a error set when the stack refuses it.
    PeerConnection *createPeerConnection(const QList<IceServer> &iceServers, QObject *parent, QString *error = nullptr);

private:
    friend class PeerConnection;

    NetworkScope m_scope;
    std::unique_ptr<WebRtcRuntimePrivate> d;
};

#include "transfer/webrtc/WebRtcRuntime.h"

#include "transfer/webrtc/PeerConnection.h"
#include "transfer/webrtc/QtLogSink.h"
#include "transfer/webrtc/WebRtcInternals.h"

#include <api/task_queue/default_task_queue_factory.h>
#include <p2p/base/basic_packet_socket_factory.h>
#include <rtc_base/logging.h>
#include <rtc_base/network.h>

#include <net/if.h>

namespace {

// Every interface but loopback, so that the network manager offers only "lo".
std::vector<std::string> nonLoopbackInterfaces()
{
    std::vector<std::string> names;
    if (struct if_nameindex *list = if_nameindex()) {
        for (struct if_nameindex *entry = list; entry->if_index != 0; ++entry) {
            if (std::string(entry->if_name) != "lo")
                names.emplace_back(entry->if_name);
        }
        if_freenameindex(list);
    }
    return names;
}

// What UDP sockets ask for as receive buffer; Linux doubles it, which gives its usual default of
// 208 KiB. The stack's SCTP code checks every chunk in flight on each acknowledgement; a larger
// buffer drops fewer packets, lets more data fly and made loopback transfers 30 % slower at twice
// the default and four times slower at ten times it. So the buffer no longer follows the system's.
constexpr int kUdpReceiveBufferBytes = 106496;

/// The stack's socket factory with the receive buffer of every UDP socket fixed.
class FixedBufferSocketFactory : public rtc::BasicPacketSocketFactory
{
public:
    using rtc::BasicPacketSocketFactory::BasicPacketSocketFactory;

    rtc::AsyncPacketSocket *CreateUdpSocket(const rtc::SocketAddress &localAddress, uint16_t minPort,
                                            uint16_t maxPort) override
    {
        rtc::AsyncPacketSocket *socket = rtc::BasicPacketSocketFactory::CreateUdpSocket(localAddress, minPort, maxPort);
        if (socket)
            socket->SetOption(rtc::Socket::OPT_RCVBUF, kUdpReceiveBufferBytes);
        return socket;
    }
};

} // namespace

WebRtcRuntime::WebRtcRuntime(NetworkScope scope, QObject *parent)
    : QObject(parent)
    , m_scope(scope)
    , d(std::make_unique<WebRtcRuntimePrivate>())
{
    // The stack's log goes through the "brisko.webrtc" category, escaped: it can quote what a
    // peer sent, and at INFO it writes about 180 lines per connection.
    QtLogSink::install();

    d->networkThread = rtc::Thread::CreateWithSocketServer();
    d->networkThread->SetName("brisko-rtc-network", nullptr);
    d->networkThread->Start();
    d->workerThread = rtc::Thread::Create();
    d->workerThread->SetName("brisko-rtc-worker", nullptr);
    d->workerThread->Start();
    d->signalingThread = rtc::Thread::Create();
    d->signalingThread->SetName("brisko-rtc-signaling", nullptr);
    d->signalingThread->Start();

    webrtc::PeerConnectionFactoryDependencies dependencies;
    dependencies.network_thread = d->networkThread.get();
    dependencies.worker_thread = d->workerThread.get();
    dependencies.signaling_thread = d->signalingThread.get();
    dependencies.task_queue_factory = webrtc::CreateDefaultTaskQueueFactory();
    dependencies.packet_socket_factory = std::make_unique<FixedBufferSocketFactory>(d->networkThread->socketserver());
    if (scope == NetworkScope::LoopbackOnly) {
        auto manager = std::make_unique<rtc::BasicNetworkManager>(d->networkThread->socketserver());
        manager->set_network_ignore_list(nonLoopbackInterfaces());
        dependencies.network_manager = std::move(manager);
    }
    d->factory = webrtc::CreateModularPeerConnectionFactory(std::move(dependencies));

    if (d->factory && scope == NetworkScope::LoopbackOnly) {
        // Loopback is ignored by default; the ignore list above already limits us to it.
        webrtc::PeerConnectionFactoryInterface::Options options;
        options.network_ignore_mask = 0;
        d->factory->SetOptions(options);
    }
}

WebRtcRuntime::~WebRtcRuntime()
{
    d->factory = nullptr;
    d->signalingThread->Stop();
    d->workerThread->Stop();
    d->networkThread->Stop();
}

PeerConnection *WebRtcRuntime::createPeerConnection(const QList<IceServer> &iceServers, QObject *parent, QString *error)
{
    if (!d->factory) {
        if (error)
            *error = QStringLiteral("WebRTC is not available");
        return nullptr;
    }

    webrtc::PeerConnectionInterface::RTCConfiguration configuration;
    configuration.sdp_semantics = webrtc::SdpSemantics::kUnifiedPlan;
    for (const IceServer &entry : iceServers) {
        webrtc::PeerConnectionInterface::IceServer server;
        server.urls.push_back(entry.url.toStdString());
        server.username = entry.username.toStdString();
        server.password = entry.password.toStdString();
        configuration.servers.push_back(server);
    }

    auto *peer = new PeerConnection(parent);
    peer->d->owner = peer;
    peer->d->signalingThread = d->signalingThread.get();
    peer->d->gate = std::make_shared<CallbackGate>(peer);
    auto created =
        d->factory->CreatePeerConnectionOrError(configuration, webrtc::PeerConnectionDependencies(peer->d.get()));
    if (!created.ok()) {
        if (error)
            *error = QString::fromUtf8(created.error().message());
        delete peer;
        return nullptr;
    }
    peer->d->connection = created.MoveValue();
    return peer;
}

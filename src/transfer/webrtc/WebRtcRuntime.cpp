#include "transfer/webrtc/WebRtcRuntime.h"

#include "transfer/webrtc/PeerConnection.h"
#include "transfer/webrtc/WebRtcInternals.h"

#include <api/task_queue/default_task_queue_factory.h>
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

} // namespace

WebRtcRuntime::WebRtcRuntime(NetworkScope scope, QObject *parent)
    : QObject(parent), m_scope(scope), d(std::make_unique<WebRtcRuntimePrivate>())
{
    // INFO writes about 180 lines per connection to stderr, and even WARNING reports every
    // ordinary close; errors are what a user's log needs.
    rtc::LogMessage::LogToDebug(rtc::LS_ERROR);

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

PeerConnection *WebRtcRuntime::createPeerConnection(const QStringList &iceServers, QObject *parent,
                                                    QString *error)
{
    if (!d->factory) {
        if (error)
            *error = QStringLiteral("WebRTC is not available");
        return nullptr;
    }

    webrtc::PeerConnectionInterface::RTCConfiguration configuration;
    configuration.sdp_semantics = webrtc::SdpSemantics::kUnifiedPlan;
    for (const QString &url : iceServers) {
        webrtc::PeerConnectionInterface::IceServer server;
        server.urls.push_back(url.toStdString());
        configuration.servers.push_back(server);
    }

    auto *peer = new PeerConnection(parent);
    peer->d->owner = peer;
    peer->d->gate = std::make_shared<CallbackGate>(peer);
    auto created = d->factory->CreatePeerConnectionOrError(
            configuration, webrtc::PeerConnectionDependencies(peer->d.get()));
    if (!created.ok()) {
        if (error)
            *error = QString::fromUtf8(created.error().message());
        delete peer;
        return nullptr;
    }
    peer->d->connection = created.MoveValue();
    return peer;
}

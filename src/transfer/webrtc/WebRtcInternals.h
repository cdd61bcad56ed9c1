#pragma once

// libwebrtc-facing halves of the adapter classes; included only by the adapter's .cpp files.

#include "transfer/webrtc/CallbackGate.h"

#include <api/data_channel_interface.h>
#include <api/peer_connection_interface.h>
#include <p2p/base/port.h>
#include <rtc_base/thread.h>

#include <QString>

#include <atomic>
#include <memory>

class DataChannel;
class PeerConnection;

inline QString fromStd(const std::string &text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

struct WebRtcRuntimePrivate {
    std::unique_ptr<rtc::Thread> networkThread;
    std::unique_ptr<rtc::Thread> workerThread;
    std::unique_ptr<rtc::Thread> signalingThread;
    rtc::scoped_refptr<webrtc::PeerConnectionFactoryInterface> factory;
};

struct DataChannelPrivate final : public webrtc::DataChannelObserver {
    explicit DataChannelPrivate(rtc::scoped_refptr<webrtc::DataChannelInterface> channel);

    /// Starts reporting to \a owner; messages that arrived before are delivered now.
    void attach(DataChannel *owner);
    void detach();

    void OnStateChange() override;
    void OnMessage(const webrtc::DataBuffer &buffer) override;
    void OnBufferedAmountChange(uint64_t sentDataSize) override;

    rtc::scoped_refptr<webrtc::DataChannelInterface> channel;
    DataChannel *owner = nullptr;
    std::shared_ptr<CallbackGate> gate;
    std::atomic<uint64_t> lowThreshold { 0 };
    // At most one buffered-amount-low notice waits in the owner's queue at a time.
    std::atomic<bool> lowPending { false };
};

struct PeerConnectionPrivate final : public webrtc::PeerConnectionObserver {
    void OnSignalingChange(webrtc::PeerConnectionInterface::SignalingState) override { }
    void OnDataChannel(rtc::scoped_refptr<webrtc::DataChannelInterface> channel) override;
    void OnIceGatheringChange(webrtc::PeerConnectionInterface::IceGatheringState) override { }
    void OnIceCandidate(const webrtc::IceCandidateInterface *candidate) override;
    void OnConnectionChange(webrtc::PeerConnectionInterface::PeerConnectionState state) override;
    void OnIceCandidateError(const std::string &address, int port, const std::string &url, int errorCode,
                             const std::string &errorText) override;
    void OnIceSelectedCandidatePairChanged(const cricket::CandidatePairChangeEvent &event) override;

    /// Runs \a task on the stack's signaling thread. Called from there, the connection's methods run
    /// at once; called from the main thread, each one waits until that thread gets to it, which took
    /// up to 60 ms while a connection was being set up.
    template <typename Task> void onSignalingThread(Task task) { signalingThread->PostTask(std::move(task)); }

    rtc::scoped_refptr<webrtc::PeerConnectionInterface> connection;
    rtc::Thread *signalingThread = nullptr;
    PeerConnection *owner = nullptr;
    std::shared_ptr<CallbackGate> gate;
};

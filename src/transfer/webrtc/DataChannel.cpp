/*
 * Turns the callbacks of a native WebRTC data channel into Qt signals on the owner's thread. Each
 * callback reads what it needs from the channel, then posts a closure through the CallbackGate;
 * sending and closing go straight to the channel. The constructor attaches the observer and the
 * destructor detaches it, so the gate shuts before the owner is gone.
 */
#include "transfer/webrtc/DataChannel.h"

#include "transfer/webrtc/WebRtcInternals.h"

namespace {

DataChannel::State fromNative(webrtc::DataChannelInterface::DataState state)
{
    switch (state) {
    case webrtc::DataChannelInterface::kConnecting:
        return DataChannel::State::Connecting;
    case webrtc::DataChannelInterface::kOpen:
        return DataChannel::State::Open;
    case webrtc::DataChannelInterface::kClosing:
        return DataChannel::State::Closing;
    case webrtc::DataChannelInterface::kClosed:
        return DataChannel::State::Closed;
    }
    return DataChannel::State::Closed;
}

} // namespace

DataChannelPrivate::DataChannelPrivate(rtc::scoped_refptr<webrtc::DataChannelInterface> channel)
    : channel(std::move(channel))
{
}

void DataChannelPrivate::attach(DataChannel *target)
{
    owner = target;
    // Owner and gate must be in place before RegisterObserver(), since a callback may arrive at
    // once and uses both.
    gate = std::make_shared<CallbackGate>(target);
    channel->RegisterObserver(this);
}

void DataChannelPrivate::detach()
{
    if (!gate)
        return;
    // Closing first makes a callback that is still running drop its post instead of queueing it
    // for a dying object.
    gate->close();
    channel->UnregisterObserver();
}

void DataChannelPrivate::OnStateChange()
{
    const auto state = fromNative(channel->state());
    QString error;
    if (state == DataChannel::State::Closed && !channel->error().ok())
        error = QString::fromUtf8(channel->error().message());
    gate->post([owner = owner, state, error] {
        if (!error.isEmpty())
            Q_EMIT owner->errorOccurred(error);
        owner->setState(state);
    });
}

void DataChannelPrivate::OnMessage(const webrtc::DataBuffer &buffer)
{
    // The channel is specified as binary-only; text frames carry nothing we could use.
    if (!buffer.binary)
        return;
    QByteArray data(reinterpret_cast<const char *>(buffer.data.cdata()), qsizetype(buffer.size()));
    gate->post([owner = owner, data = std::move(data)] { Q_EMIT owner->messageReceived(data); });
}

void DataChannelPrivate::OnBufferedAmountChange(uint64_t)
{
    // Also called from inside Send(); posting keeps the owner from being re-entered.
    if (channel->buffered_amount() > lowThreshold.load())
        return;
    if (lowPending.exchange(true))
        return;
    gate->post([owner = owner, self = this] {
        // Cleared before the signal, so a drain that follows a slot's own send() can queue the
        // next notice.
        self->lowPending.store(false);
        Q_EMIT owner->bufferedAmountLow();
    });
}

DataChannel::DataChannel(std::unique_ptr<DataChannelPrivate> dd, QObject *parent)
    : QObject(parent)
    , d(std::move(dd))
{
    m_label = fromStd(d->channel->label());
    // Attaching before the state is read leaves no gap: a change in between is both read below and
    // posted, and setState() ignores the repeat.
    d->attach(this);
    // A received channel may already be open; later changes arrive through the observer.
    m_state = fromNative(d->channel->state());
}

DataChannel::~DataChannel()
{
    d->detach();
}

bool DataChannel::send(const QByteArray &data)
{
    // m_state follows the channel through queued posts and can lag behind it, so Send() may still
    // refuse.
    if (m_state != State::Open)
        return false;
    const rtc::CopyOnWriteBuffer buffer(reinterpret_cast<const uint8_t *>(data.constData()), size_t(data.size()));
    return d->channel->Send(webrtc::DataBuffer(buffer, true));
}

quint64 DataChannel::bufferedAmount() const
{
    return d->channel->buffered_amount();
}

void DataChannel::setBufferedAmountLowThreshold(quint64 bytes)
{
    d->lowThreshold.store(bytes);
}

void DataChannel::close()
{
    d->channel->Close();
}

void DataChannel::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}

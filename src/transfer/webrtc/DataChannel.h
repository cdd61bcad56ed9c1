#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

struct DataChannelPrivate;

/// One WebRTC data channel carrying binary messages; notifications arrive as signals on the
/// owning thread, in order.
class DataChannel : public QObject
{
    Q_OBJECT
    /// The state as last reported by the stack.
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    /// The label both sides see.
    Q_PROPERTY(QString label READ label CONSTANT)

public:
    enum class State { Connecting, Open, Closing, Closed };
    Q_ENUM(State)

    /// Wraps a channel of the stack; only the adapter can build the private part.
    DataChannel(std::unique_ptr<DataChannelPrivate> d, QObject *parent);
    ~DataChannel() override;

    State state() const { return m_state; }
    QString label() const { return m_label; }

    /// Queues \a data as one binary message; false when the channel refuses it (not open,
    /// or its queue is full).
    bool send(const QByteArray &data);
    /// Bytes queued in the channel and not yet handed to the transport.
    quint64 bufferedAmount() const;
    /// bufferedAmountLow() is raised when the queue drains to at most this many bytes.
    void setBufferedAmountLowThreshold(quint64 bytes);
    void close();

signals:
    void stateChanged(DataChannel::State state);
    /// The channel closed because of an error (raised just before the Closed state).
    void errorOccurred(const QString &message);
    /// One binary message arrived.
    void messageReceived(const QByteArray &data);
    /// The queue has drained to the threshold or below; several drains may merge into one.
    void bufferedAmountLow();

private:
    friend struct DataChannelPrivate;

    void setState(State state);

    State m_state = State::Connecting;
    QString m_label;
    std::unique_ptr<DataChannelPrivate> d;
};

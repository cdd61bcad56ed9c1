#pragma once

#include <QObject>
#include <QString>

/// Where secrets are kept at rest: the operating system's keyring, or memory in tests.
class KeyringBackend : public QObject
{
    Q_OBJECT

public:
    /// How a keyring operation ended.
    enum class Status {
        Ok,
        NotFound,
        Unavailable, ///< no keyring can be reached on this system
        Failed,
    };
    Q_ENUM(Status)

    /// The outcome of a blocking read. The message never contains the secret.
    struct ReadResult {
        Status status = Status::Failed;
        QString value;
        QString message;
    };

    using QObject::QObject;

    /// Reads \a key, waiting for the answer; only meant for start-up.
    virtual ReadResult readBlocking(const QString &key) = 0;
    /// Stores \a value under \a key without waiting; failures arrive as writeFailed().
    virtual void write(const QString &key, const QString &value) = 0;
    /// Removes \a key without waiting; a missing key is not a failure.
    virtual void remove(const QString &key) = 0;
    /// Waits until earlier writes and removals have reached the keyring, at most \a timeoutMs.
    virtual bool flush(int timeoutMs) = 0;

signals:
    /// An asynchronous write or removal did not reach the keyring.
    void writeFailed(KeyringBackend::Status status, const QString &message);
};

#pragma once

#include "service/KeyringBackend.h"

#include <QList>

namespace QKeychain {
class Job;
}

/// The operating system's keyring (Secret Service, Windows Credential Manager, Keychain) through QtKeychain.
class QtKeychainBackend : public KeyringBackend
{
    Q_OBJECT

public:
    /// \a service names the entries in the keyring; the application identifier is used.
    explicit QtKeychainBackend(const QString &service, QObject *parent = nullptr);
    ~QtKeychainBackend() override;

    ReadResult readBlocking(const QString &key) override;
    void write(const QString &key, const QString &value) override;
    void remove(const QString &key) override;
    bool flush(int timeoutMs) override;

    static Status statusFor(int keychainError);

signals:
    /// Emitted whenever the queue of pending writes has run empty.
    void idle();

private:
    struct Pending {
        QString key;
        QString value;
        bool remove = false;
    };

    void startNext();

    QString m_service;
    // Jobs run one at a time, so a removal can never overtake the write before it.
    QList<Pending> m_queue;
    QKeychain::Job *m_running = nullptr;
};

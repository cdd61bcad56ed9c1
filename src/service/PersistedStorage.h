#pragma once

#include "service/KeyringBackend.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <memory>

class QSettings;

/// The per-user key-value store shared by every window of the process; the token lives in the keyring.
class PersistedStorage : public QObject
{
    Q_OBJECT
    /// False when the keyring could not be reached: the token is then kept for this run only.
    Q_PROPERTY(bool secretsPersistent READ secretsPersistent NOTIFY secretsPersistentChanged)

public:
    /// Keys whose values go to the keyring instead of the settings file.
    static QStringList secretKeys();

    /// \a settingsPath overrides the settings file (tests); by default it lies in the per-user
    /// config location under the application identifier.
    explicit PersistedStorage(std::unique_ptr<KeyringBackend> keyring, const QString &settingsPath = {},
                              QObject *parent = nullptr);
    /// Asks for a storage that keeps the plain keys in memory too.
    struct MemoryOnly { };
    /// Keeps every key for this run only and writes no file (brisko-cli).
    PersistedStorage(std::unique_ptr<KeyringBackend> keyring, MemoryOnly, QObject *parent = nullptr);
    ~PersistedStorage() override;

    /// The stored text, or an empty text when the key is missing.
    QString value(const QString &key) const;
    bool contains(const QString &key) const;
    void setValue(const QString &key, const QString &value);
    void remove(const QString &key);

    /// Loads the secrets from the keyring, waiting for the answer. Call once at start,
    /// before any window is built.
    void loadSecrets();
    /// Waits until pending keyring writes have finished, at most \a timeoutMs; call before quitting.
    bool flush(int timeoutMs = 3000);

    bool secretsPersistent() const { return m_secretsPersistent; }
    /// The settings file, or an empty text when the keys live in memory only.
    QString settingsFileName() const;

signals:
    void valueChanged(const QString &key);
    void secretsPersistentChanged();

private:
    void onKeyringWriteFailed(KeyringBackend::Status status, const QString &message);
    void switchToMemoryOnly(const QString &reason);

    std::unique_ptr<KeyringBackend> m_keyring;
    std::unique_ptr<QSettings> m_settings; // none when memory-only: the keys are in m_plain
    QHash<QString, QString> m_plain;
    QHash<QString, QString> m_secrets;
    bool m_secretsPersistent = true;
};

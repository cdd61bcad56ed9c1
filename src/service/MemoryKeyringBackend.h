#pragma once

#include "service/KeyringBackend.h"

#include <QHash>

/// A keyring kept in memory: used by tests, and it can pretend that no keyring exists.
class MemoryKeyringBackend : public KeyringBackend
{
    Q_OBJECT

public:
    explicit MemoryKeyringBackend(QObject *parent = nullptr);

    /// When false, every operation answers Status::Unavailable, like a system without a keyring.
    void setAvailable(bool available) { m_available = available; }
    bool isAvailable() const { return m_available; }

    /// The stored secrets, for inspection.
    QHash<QString, QString> entries() const { return m_entries; }
    void setEntry(const QString &key, const QString &value) { m_entries.insert(key, value); }

    ReadResult readBlocking(const QString &key) override;
    void write(const QString &key, const QString &value) override;
    void remove(const QString &key) override;
    bool flush(int timeoutMs) override;

private:
    void reportUnavailable();

    bool m_available = true;
    QHash<QString, QString> m_entries;
};

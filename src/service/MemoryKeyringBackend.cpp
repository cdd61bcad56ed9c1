/*
 * Keeps entries in a hash and acts out a missing keyring while the availability flag is off: reads
 * then fail at once, and writes and removals leave the hash untouched and report through a
 * deferred signal.
 */
#include "MemoryKeyringBackend.h"

#include <QTimer>

MemoryKeyringBackend::MemoryKeyringBackend(QObject *parent)
    : KeyringBackend(parent)
{
}

KeyringBackend::ReadResult MemoryKeyringBackend::readBlocking(const QString &key)
{
    if (!m_available)
        return { Status::Unavailable, {}, tr("No keyring is available.") };
    const auto it = m_entries.constFind(key);
    if (it == m_entries.constEnd())
        return { Status::NotFound, {}, {} };
    return { Status::Ok, *it, {} };
}

void MemoryKeyringBackend::write(const QString &key, const QString &value)
{
    if (!m_available)
        return reportUnavailable();
    m_entries.insert(key, value);
}

void MemoryKeyringBackend::remove(const QString &key)
{
    if (!m_available)
        return reportUnavailable();
    m_entries.remove(key);
}

// Writes change the hash before they return, so none is ever pending here.
bool MemoryKeyringBackend::flush(int)
{
    return true;
}

void MemoryKeyringBackend::reportUnavailable()
{
    // Asynchronous like a real keyring, so callers see the same order of events.
    QTimer::singleShot(0, this, [this] { emit writeFailed(Status::Unavailable, tr("No keyring is available.")); });
}

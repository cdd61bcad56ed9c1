/*
 * Routes each key to its place: secrets live in m_secrets and are mirrored to the keyring while it
 * is reachable, other keys go to the INI file or, without one, to m_plain. Reading a secret never
 * asks the keyring, so loadSecrets() must run first for a saved token to be seen. The first
 * Unavailable answer ends the mirroring for the rest of the object's life.
 */
#include "PersistedStorage.h"

#include "service/BuildInfo.h"

#include <QDir>
#include <QLoggingCategory>
#include <QSettings>
#include <QStandardPaths>

Q_LOGGING_CATEGORY(lcStorage, "brisko.storage")

namespace {
QString defaultSettingsPath()
{
    // The generic location carries no application name, so the identifier is added as a folder of
    // its own.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(base).filePath(BuildInfo::appId() + QStringLiteral("/brisko.ini"));
}
} // namespace

QStringList PersistedStorage::secretKeys()
{
    return { QStringLiteral("brisko_token") };
}

PersistedStorage::PersistedStorage(std::unique_ptr<KeyringBackend> keyring, const QString &settingsPath,
                                   QObject *parent)
    : QObject(parent)
    , m_keyring(std::move(keyring))
    , m_settings(std::make_unique<QSettings>(settingsPath.isEmpty() ? defaultSettingsPath() : settingsPath,
                                             QSettings::IniFormat))
{
    // A null keyring clears m_secretsPersistent, and the other methods test that flag before they
    // use m_keyring; the flag is what guards the pointer.
    if (m_keyring) {
        connect(m_keyring.get(), &KeyringBackend::writeFailed, this, &PersistedStorage::onKeyringWriteFailed);
    } else {
        m_secretsPersistent = false;
    }
}

// Leaves m_settings null, which the other methods take as the sign to use m_plain. Secrets still
// reach the keyring if one is given.
PersistedStorage::PersistedStorage(std::unique_ptr<KeyringBackend> keyring, MemoryOnly, QObject *parent)
    : QObject(parent)
    , m_keyring(std::move(keyring))
{
    if (m_keyring)
        connect(m_keyring.get(), &KeyringBackend::writeFailed, this, &PersistedStorage::onKeyringWriteFailed);
    else
        m_secretsPersistent = false;
}

PersistedStorage::~PersistedStorage()
{
    if (m_settings)
        m_settings->sync();
}

QString PersistedStorage::settingsFileName() const
{
    return m_settings ? m_settings->fileName() : QString();
}

QString PersistedStorage::value(const QString &key) const
{
    if (secretKeys().contains(key))
        return m_secrets.value(key);
    if (!m_settings)
        return m_plain.value(key);
    return m_settings->value(key).toString();
}

bool PersistedStorage::contains(const QString &key) const
{
    if (secretKeys().contains(key))
        return m_secrets.contains(key);
    if (!m_settings)
        return m_plain.contains(key);
    return m_settings->contains(key);
}

void PersistedStorage::setValue(const QString &key, const QString &value)
{
    if (secretKeys().contains(key)) {
        // Memory comes first, so value() returns the new secret at once, whatever the keyring
        // later reports.
        m_secrets.insert(key, value);
        if (m_secretsPersistent)
            m_keyring->write(key, value);
    } else if (!m_settings) {
        m_plain.insert(key, value);
    } else {
        m_settings->setValue(key, value);
        m_settings->sync();
    }
    // Emitted even if the value is the same as before, and without waiting for the keyring's
    // outcome.
    emit valueChanged(key);
}

void PersistedStorage::remove(const QString &key)
{
    if (secretKeys().contains(key)) {
        m_secrets.remove(key);
        if (m_secretsPersistent)
            m_keyring->remove(key);
    } else if (!m_settings) {
        m_plain.remove(key);
    } else {
        m_settings->remove(key);
        m_settings->sync();
    }
    emit valueChanged(key);
}

// Emits no valueChanged(), so code that read a secret before this call is not told of the loaded
// one.
void PersistedStorage::loadSecrets()
{
    if (!m_secretsPersistent)
        return;
    for (const QString &key : secretKeys()) {
        const KeyringBackend::ReadResult result = m_keyring->readBlocking(key);
        switch (result.status) {
        case KeyringBackend::Status::Ok:
            m_secrets.insert(key, result.value);
            break;
        case KeyringBackend::Status::NotFound:
            m_secrets.remove(key);
            break;
        case KeyringBackend::Status::Unavailable:
            // Stops at the first unreachable answer instead of waiting on the keyring again for
            // further keys.
            switchToMemoryOnly(result.message);
            return;
        case KeyringBackend::Status::Failed:
            // The value in memory and the mirroring both stay as they were, so later writes still
            // try the keyring.
            qCWarning(lcStorage).noquote() << "Could not read the saved sign-in from the keyring:" << result.message;
            break;
        }
    }
}

bool PersistedStorage::flush(int timeoutMs)
{
    if (m_settings)
        m_settings->sync();
    return !m_secretsPersistent || m_keyring->flush(timeoutMs);
}

void PersistedStorage::onKeyringWriteFailed(KeyringBackend::Status status, const QString &message)
{
    if (status == KeyringBackend::Status::Unavailable)
        switchToMemoryOnly(message);
    else
        qCWarning(lcStorage).noquote() << "Could not update the saved sign-in in the keyring:" << message;
}

void PersistedStorage::switchToMemoryOnly(const QString &reason)
{
    // Several queued writes can each report Unavailable; only the first gets past this check, so
    // the warning and the signal come once.
    if (!m_secretsPersistent)
        return;
    m_secretsPersistent = false;
    // The token stays in memory, shared by this process's windows; nothing is written in clear.
    qCWarning(lcStorage).noquote() << QStringLiteral(
                                          "No system keyring is available (%1); you stay signed in while Brisko runs, "
                                          "but sign-in will not survive a restart.")
                                          .arg(reason.trimmed());
    emit secretsPersistentChanged();
}

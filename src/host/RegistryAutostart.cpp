#include "RegistryAutostart.h"

#include <algorithm>

RegistryAutostart::RegistryAutostart(std::unique_ptr<RegistryStore> store, const QString &valueName,
                                     const QString &executable)
    : m_store(std::move(store))
    , m_valueName(valueName)
    , m_command(u'"' + executable + u'"')
{
}

QByteArray RegistryAutostart::approvedValue()
{
    QByteArray value(12, '\0');
    value[0] = '\x02';
    return value;
}

AutostartBackend::Result RegistryAutostart::isEnabled()
{
    QString error;
    const auto run = m_store->read(runKey, m_valueName, &error);
    if (!error.isEmpty())
        return Result::failure(QStringLiteral("Could not read the start-up registration: %1").arg(error));
    if (!run)
        return Result::state(false);

    // Explorer writes 12 bytes: a flag word, then a timestamp that is zero while the entry is switched on.
    // Anything it could not have written counts as approved.
    QString approvalError;
    const auto approval = m_store->read(approvalKey, m_valueName, &approvalError);
    if (!approval || approval->size() < 8)
        return Result::state(true);
    const QByteArray tail = approval->right(8);
    return Result::state(std::all_of(tail.cbegin(), tail.cend(), [](char byte) { return byte == '\0'; }));
}

AutostartBackend::Result RegistryAutostart::enable()
{
    QString error;
    if (!m_store->writeString(runKey, m_valueName, m_command, &error))
        return Result::failure(
            QStringLiteral("Could not register %1 to start with your session: %2").arg(m_valueName, error));
    // Without an approval key Explorer has never switched anything off, so there is nothing to undo.
    if (m_store->canWrite(approvalKey) && !m_store->writeBinary(approvalKey, m_valueName, approvedValue(), &error))
        return Result::failure(
            QStringLiteral("Could not switch on %1 in the start-up settings: %2").arg(m_valueName, error));
    return Result::state(true);
}

AutostartBackend::Result RegistryAutostart::disable()
{
    QString error;
    const auto run = m_store->read(runKey, m_valueName, &error);
    if (!error.isEmpty())
        return Result::failure(QStringLiteral("Could not read the start-up registration: %1").arg(error));
    if (!run)
        return Result::failure(QStringLiteral("%1 is not set to start with your session.").arg(m_valueName));
    if (!m_store->remove(runKey, m_valueName, &error))
        return Result::failure(QStringLiteral("Could not remove the start-up registration: %1").arg(error));
    return Result::state(false);
}

#pragma once

#include "RegistryStore.h"

/// The current user's registry hive (HKEY_CURRENT_USER) through the Win32 registry functions.
/// QSettings is not used: it stores byte arrays as text, and the approval value must be raw bytes.
class WindowsRegistryStore : public RegistryStore
{
public:
    std::optional<QByteArray> read(const QString &key, const QString &name, QString *error) const override;
    bool writeString(const QString &key, const QString &name, const QString &data, QString *error) override;
    bool writeBinary(const QString &key, const QString &name, const QByteArray &data, QString *error) override;
    bool remove(const QString &key, const QString &name, QString *error) override;
    bool canWrite(const QString &key) const override;
};

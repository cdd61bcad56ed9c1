#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

/// The few per-user registry operations start-with-session needs; keys are paths below the user's hive.
class RegistryStore
{
public:
    virtual ~RegistryStore() = default;

    /// The raw data of value \a name under \a key. Missing value or key: nullopt with \a error untouched;
    /// unreadable: nullopt with \a error set.
    virtual std::optional<QByteArray> read(const QString &key, const QString &name, QString *error) const = 0;
    /// Writes a string value, creating \a key when needed.
    virtual bool writeString(const QString &key, const QString &name, const QString &data, QString *error) = 0;
    /// Writes a binary value under an existing \a key.
    virtual bool writeBinary(const QString &key, const QString &name, const QByteArray &data, QString *error) = 0;
    virtual bool remove(const QString &key, const QString &name, QString *error) = 0;
    /// Whether \a key exists and may be written; nothing is created.
    virtual bool canWrite(const QString &key) const = 0;
};

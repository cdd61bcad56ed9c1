#pragma once

#include <QString>
#include <memory>

#include "AutostartBackend.h"
#include "RegistryStore.h"

/// Start-with-session through the Windows Run key, honouring Explorer's StartupApproved switch.
class RegistryAutostart : public AutostartBackend
{
public:
    static inline const QString runKey = QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run");
    static inline const QString approvalKey =
        QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run");

    /// Registers \a executable (a native path) under the value \a valueName (the product name).
    RegistryAutostart(std::unique_ptr<RegistryStore> store, const QString &valueName, const QString &executable);

    Result isEnabled() override;
    Result enable() override;
    Result disable() override;

    /// The approval value Explorer reads as "switched on".
    static QByteArray approvedValue();

private:
    std::unique_ptr<RegistryStore> m_store;
    QString m_valueName;
    QString m_command;
};

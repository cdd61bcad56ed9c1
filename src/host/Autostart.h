#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <memory>

#include "AutostartBackend.h"
#include "AutostartReply.h"

/// Start-with-session registration for the Settings screen; every call answers asynchronously.
class Autostart : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Autostart belongs to the host; use app.autostart.")

public:
    /// Uses this platform's registration unless \a backend is given.
    explicit Autostart(std::unique_ptr<AutostartBackend> backend = {}, QObject *parent = nullptr);
    ~Autostart() override;

    Q_INVOKABLE AutostartReply *isEnabled();
    Q_INVOKABLE AutostartReply *enable();
    Q_INVOKABLE AutostartReply *disable();

    /// The registration of the platform the program runs on, starting this program.
    static std::unique_ptr<AutostartBackend> createPlatformBackend();
    /// The program a registration should start: \a installed when \a running is that same file
    /// (also when reached through a link), otherwise \a running, such as a build in a work tree.
    static QString executableToStart(const QString &running, const QString &installed);

private:
    AutostartReply *answer(const AutostartBackend::Result &result);

    std::unique_ptr<AutostartBackend> m_backend;
};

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

    /// The registration of the platform the program runs on, starting the running executable.
    static std::unique_ptr<AutostartBackend> createPlatformBackend();

private:
    AutostartReply *answer(const AutostartBackend::Result &result);

    std::unique_ptr<AutostartBackend> m_backend;
};

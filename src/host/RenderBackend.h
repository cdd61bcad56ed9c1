#pragma once

#include <QString>

/// Picks Qt Quick's renderer before the first window: the software one where the machine has no GPU.
class RenderBackend
{
public:
    /// Whether the device folder \a devRoot shows a GPU the windowing system could use.
    static bool hasGpu(const QString &devRoot = QStringLiteral("/dev"));
    /// Sets the software renderer when there is no GPU and nobody chose a renderer through Qt's
    /// own settings, and paces its frames to the screen; call after the application object and
    /// before any window is created. Returns whether it did.
    static bool chooseForMachine();
    /// The pause between frames that keeps an unsynchronized renderer near \a refreshRate (Hz),
    /// in milliseconds; 60 Hz where the screen does not tell.
    static int frameIdleMs(qreal refreshRate);
};

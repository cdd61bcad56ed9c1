#include "RenderBackend.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <algorithm>

bool RenderBackend::hasGpu(const QString &devRoot)
{
#ifdef Q_OS_LINUX
    const QDir dri(devRoot + QStringLiteral("/dri"));
    if (!dri.entryList({ QStringLiteral("card*"), QStringLiteral("renderD*") }, QDir::System | QDir::Files).isEmpty())
        return true;
    // The proprietary NVIDIA driver may run without a DRM device.
    return QFileInfo::exists(devRoot + QStringLiteral("/nvidiactl"));
#else
    Q_UNUSED(devRoot)
    return true;
#endif
}

bool RenderBackend::chooseForMachine()
{
    // Without a GPU, OpenGL is Mesa's llvmpipe: every shader is compiled by LLVM at start and each
    // frame is rasterized by a general-purpose pipeline, which costs more time to the first frame,
    // more CPU per frame on the thread that renders, and the LLVM library's memory. Qt Quick's own
    // software renderer draws this UI's rectangles, text and images directly.
    if (qEnvironmentVariableIsSet("QT_QUICK_BACKEND") || qEnvironmentVariableIsSet("QSG_RHI_BACKEND") || hasGpu())
        return false;
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // Nothing waits for the screen's vertical sync here: while anything moves (a transfer's spinner,
    // say), Qt asks for the next frame 5 ms after the last, near 200 frames a second that a 60 Hz
    // screen never shows and that take the processor from the transfer beside them. Qt's own
    // setting for that pause is left alone when the user has set it.
    if (!qEnvironmentVariableIsSet("QT_QPA_UPDATE_IDLE_TIME")) {
        const QScreen *screen = QGuiApplication::primaryScreen();
        qputenv("QT_QPA_UPDATE_IDLE_TIME", QByteArray::number(frameIdleMs(screen ? screen->refreshRate() : 0)));
    }
    return true;
}

int RenderBackend::frameIdleMs(qreal refreshRate)
{
    constexpr qreal Fallback = 60;
    // Rates below 24 Hz are a screen reporting nonsense rather than a slow screen.
    const qreal rate = refreshRate >= 24 ? refreshRate : Fallback;
    // The frame's own drawing adds to the pause, so rounding down stays at or under the rate.
    return std::max(1, int(1000 / rate));
}

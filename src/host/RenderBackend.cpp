#include "RenderBackend.h"

#include <QDir>
#include <QFileInfo>
#include <QQuickWindow>
#include <QSGRendererInterface>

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
    if (qEnvironmentVariableIsSet("QT_QUICK_BACKEND") || qEnvironmentVariableIsSet("QSG_RHI_BACKEND")
        || hasGpu())
        return false;
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    return true;
}

#include "StartupTrace.h"

#include "HostWindow.h"
#include "WindowContext.h"
#include "service/SessionStore.h"
#include "shell/Navigation.h"

#include <QDateTime>
#include <QMutexLocker>

// Off unless asked for (QT_LOGGING_RULES="brisko.startup=true"): bench/startup reads it, and the
// ordinary run pays one disabled check per mark.
Q_LOGGING_CATEGORY(lcStartup, "brisko.startup", QtWarningMsg)

StartupTrace &StartupTrace::instance()
{
    static StartupTrace trace;
    return trace;
}

StartupTrace::StartupTrace()
{
    m_clock.start();
}

void StartupTrace::mark(const char *step)
{
    // The wall clock lets a launcher add the time before main(): loading and linking the libraries.
    qCInfo(lcStartup, "%s: %lld ms after main, at %lld ms since the epoch", step,
           static_cast<long long>(m_clock.elapsed()), static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
}

void StartupTrace::watch(HostWindow *window)
{
    if (!lcStartup().isInfoEnabled() || m_window)
        return;
    m_window = window;
    // Before each frame the GUI thread notes what the frame shows; the render thread, which may be
    // another one, reports the swap.
    connect(
        window, &QQuickWindow::afterAnimating, this,
        [this] {
            QMutexLocker lock(&m_mutex);
            m_shown = shownNow();
        },
        Qt::DirectConnection);
    connect(window, &QQuickWindow::frameSwapped, this, &StartupTrace::onFrameSwapped, Qt::DirectConnection);
}

QString StartupTrace::shownNow() const
{
    WindowContext *context = m_window->context();
    if (!context)
        return QStringLiteral("nothing");
    if (context->session() && context->session()->loading())
        return QStringLiteral("loading");
    return context->navigation() ? context->navigation()->path() : QString();
}

void StartupTrace::onFrameSwapped()
{
    QMutexLocker lock(&m_mutex);
    if (!m_firstSwapped) {
        m_firstSwapped = true;
        mark("first frame swapped");
    }
    if (m_done || m_shown == m_lastLogged)
        return;
    m_lastLogged = m_shown;
    static const QStringList beforePages { QStringLiteral("loading"), QStringLiteral("nothing"), QStringLiteral("/"),
                                           QStringLiteral("/login"), QString() };
    m_done = !beforePages.contains(m_shown);
    mark(qPrintable(QStringLiteral("first frame of %1 swapped").arg(m_shown)));
}

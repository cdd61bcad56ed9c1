#pragma once

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QMutex>
#include <QObject>
#include <QString>

class HostWindow;

Q_DECLARE_LOGGING_CATEGORY(lcStartup)

/// Reports how long start-up takes, up to the first frames of the main window, in the category brisko.startup.
class StartupTrace : public QObject
{
    Q_OBJECT

public:
    /// The process-wide trace; its clock starts on the first call, at the top of main().
    static StartupTrace &instance();

    /// Logs that start-up has reached \a step.
    void mark(const char *step);
    /// Logs the first frame \a window swaps, and the first one of each page it shows until the
    /// first page past the sign-in and loading screens.
    void watch(HostWindow *window);

private:
    StartupTrace();
    /// What the window is about to draw: "loading" while the session restores, else the path.
    QString shownNow() const;
    void onFrameSwapped();

    QElapsedTimer m_clock;
    HostWindow *m_window = nullptr;
    // Written on the GUI thread before each frame, read on the render thread when it is swapped.
    mutable QMutex m_mutex;
    QString m_shown;
    QString m_lastLogged;
    bool m_firstSwapped = false;
    bool m_done = false;
};

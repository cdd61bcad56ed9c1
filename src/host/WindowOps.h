#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

/// The window operations a page may ask of its own window: the custom title bar's buttons and size notices.
class WindowOps : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("WindowOps belongs to a window; use app.windowOps.")
    /// Whether the user may resize (and so maximize) the window.
    Q_PROPERTY(bool resizable READ resizable NOTIFY resizableChanged)

public:
    explicit WindowOps(QWindow *window, QObject *parent = nullptr);

    bool resizable() const;

    Q_INVOKABLE bool isMaximized() const;
    Q_INVOKABLE void minimize();
    /// Restores a maximized window, maximizes any other; does nothing for a fixed-size window.
    Q_INVOKABLE void toggleMaximize();
    /// A close request: the window's own close rule decides whether it hides or closes.
    Q_INVOKABLE void close();

    /// A window is resizable unless its minimum and maximum sizes pin it to one size.
    static bool isResizable(const QWindow *window);
    static void toggleMaximize(QWindow *window);

signals:
    /// The window's inner size changed (also by maximize and restore), in physical pixels.
    void resized(int width, int height);
    void resizableChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWindow> m_window;
    bool m_resizable = true;
};

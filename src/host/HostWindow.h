#pragma once

#include <QQuickView>
#include <QString>
#include <memory>

class WindowContext;

/// A frameless top-level window showing the root page with a QML engine of its own,
/// whose one context property `app` is the window's WindowContext.
class HostWindow : public QQuickView
{
    Q_OBJECT

public:
    /// What a close request (title bar, window manager, WindowOps) does to the window.
    enum class CloseRule {
        Hide, ///< the window, its page and its state live on, hidden
        Close, ///< the close goes through and closed() is emitted
    };

    HostWindow(const QString &label, CloseRule rule, QWindow *parent = nullptr);
    ~HostWindow() override;

    QString label() const { return m_label; }
    CloseRule closeRule() const { return m_closeRule; }
    void setCloseRule(CloseRule rule) { m_closeRule = rule; }

    /// Takes \a context, exposes it as `app` and loads \a source; returns the load error, or an empty text.
    QString load(std::unique_ptr<WindowContext> context, const QUrl &source);
    WindowContext *context() const { return m_context.get(); }

    void centerOnPrimaryScreen();
    /// Shows the window, raises it and asks for the keyboard focus.
    void bringForward();

signals:
    /// A close request went through; the window is gone from the screen and may be deleted.
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    /// Lets the page load the service's own addresses (profile pictures) with the session's token.
    void installNetworkAccess();

    QString m_label;
    CloseRule m_closeRule;
    std::unique_ptr<WindowContext> m_context;
};

#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class AppContext;

/// Signs the window's session out and, once the service call has ended, goes to the sign-in screen.
class SignOut : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    /// The window whose session ends and whose location moves.
    Q_PROPERTY(AppContext *context READ context WRITE setContext NOTIFY contextChanged)
    /// True while the logout call runs.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    explicit SignOut(QObject *parent = nullptr);

    AppContext *context() const;
    void setContext(AppContext *context);
    bool busy() const { return m_busy; }

    /// Starts the logout; the location becomes /login when it has finished, whatever its outcome.
    Q_INVOKABLE void trigger();

signals:
    void contextChanged();
    void busyChanged();
    /// Emitted after the location has moved to /login.
    void finished();

private:
    void logoutEnded();
    void setBusy(bool busy);

    QPointer<AppContext> m_context;
    bool m_busy = false;
};

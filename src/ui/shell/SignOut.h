#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class Navigation;

/// Signs the window's session out and, once the service call has ended, goes to the sign-in screen.
class SignOut : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    /// The window's session store (anything with a logout() method returning a reply).
    Q_PROPERTY(QObject *session READ session WRITE setSession NOTIFY sessionChanged)
    /// The window's navigation.
    Q_PROPERTY(Navigation *navigation READ navigation WRITE setNavigation NOTIFY navigationChanged)
    /// True while the logout call runs.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    explicit SignOut(QObject *parent = nullptr);

    QObject *session() const { return m_session; }
    void setSession(QObject *session);
    Navigation *navigation() const;
    void setNavigation(Navigation *navigation);
    bool busy() const { return m_busy; }

    /// Starts the logout; the location becomes /login when it has finished, whatever its outcome.
    Q_INVOKABLE void trigger();

    /// Calls logout() on \a session and returns the reply object it handed back, if any.
    static QObject *callLogout(QObject *session);

signals:
    void sessionChanged();
    void navigationChanged();
    void busyChanged();
    /// Emitted after the location has moved to /login.
    void finished();

private slots:
    void logoutEnded();

private:
    void setBusy(bool busy);

    QPointer<QObject> m_session;
    QPointer<Navigation> m_navigation;
    bool m_busy = false;
};

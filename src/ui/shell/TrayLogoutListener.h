#pragma once

#include <QObject>
#include <QPointer>

class SessionStore;

/// Signs its window out when the notification-area menu's "Logout" is chosen.
class TrayLogoutListener : public QObject
{
    Q_OBJECT

public:
    /// \a session is the window's session store.
    explicit TrayLogoutListener(SessionStore *session, QObject *parent = nullptr);

public slots:
    /// Clears the session. The guard of the route on screen then moves the window to the sign-in
    /// screen, so nothing is pushed here.
    void onTrayLogout();

private:
    QPointer<SessionStore> m_session;
};

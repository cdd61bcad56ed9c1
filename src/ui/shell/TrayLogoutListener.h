#pragma once

#include <QObject>
#include <QPointer>

class Navigation;

/// Signs its window out when the notification-area menu's "Logout" is chosen.
class TrayLogoutListener : public QObject
{
    Q_OBJECT

public:
    /// \a session is the window's session store. The navigation is not moved here: the route guard
    /// reacts to the cleared session, so \a navigation is only part of the window's shell wiring.
    TrayLogoutListener(QObject *session, Navigation *navigation, QObject *parent = nullptr);

public slots:
    /// Clears the session. The guard of the route on screen then moves the window to the sign-in screen.
    void onTrayLogout();

private:
    QPointer<QObject> m_session;
};

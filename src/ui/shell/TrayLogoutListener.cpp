#include "TrayLogoutListener.h"

#include "shell/SignOut.h"

TrayLogoutListener::TrayLogoutListener(QObject *session, Navigation *navigation, QObject *parent)
    : QObject(parent)
    , m_session(session)
{
    Q_UNUSED(navigation)
}

void TrayLogoutListener::onTrayLogout()
{
    // Only the session is cleared; unlike the sidebar's logout nothing is pushed, so the guard's
    // replace decides where the window goes.
    SignOut::callLogout(m_session);
}

#include "TrayLogoutListener.h"

#include "service/SessionStore.h"

TrayLogoutListener::TrayLogoutListener(SessionStore *session, QObject *parent)
    : QObject(parent)
    , m_session(session)
{
}

void TrayLogoutListener::onTrayLogout()
{
    if (m_session)
        m_session->logout();
}

#include "SignOut.h"

#include "service/ServiceReply.h"
#include "shell/AppContext.h"

SignOut::SignOut(QObject *parent)
    : QObject(parent)
{
}

AppContext *SignOut::context() const
{
    return m_context;
}

void SignOut::setContext(AppContext *context)
{
    if (m_context == context)
        return;
    m_context = context;
    emit contextChanged();
}

void SignOut::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

void SignOut::trigger()
{
    if (m_busy)
        return;
    SessionStore *session = m_context ? m_context->session() : nullptr;
    ServiceReply *reply = session ? session->logout() : nullptr;
    if (!reply) {
        logoutEnded();
        return;
    }
    setBusy(true);
    // The logout never fails from the user's side: either outcome of the call ends at the sign-in screen.
    connect(reply, &ServiceReply::finished, this, &SignOut::logoutEnded);
    connect(reply, &ServiceReply::failed, this, &SignOut::logoutEnded);
}

void SignOut::logoutEnded()
{
    setBusy(false);
    if (m_context && m_context->navigation())
        m_context->navigation()->push(QStringLiteral("/login"));
    emit finished();
}

#include "SignOut.h"

#include "shell/Navigation.h"

#include <QMetaMethod>
#include <QVariant>

SignOut::SignOut(QObject *parent)
    : QObject(parent)
{
}

void SignOut::setSession(QObject *session)
{
    if (m_session == session)
        return;
    m_session = session;
    emit sessionChanged();
}

Navigation *SignOut::navigation() const
{
    return m_navigation;
}

void SignOut::setNavigation(Navigation *navigation)
{
    if (m_navigation == navigation)
        return;
    m_navigation = navigation;
    emit navigationChanged();
}

void SignOut::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

QObject *SignOut::callLogout(QObject *session)
{
    if (!session)
        return nullptr;
    const QMetaObject *meta = session->metaObject();
    const int index = meta->indexOfMethod("logout()");
    if (index < 0)
        return nullptr;
    const QMetaMethod method = meta->method(index);
    // The store hands back a typed reply pointer; a script object hands back a variant.
    if (method.returnMetaType() == QMetaType::fromType<QVariant>()) {
        QVariant result;
        method.invoke(session, Qt::DirectConnection, Q_RETURN_ARG(QVariant, result));
        return result.value<QObject *>();
    }
    if (method.returnMetaType().flags().testFlag(QMetaType::PointerToQObject)) {
        QObject *reply = nullptr;
        method.invoke(session, Qt::DirectConnection, QGenericReturnArgument(method.typeName(), &reply));
        return reply;
    }
    method.invoke(session, Qt::DirectConnection);
    return nullptr;
}

void SignOut::trigger()
{
    if (m_busy)
        return;
    QObject *reply = callLogout(m_session);
    if (!reply) {
        logoutEnded();
        return;
    }
    setBusy(true);
    // The logout never fails from the user's side: either outcome of the call ends at the sign-in screen.
    const QMetaMethod ended = metaObject()->method(metaObject()->indexOfSlot("logoutEnded()"));
    const QMetaObject *replyMeta = reply->metaObject();
    for (int i = replyMeta->methodOffset(); i < replyMeta->methodCount(); ++i) {
        const QMetaMethod signal = replyMeta->method(i);
        if (signal.methodType() == QMetaMethod::Signal
            && (signal.name() == "finished" || signal.name() == "failed")) {
            connect(reply, signal, this, ended, Qt::SingleShotConnection);
        }
    }
}

void SignOut::logoutEnded()
{
    if (!m_busy && sender())
        return;
    setBusy(false);
    if (m_navigation)
        m_navigation->push(QStringLiteral("/login"));
    emit finished();
}

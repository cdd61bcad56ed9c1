#include "RouteGate.h"

RouteGate::RouteGate(QObject *parent)
    : QObject(parent)
{
}

void RouteGate::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    emit loadingChanged();
    evaluate();
}

void RouteGate::setUser(const User &user)
{
    if (m_user == user)
        return;
    m_user = user;
    emit userChanged();
    evaluate();
}

RouteGate::Decision RouteGate::decision() const
{
    if (m_loading)
        return ShowLoading;
    return m_user.isNull() ? RequireSignIn : ShowContent;
}

void RouteGate::classBegin()
{
    // Bindings are applied one by one while the object is built; decide only once all are in.
    m_complete = false;
}

void RouteGate::componentComplete()
{
    m_complete = true;
    m_lastDecision = decision();
    emit decisionChanged();
    if (m_lastDecision == RequireSignIn)
        requestSignIn();
}

void RouteGate::evaluate()
{
    if (!m_complete)
        return;
    const Decision now = decision();
    if (now == m_lastDecision)
        return;
    m_lastDecision = now;
    emit decisionChanged();
    if (now == RequireSignIn)
        requestSignIn();
}

void RouteGate::requestSignIn()
{
    // Announced from the event loop: the redirect swaps the very view that holds this gate, which
    // must not happen while that view is still being built or is handling this change.
    QMetaObject::invokeMethod(this, &RouteGate::signInRequired, Qt::QueuedConnection);
}

/*
 * Checks an e-mail address and password, signs in through the session store and moves to the
 * dashboard. submit() turns a failed check into a hint and a failed call into an error text;
 * editing either field drops the hint but leaves the error until the next submission that passes
 * the check. m_busy spans the call, from before login() until its reply finishes or fails.
 */
#include "SignInModel.h"

#include "FormCheck.h"
#include "service/ServiceReply.h"

SignInModel::SignInModel(QObject *parent)
    : QObject(parent)
{
}

void SignInModel::setSession(SessionStore *session)
{
    if (m_session == session)
        return;
    m_session = session;
    emit sessionChanged();
}

void SignInModel::setNavigation(Navigation *navigation)
{
    if (m_navigation == navigation)
        return;
    m_navigation = navigation;
    emit navigationChanged();
}

void SignInModel::setEmail(const QString &email)
{
    if (m_email == email)
        return;
    m_email = email;
    setHint({}, {});
    emit emailChanged();
}

void SignInModel::setPassword(const QString &password)
{
    if (m_password == password)
        return;
    m_password = password;
    setHint({}, {});
    emit passwordChanged();
}

void SignInModel::submit()
{
    if (m_busy || !m_session)
        return;
    const FormCheck::Result check = FormCheck::check({
        { QStringLiteral("email"), m_email, true, true, 0 },
        { QStringLiteral("password"), m_password, true, false, MinPasswordLength },
    });
    if (!check.passed()) {
        setHint(check.field, check.hint);
        emit hintShown(check.field);
        return;
    }

    setError({});
    setBusy(true);
    ServiceReply *reply = m_session->login(m_email, m_password);
    // The model is the context object of both connections, so neither handler runs if it is
    // destroyed before the reply arrives.
    connect(reply, &ServiceReply::finished, this, [this] {
        // Busy ends before the move: the move may take this screen down.
        setBusy(false);
        emit succeeded();
        if (m_navigation)
            m_navigation->push(QStringLiteral("/dashboard"));
    });
    connect(reply, &ServiceReply::failed, this, [this](const ServiceError &error) {
        const QString text = error.serviceText();
        // The service's own text is preferred; FallbackError stands in when the failure brings
        // none.
        setError(text.isEmpty() ? FallbackError : text);
        setBusy(false);
    });
}

void SignInModel::setError(const QString &error)
{
    if (m_error == error)
        return;
    m_error = error;
    emit errorChanged();
}

void SignInModel::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

void SignInModel::setHint(const QString &field, const QString &text)
{
    // Field and text share one signal, so both are stored before it goes out and a listener reads
    // a matching pair.
    if (m_hintField == field && m_hintText == text)
        return;
    m_hintField = field;
    m_hintText = text;
    emit hintChanged();
}

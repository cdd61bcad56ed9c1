/*
 * Carries the common part of a form with an e-mail address and password: the values, the hint, the
 * error text and the busy state. passesFormCheck() belongs before the service call; the reply of
 * that call goes to follow(), which ends in a push of m_destination or an error text.
 */
#include "AuthFormModel.h"

#include "service/ServiceReply.h"

AuthFormModel::AuthFormModel(QObject *parent)
    : QObject(parent)
{
}

void AuthFormModel::setContext(AppContext *context)
{
    if (m_context == context)
        return;
    m_context = context;
    emit contextChanged();
}

void AuthFormModel::setDestination(const QString &destination)
{
    if (m_destination == destination)
        return;
    m_destination = destination;
    emit destinationChanged();
}

void AuthFormModel::setEmail(const QString &email)
{
    if (m_email == email)
        return;
    m_email = email;
    clearHint();
    emit emailChanged();
}

void AuthFormModel::setPassword(const QString &password)
{
    if (m_password == password)
        return;
    m_password = password;
    clearHint();
    emit passwordChanged();
}

// On failure the hint is set before hintShown() goes out, so a listener finds its field and text
// in place.
bool AuthFormModel::passesFormCheck(const QList<FormCheck::Field> &fields)
{
    const FormCheck::Result check = FormCheck::check(fields);
    if (check.passed())
        return true;
    setHint(check.field, check.hint);
    emit hintShown(check.field);
    return false;
}

// The reply must not have signalled yet, as a result emitted before these connections would be
// missed. An earlier error text is left alone unless the call fails.
void AuthFormModel::follow(ServiceReply *reply, const QString &fallbackError)
{
    setBusy(true);
    connect(reply, &ServiceReply::finished, this, [this] {
        // Busy ends before the move: the move may take this screen down.
        setBusy(false);
        emit succeeded();
        // m_destination is read when the reply finishes, so a change made during the call takes
        // effect.
        if (navigation())
            navigation()->push(m_destination);
    });
    connect(reply, &ServiceReply::failed, this, [this, fallbackError](const ServiceError &error) {
        const QString text = error.serviceText();
        setError(text.isEmpty() ? fallbackError : text);
        setBusy(false);
    });
}

void AuthFormModel::setError(const QString &error)
{
    if (m_error == error)
        return;
    m_error = error;
    emit errorChanged();
}

void AuthFormModel::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

void AuthFormModel::setHint(const QString &field, const QString &text)
{
    if (m_hintField == field && m_hintText == text)
        return;
    m_hintField = field;
    m_hintText = text;
    emit hintChanged();
}

/*
 * Validates the registration form in stages and passes it to the session store. Each field setter
 * drops the current hint; those for the user name, password and confirmation also compare
 * passwordsMatch() and canSubmit() before and after the change to announce flips. submit() stops
 * at the first failing stage: the form check gives a hint on a field, the later rules give an
 * error text. After that m_busy blocks further submissions until the reply finishes or fails.
 */
#include "RegisterModel.h"

#include "FormCheck.h"
#include "service/ServiceReply.h"

#include <QRegularExpression>

RegisterModel::RegisterModel(QObject *parent)
    : QObject(parent)
{
}

void RegisterModel::setSession(SessionStore *session)
{
    if (m_session == session)
        return;
    m_session = session;
    emit sessionChanged();
}

void RegisterModel::setNavigation(Navigation *navigation)
{
    if (m_navigation == navigation)
        return;
    m_navigation = navigation;
    emit navigationChanged();
}

// The address has no part in canSubmit(), so no flip is looked for here; submit() hands it to the
// form check.
void RegisterModel::setEmail(const QString &email)
{
    if (m_email == email)
        return;
    m_email = email;
    setHint({}, {});
    emit emailChanged();
}

void RegisterModel::setUsername(const QString &username)
{
    // Cut before comparing: a pasted name of 25 characters is stored as its first 20, and typing
    // past the limit changes nothing.
    const QString limited = username.left(MaxUsernameLength);
    if (m_username == limited)
        return;
    // Both values are computed from the fields, so they must be read before m_username is
    // overwritten.
    const bool previousMatch = passwordsMatch();
    const bool previousCanSubmit = canSubmit();
    m_username = limited;
    setHint({}, {});
    emit usernameChanged();
    inputsChanged(previousMatch, previousCanSubmit);
}

void RegisterModel::setPassword(const QString &password)
{
    if (m_password == password)
        return;
    const bool previousMatch = passwordsMatch();
    const bool previousCanSubmit = canSubmit();
    m_password = password;
    setHint({}, {});
    emit passwordChanged();
    inputsChanged(previousMatch, previousCanSubmit);
}

void RegisterModel::setConfirmation(const QString &confirmation)
{
    if (m_confirmation == confirmation)
        return;
    const bool previousMatch = passwordsMatch();
    const bool previousCanSubmit = canSubmit();
    m_confirmation = confirmation;
    setHint({}, {});
    emit confirmationChanged();
    inputsChanged(previousMatch, previousCanSubmit);
}

bool RegisterModel::passwordsMatch() const
{
    // Two empty fields do not count as a match, which keeps canSubmit() false on a blank form.
    return !m_password.isEmpty() && m_confirmation == m_password;
}

bool RegisterModel::isValidUsername(const QString &username)
{
    static const QRegularExpression pattern(QStringLiteral("^[a-zA-Z0-9_-]{3,20}$"));
    return pattern.match(username).hasMatch();
}

bool RegisterModel::usernameValid() const
{
    return isValidUsername(m_username);
}

bool RegisterModel::canSubmit() const
{
    return !m_busy && passwordsMatch() && usernameValid();
}

void RegisterModel::submit()
{
    if (m_busy || !m_session)
        return;
    // canSubmit() is not consulted, so a call with bad input gets a hint or an error instead of
    // being dropped silently.
    const FormCheck::Result check = FormCheck::check({
        { QStringLiteral("email"), m_email, true, true, 0 },
        { QStringLiteral("username"), m_username, true, false, MinUsernameLength },
        { QStringLiteral("password"), m_password, true, false, MinPasswordLength },
        { QStringLiteral("confirmation"), m_confirmation, true, false, MinPasswordLength },
    });
    if (!check.passed()) {
        setHint(check.field, check.hint);
        emit hintShown(check.field);
        return;
    }

    // Reached once the form check passes; a failed check leaves an earlier error text standing.
    setError({});
    // The password rule is reported before the user name rule.
    if (!passwordsMatch()) {
        setError(MismatchError);
        return;
    }
    if (!usernameValid()) {
        setError(UsernameError);
        return;
    }

    setBusy(true);
    ServiceReply *reply = m_session->registerAccount(m_email, m_password, m_username);
    connect(reply, &ServiceReply::finished, this, [this] {
        // Busy ends before the move: the move may take this screen down.
        setBusy(false);
        emit succeeded();
        if (m_navigation)
            m_navigation->push(QStringLiteral("/dashboard"));
    });
    connect(reply, &ServiceReply::failed, this, [this](const ServiceError &error) {
        const QString text = error.serviceText();
        setError(text.isEmpty() ? FallbackError : text);
        setBusy(false);
    });
}

// With the password "abcdefgh", a confirmation going from "abcdefg" to "abcdefgh" flips the match
// to true; canSubmit() flips with it if the user name is valid and no call runs.
void RegisterModel::inputsChanged(bool previousMatch, bool previousCanSubmit)
{
    if (previousMatch != passwordsMatch())
        emit passwordsMatchChanged();
    if (previousCanSubmit != canSubmit())
        emit canSubmitChanged();
}

void RegisterModel::setError(const QString &error)
{
    if (m_error == error)
        return;
    m_error = error;
    emit errorChanged();
}

void RegisterModel::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    // m_busy feeds canSubmit(), so the old result has to be taken before the flag changes.
    const bool previousCanSubmit = canSubmit();
    m_busy = busy;
    emit busyChanged();
    if (previousCanSubmit != canSubmit())
        emit canSubmitChanged();
}

void RegisterModel::setHint(const QString &field, const QString &text)
{
    if (m_hintField == field && m_hintText == text)
        return;
    m_hintField = field;
    m_hintText = text;
    emit hintChanged();
}

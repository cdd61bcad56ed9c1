/*
 * Holds the user name and repeated password and derives live flags from them and the inherited
 * password and busy state. The setters store a value, clear the hint and emit; the constructor's
 * connections then run refreshDerived, which announces only the flags that flipped. A submission
 * passes the field checks, the password match and the user name rule before the call, and stops at
 * the first failure.
 */
#include "RegisterModel.h"

#include <QRegularExpression>

RegisterModel::RegisterModel(QObject *parent)
    : AuthFormModel(parent)
{
    for (auto input : { &RegisterModel::usernameChanged, &RegisterModel::confirmationChanged })
        connect(this, input, this, &RegisterModel::refreshDerived);
    // busyChanged is needed because canSubmit is false while a call runs.
    for (auto input : { &AuthFormModel::passwordChanged, &AuthFormModel::busyChanged })
        connect(this, input, this, &RegisterModel::refreshDerived);
}

void RegisterModel::setUsername(const QString &username)
{
    // Cut before comparing, so text that differs only past the 20th character changes nothing.
    const QString limited = username.left(MaxUsernameLength);
    if (m_username == limited)
        return;
    m_username = limited;
    clearHint();
    emit usernameChanged();
}

void RegisterModel::setConfirmation(const QString &confirmation)
{
    if (m_confirmation == confirmation)
        return;
    m_confirmation = confirmation;
    clearHint();
    emit confirmationChanged();
}

bool RegisterModel::passwordsMatch() const
{
    // Two empty fields do not count as a match.
    return !password().isEmpty() && m_confirmation == password();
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
    return !busy() && passwordsMatch() && usernameValid();
}

void RegisterModel::submit()
{
    if (busy() || !session())
        return;
    // Only presence and length are checked for the user name here: "a b" has 3 characters and
    // passes, then fails at usernameValid.
    if (!passesFormCheck({
            { QStringLiteral("email"), email(), true, true, 0 },
            { QStringLiteral("username"), m_username, true, false, MinUsernameLength },
            { QStringLiteral("password"), password(), true, false, MinPasswordLength },
            { QStringLiteral("confirmation"), m_confirmation, true, false, MinPasswordLength },
        }))
        return;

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
    follow(session()->registerAccount(email(), password(), m_username), FallbackError);
}

void RegisterModel::refreshDerived()
{
    if (const bool match = passwordsMatch(); match != m_lastPasswordsMatch) {
        m_lastPasswordsMatch = match;
        emit passwordsMatchChanged();
    }
    if (const bool can = canSubmit(); can != m_lastCanSubmit) {
        m_lastCanSubmit = can;
        emit canSubmitChanged();
    }
}

/*
 * Submits the sign-in form: field checks first, then the login call, whose reply goes to the base
 * class's follow.
 */
#include "SignInModel.h"

SignInModel::SignInModel(QObject *parent)
    : AuthFormModel(parent)
{
}

void SignInModel::submit()
{
    if (busy() || !session())
        return;
    if (!passesFormCheck({
            { QStringLiteral("email"), email(), true, true, 0 },
            { QStringLiteral("password"), password(), true, false, MinPasswordLength },
        }))
        return;
    setError({});
    follow(session()->login(email(), password()), FallbackError);
}

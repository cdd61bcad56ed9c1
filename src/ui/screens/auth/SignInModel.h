#pragma once

#include <QString>
#include <QtQml/qqmlregistration.h>

#include "AuthFormModel.h"

/// State and rules of the sign-in screen: the form's own checks on e-mail and password, then the
/// sign-in call; its error banner falls back to a connection hint.
class SignInModel : public AuthFormModel
{
    Q_OBJECT
    QML_ELEMENT

public:
    static inline const QString FallbackError = QStringLiteral("Login failed. Check your connection.");

    explicit SignInModel(QObject *parent = nullptr);

    /// Checks the form and, when it passes, signs in; ignored while a call runs.
    Q_INVOKABLE void submit();
};

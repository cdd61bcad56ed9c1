#pragma once

#include <QString>
#include <QtQml/qqmlregistration.h>

#include "AuthFormModel.h"

/// State and rules of the registration screen: the user name and the repeated password next to
/// the shared e-mail and password, their live hints, the form's own checks, the screen's own rules
/// and the registration call.
class RegisterModel : public AuthFormModel
{
    Q_OBJECT
    QML_ELEMENT
    /// The user name as typed; never longer than usernameMaxLength.
    Q_PROPERTY(QString username READ username WRITE setUsername NOTIFY usernameChanged)
    /// The repeated password as typed.
    Q_PROPERTY(QString confirmation READ confirmation WRITE setConfirmation NOTIFY confirmationChanged)
    /// True when the confirmation equals a non-empty password.
    Q_PROPERTY(bool passwordsMatch READ passwordsMatch NOTIFY passwordsMatchChanged)
    /// True when the user name is 3 to 20 ASCII letters, digits, "_" or "-".
    Q_PROPERTY(bool usernameValid READ usernameValid NOTIFY usernameChanged)
    /// Whether "Create Account" may be pressed.
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY canSubmitChanged)
    /// The most characters the user name field takes.
    Q_PROPERTY(int usernameMaxLength READ usernameMaxLength CONSTANT)

public:
    static inline const QString FallbackError = QStringLiteral("Registration failed. Check your connection.");
    static inline const QString MismatchError = QStringLiteral("Passwords do not match");
    static inline const QString UsernameError =
        QStringLiteral("Username must be 3-20 characters (letters, numbers, _, -)");
    static constexpr int MinUsernameLength = 3;
    static constexpr int MaxUsernameLength = 20;

    explicit RegisterModel(QObject *parent = nullptr);

    QString username() const { return m_username; }
    void setUsername(const QString &username);
    QString confirmation() const { return m_confirmation; }
    void setConfirmation(const QString &confirmation);
    bool passwordsMatch() const;
    bool usernameValid() const;
    bool canSubmit() const;
    int usernameMaxLength() const { return MaxUsernameLength; }

    /// Whether \a username follows the user name rule.
    static bool isValidUsername(const QString &username);

    /// Checks the form, then the screen's rules, then registers; ignored while a call runs.
    Q_INVOKABLE void submit();

signals:
    void usernameChanged();
    void confirmationChanged();
    void passwordsMatchChanged();
    void canSubmitChanged();

private:
    // Announces the derived values that an input change has turned.
    void refreshDerived();

    QString m_username;
    QString m_confirmation;
    bool m_lastPasswordsMatch = false;
    bool m_lastCanSubmit = false;
};

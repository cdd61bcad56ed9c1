#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "service/SessionStore.h"
#include "shell/Navigation.h"

/// State and rules of the registration screen: the four fields, their live hints, the form's own
/// checks, the screen's own rules and the call to the session store.
class RegisterModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    /// The window's session store the registration goes through.
    Q_PROPERTY(SessionStore *session READ session WRITE setSession NOTIFY sessionChanged)
    /// The window's navigation; the dashboard is pushed onto it after a successful registration.
    Q_PROPERTY(Navigation *navigation READ navigation WRITE setNavigation NOTIFY navigationChanged)
    /// The e-mail address as typed.
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    /// The user name as typed; never longer than usernameMaxLength.
    Q_PROPERTY(QString username READ username WRITE setUsername NOTIFY usernameChanged)
    /// The password as typed.
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    /// The repeated password as typed.
    Q_PROPERTY(QString confirmation READ confirmation WRITE setConfirmation NOTIFY confirmationChanged)
    /// True when the confirmation equals a non-empty password.
    Q_PROPERTY(bool passwordsMatch READ passwordsMatch NOTIFY passwordsMatchChanged)
    /// True when the user name is 3 to 20 ASCII letters, digits, "_" or "-".
    Q_PROPERTY(bool usernameValid READ usernameValid NOTIFY usernameChanged)
    /// Whether "Create Account" may be pressed.
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY canSubmitChanged)
    /// The error banner text; empty when there is none.
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    /// True while the registration call runs.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    /// The field the form's own check points at ("email", "username", "password", "confirmation").
    Q_PROPERTY(QString hintField READ hintField NOTIFY hintChanged)
    /// The form check's hint for that field.
    Q_PROPERTY(QString hintText READ hintText NOTIFY hintChanged)
    /// The most characters the user name field takes.
    Q_PROPERTY(int usernameMaxLength READ usernameMaxLength CONSTANT)

public:
    static inline const QString FallbackError = QStringLiteral("Registration failed. Check your connection.");
    static inline const QString MismatchError = QStringLiteral("Passwords do not match");
    static inline const QString UsernameError =
        QStringLiteral("Username must be 3-20 characters (letters, numbers, _, -)");
    static constexpr int MinUsernameLength = 3;
    static constexpr int MaxUsernameLength = 20;
    static constexpr int MinPasswordLength = 8;

    explicit RegisterModel(QObject *parent = nullptr);

    SessionStore *session() const { return m_session; }
    void setSession(SessionStore *session);
    Navigation *navigation() const { return m_navigation; }
    void setNavigation(Navigation *navigation);
    QString email() const { return m_email; }
    void setEmail(const QString &email);
    QString username() const { return m_username; }
    void setUsername(const QString &username);
    QString password() const { return m_password; }
    void setPassword(const QString &password);
    QString confirmation() const { return m_confirmation; }
    void setConfirmation(const QString &confirmation);
    bool passwordsMatch() const;
    bool usernameValid() const;
    bool canSubmit() const;
    QString error() const { return m_error; }
    bool busy() const { return m_busy; }
    QString hintField() const { return m_hintField; }
    QString hintText() const { return m_hintText; }
    int usernameMaxLength() const { return MaxUsernameLength; }

    /// Whether \a username follows the user name rule.
    static bool isValidUsername(const QString &username);

    /// Checks the form, then the screen's rules, then registers; ignored while a call runs.
    Q_INVOKABLE void submit();

signals:
    void sessionChanged();
    void navigationChanged();
    void emailChanged();
    void usernameChanged();
    void passwordChanged();
    void confirmationChanged();
    void passwordsMatchChanged();
    void canSubmitChanged();
    void errorChanged();
    void busyChanged();
    void hintChanged();
    /// The form check stopped the submission at \a field.
    void hintShown(const QString &field);
    /// The registration succeeded.
    void succeeded();

private:
    // Emits the derived-value notifications when an input they depend on changed.
    void inputsChanged(bool previousMatch, bool previousCanSubmit);
    void setError(const QString &error);
    void setBusy(bool busy);
    void setHint(const QString &field, const QString &text);

    QPointer<SessionStore> m_session;
    QPointer<Navigation> m_navigation;
    QString m_email;
    QString m_username;
    QString m_password;
    QString m_confirmation;
    QString m_error;
    bool m_busy = false;
    QString m_hintField;
    QString m_hintText;
};

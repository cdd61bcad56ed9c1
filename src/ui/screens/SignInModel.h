#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "service/SessionStore.h"
#include "shell/Navigation.h"

/// State and rules of the sign-in screen: the form values, the form's own checks, the call to the
/// session store and the error banner text.
class SignInModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    /// The window's session store the sign-in goes through.
    Q_PROPERTY(SessionStore *session READ session WRITE setSession NOTIFY sessionChanged)
    /// The window's navigation; the dashboard is pushed onto it after a successful sign-in.
    Q_PROPERTY(Navigation *navigation READ navigation WRITE setNavigation NOTIFY navigationChanged)
    /// The e-mail address as typed.
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    /// The password as typed.
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    /// The error banner text; empty when there is none.
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    /// True while the sign-in call runs.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    /// The field the form's own check points at ("email" or "password"); empty when none.
    Q_PROPERTY(QString hintField READ hintField NOTIFY hintChanged)
    /// The form check's hint for that field.
    Q_PROPERTY(QString hintText READ hintText NOTIFY hintChanged)

public:
    static inline const QString FallbackError = QStringLiteral("Login failed. Check your connection.");
    static constexpr int MinPasswordLength = 8;

    explicit SignInModel(QObject *parent = nullptr);

    SessionStore *session() const { return m_session; }
    void setSession(SessionStore *session);
    Navigation *navigation() const { return m_navigation; }
    void setNavigation(Navigation *navigation);
    QString email() const { return m_email; }
    void setEmail(const QString &email);
    QString password() const { return m_password; }
    void setPassword(const QString &password);
    QString error() const { return m_error; }
    bool busy() const { return m_busy; }
    QString hintField() const { return m_hintField; }
    QString hintText() const { return m_hintText; }

    /// Checks the form and, when it passes, signs in; ignored while a call runs.
    Q_INVOKABLE void submit();

signals:
    void sessionChanged();
    void navigationChanged();
    void emailChanged();
    void passwordChanged();
    void errorChanged();
    void busyChanged();
    void hintChanged();
    /// The form check stopped the submission at \a field.
    void hintShown(const QString &field);
    /// The sign-in succeeded.
    void succeeded();

private:
    void setError(const QString &error);
    void setBusy(bool busy);
    void setHint(const QString &field, const QString &text);

    QPointer<SessionStore> m_session;
    QPointer<Navigation> m_navigation;
    QString m_email;
    QString m_password;
    QString m_error;
    bool m_busy = false;
    QString m_hintField;
    QString m_hintText;
};

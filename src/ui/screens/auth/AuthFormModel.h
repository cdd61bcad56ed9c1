#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "shell/AppContext.h"

#include "FormCheck.h"
#include "service/SessionStore.h"
#include "shell/Navigation.h"

class ServiceReply;

/// What the sign-in and registration forms share: e-mail and password, the form's own checks and
/// their hint, the one call to the session store with its busy state, the error banner, and the
/// move to the window's home route once the call succeeds.
class AuthFormModel : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    /// The window the form belongs to: its session and its location.
    Q_PROPERTY(AppContext *context READ context WRITE setContext NOTIFY contextChanged)
    /// Where a successful call leads: the window's home route, "/dashboard" unless set.
    Q_PROPERTY(QString destination READ destination WRITE setDestination NOTIFY destinationChanged)
    /// The e-mail address as typed.
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    /// The password as typed.
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    /// The error banner text; empty when there is none.
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    /// True while the call runs.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    /// The field the form's own check points at; empty when none.
    Q_PROPERTY(QString hintField READ hintField NOTIFY hintChanged)
    /// The form check's hint for that field.
    Q_PROPERTY(QString hintText READ hintText NOTIFY hintChanged)

public:
    static constexpr int MinPasswordLength = 8;

    AppContext *context() const { return m_context; }
    void setContext(AppContext *context);
    QString destination() const { return m_destination; }
    void setDestination(const QString &destination);
    QString email() const { return m_email; }
    void setEmail(const QString &email);
    QString password() const { return m_password; }
    void setPassword(const QString &password);
    QString error() const { return m_error; }
    bool busy() const { return m_busy; }
    QString hintField() const { return m_hintField; }
    QString hintText() const { return m_hintText; }

signals:
    void contextChanged();
    void destinationChanged();
    void emailChanged();
    void passwordChanged();
    void errorChanged();
    void busyChanged();
    void hintChanged();
    /// The form check stopped the submission at \a field.
    void hintShown(const QString &field);
    /// The call succeeded.
    void succeeded();

protected:
    explicit AuthFormModel(QObject *parent = nullptr);

    SessionStore *session() const { return m_context ? m_context->session() : nullptr; }
    Navigation *navigation() const { return m_context ? m_context->navigation() : nullptr; }

    /// Runs the form's own checks; on a failure shows its hint and returns false.
    bool passesFormCheck(const QList<FormCheck::Field> &fields);
    /// Follows the session store's \a reply: busy until it ends, then the destination or the
    /// service's error text (\a fallbackError when it gave none).
    void follow(ServiceReply *reply, const QString &fallbackError);
    void setError(const QString &error);
    /// Any typing clears the hint.
    void clearHint() { setHint({}, {}); }

private:
    void setBusy(bool busy);
    void setHint(const QString &field, const QString &text);

    QString m_destination = QStringLiteral("/dashboard");
    QString m_email;
    QString m_password;
    QString m_error;
    bool m_busy = false;
    QString m_hintField;
    QString m_hintText;
    QPointer<AppContext> m_context;
};

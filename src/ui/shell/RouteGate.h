#pragma once

#include "service/User.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

/// Decides what a guarded route shows from the session: the loading screen, a sign-in redirect or the content.
class RouteGate : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    /// Whether the session is still restoring a saved sign-in.
    Q_PROPERTY(bool loading READ loading WRITE setLoading NOTIFY loadingChanged)
    /// The signed-in user; a null user means nobody is signed in.
    Q_PROPERTY(User user READ user WRITE setUser NOTIFY userChanged)
    /// What to show now.
    Q_PROPERTY(Decision decision READ decision NOTIFY decisionChanged)

public:
    enum Decision {
        ShowLoading, ///< the saved sign-in is being validated
        RequireSignIn, ///< nobody is signed in: the location goes to the sign-in screen
        ShowContent, ///< a user is signed in
    };
    Q_ENUM(Decision)

    explicit RouteGate(QObject *parent = nullptr);

    bool loading() const { return m_loading; }
    void setLoading(bool loading);
    User user() const { return m_user; }
    void setUser(const User &user);
    Decision decision() const;

    void classBegin() override;
    void componentComplete() override;

signals:
    void loadingChanged();
    void userChanged();
    void decisionChanged();
    /// Emitted each time the session ends up signed out while the gate is in place.
    void signInRequired();

private:
    void evaluate();
    void requestSignIn();

    bool m_loading = false;
    User m_user;
    bool m_complete = true;
    Decision m_lastDecision = ShowContent;
};

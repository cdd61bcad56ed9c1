#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

/// One pending call to the host's start-with-session registration, which the screens reach only as a
/// QObject: routes the reply's finished(bool) or failed(QString) to callbacks once, then goes away.
class AutostartCall : public QObject
{
    Q_OBJECT

public:
    using Done = std::function<void(bool enabled)>;
    using Failed = std::function<void(const QString &error)>;

    /// Listens to \a reply; \a parent ends the call early (the callbacks then never run).
    AutostartCall(QObject *reply, Done done, Failed failed, QObject *parent);

    /// Calls the parameterless \a method of \a target that returns a reply object; nullptr when
    /// there is no such method or it handed back nothing.
    static QObject *invoke(QObject *target, const char *method);

private slots:
    void onFinished(bool enabled);
    void onFailed(const QString &error);
    void onReplyDestroyed();

private:
    Done m_done;
    Failed m_failed;
    bool m_reported = false;
};

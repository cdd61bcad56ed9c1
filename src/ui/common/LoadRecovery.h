#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include "transfer/RealtimeConnection.h"

/// A screen's failed load and its second chance: keeps the text of the failure for the view and
/// asks for the load again once the window's realtime link is up, since a failure while the
/// service was unreachable says nothing about the data.
class LoadRecovery : public QObject
{
    Q_OBJECT

public:
    explicit LoadRecovery(QObject *parent = nullptr);

    /// Why the last load failed, as a user can act on it; empty after a load that succeeded.
    QString error() const { return m_error; }
    bool failed() const { return !m_error.isEmpty(); }
    void setError(const QString &error);

    RealtimeConnection *realtime() const { return m_realtime; }
    /// Follows \a realtime's link; false when it was followed already.
    bool setRealtime(RealtimeConnection *realtime);

signals:
    void errorChanged();
    /// The link came up while a failure stands: the owner loads again.
    void retryDue();

private:
    void onConnectedChanged();

    QString m_error;
    QPointer<RealtimeConnection> m_realtime;
};

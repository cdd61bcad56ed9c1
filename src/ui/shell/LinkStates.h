#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

/// How each state of the realtime link reads in the status line: its words and its tone.
class LinkStates : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit LinkStates(QObject *parent = nullptr);

    /// The status words for a RealtimeConnection::linkState: "Online", "Reconnecting…", "Offline";
    /// empty for "none".
    Q_INVOKABLE static QString label(const QString &linkState);
    /// The colour family of the status: "success", "warning", "danger", or "muted" for "none".
    Q_INVOKABLE static QString tone(const QString &linkState);
};

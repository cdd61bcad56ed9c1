#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

/// The pending answer to one start-with-session call; it reports once, then deletes itself.
class AutostartReply : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("AutostartReply is returned by Autostart calls.")

public:
    explicit AutostartReply(QObject *parent = nullptr);

    /// Reports on the next turn of the event loop, so callers can connect after the call returns.
    void finishLater(bool enabled, const QString &error);

signals:
    /// The call succeeded; \a enabled is the registration state afterwards.
    void finished(bool enabled);
    /// The call failed with a text the user can act on; nothing changed that the caller can rely on.
    void failed(const QString &error);
};

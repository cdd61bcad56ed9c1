/*
 * Queues the outcome it is given and later emits finished for an empty error text, or failed with
 * that text.
 */
#include "AutostartReply.h"

#include <QTimer>

AutostartReply::AutostartReply(QObject *parent)
    : QObject(parent)
{
}

void AutostartReply::finishLater(bool enabled, const QString &error)
{
    QTimer::singleShot(0, this, [this, enabled, error] {
        if (error.isEmpty())
            emit finished(enabled);
        else
            emit failed(error);
        deleteLater();
    });
}

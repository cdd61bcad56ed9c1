#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "transfer/Transfer.h"

/// The texts of a transfer progress card, from the transfer's status, progress, sizes and speed.
class ProgressText : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit ProgressText(QObject *parent = nullptr);

    /// Progress (0 to 1) as a whole percentage, halves rounded upward.
    Q_INVOKABLE static int percent(double progress);
    /// Whether a transfer in \a status has ended, well or not.
    Q_INVOKABLE static bool finished(Transfer::Status status);
    /// The meta line: "Complete", for example "42% · 10.5 MB / 25 MB", or for a failed transfer its
    /// \a error ("Cancelled by bob", "Could not reach bob directly …"), "Failed" where it has none.
    Q_INVOKABLE static QString statusLine(Transfer::Status status, double progress, double bytesTransferred,
                                          double fileSize, const QString &error = {});
    /// The right-hand text: the size once finished, the speed while running and above 0, else nothing.
    Q_INVOKABLE static QString sideText(Transfer::Status status, double speed, double fileSize);
};

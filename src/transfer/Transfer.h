#pragma once

#include <QString>
#include <QVariantMap>

/// The client-side record of one file transfer, in one direction.
struct Transfer
{
    QString id;
    QString fileName;
    qint64 fileSize = 0;
    QString fileType;
    QString direction;  // "send" or "receive"
    QString peerId;
    QString peerName;
    double progress = 0;
    qint64 bytesTransferred = 0;
    QString status;  // "connecting", "transferring", "completed" or "failed"
    double speed = 0;
    QString savedPath;  // receive only: where the completed file was saved
    QString error;      // failed only: why, in words a user can act on

    QVariantMap toVariantMap() const
    {
        return { { QStringLiteral("id"), id },
                 { QStringLiteral("fileName"), fileName },
                 { QStringLiteral("fileSize"), fileSize },
                 { QStringLiteral("fileType"), fileType },
                 { QStringLiteral("direction"), direction },
                 { QStringLiteral("peerId"), peerId },
                 { QStringLiteral("peerName"), peerName },
                 { QStringLiteral("progress"), progress },
                 { QStringLiteral("bytesTransferred"), bytesTransferred },
                 { QStringLiteral("status"), status },
                 { QStringLiteral("speed"), speed } };
    }
};

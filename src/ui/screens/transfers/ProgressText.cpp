#include "ProgressText.h"

#include "common/Format.h"

#include <cmath>

ProgressText::ProgressText(QObject *parent)
    : QObject(parent)
{
}

int ProgressText::percent(double progress)
{
    return int(std::floor(progress * 100 + 0.5));
}

bool ProgressText::finished(Transfer::Status status)
{
    return status == Transfer::Status::Completed || status == Transfer::Status::Failed;
}

QString ProgressText::statusLine(Transfer::Status status, double progress, double bytesTransferred, double fileSize,
                                 const QString &error)
{
    if (status == Transfer::Status::Completed)
        return QStringLiteral("Complete");
    if (status == Transfer::Status::Failed)
        // The reason is written for the user ("Could not reach bob directly from this network, …").
        return error.isEmpty() ? QStringLiteral("Failed") : error;
    return QStringLiteral("%1% · %2 / %3")
        .arg(percent(progress))
        .arg(Format::fileSize(bytesTransferred), Format::fileSize(fileSize));
}

QString ProgressText::sideText(Transfer::Status status, double speed, double fileSize)
{
    if (finished(status))
        return Format::fileSize(fileSize);
    return speed > 0 ? Format::speed(speed) : QString();
}

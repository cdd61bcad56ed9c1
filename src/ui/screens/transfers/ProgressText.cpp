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

bool ProgressText::finished(const QString &status)
{
    return status == QLatin1String("completed") || status == QLatin1String("failed");
}

QString ProgressText::statusLine(const QString &status, double progress, double bytesTransferred, double fileSize)
{
    if (status == QLatin1String("completed"))
        return QStringLiteral("Complete");
    if (status == QLatin1String("failed"))
        return QStringLiteral("Failed");
    return QStringLiteral("%1% · %2 / %3")
        .arg(percent(progress))
        .arg(Format::fileSize(bytesTransferred), Format::fileSize(fileSize));
}

QString ProgressText::sideText(const QString &status, double speed, double fileSize)
{
    if (finished(status))
        return Format::fileSize(fileSize);
    return speed > 0 ? Format::speed(speed) : QString();
}

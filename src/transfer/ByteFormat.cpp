#include "transfer/ByteFormat.h"

#include <array>
#include <cmath>

namespace {

// Rounds to nearest with an exact half going up, at \a decimals places.
double roundHalfUp(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::floor(value * scale + 0.5) / scale;
}

QString fixed(double value, int decimals)
{
    return QString::number(roundHalfUp(value, decimals), 'f', decimals);
}

} // namespace

namespace ByteFormat {

QString fileSize(double bytes)
{
    if (bytes == 0)
        return QStringLiteral("0 B");
    // Units beyond GB keep large files readable instead of printing thousands of gigabytes.
    static const std::array<const char *, 6> units = { "B", "KB", "MB", "GB", "TB", "PB" };
    // Counting whole powers instead of taking log(count)/log(1024) keeps exact powers exact.
    std::size_t index = 0;
    double scaled = bytes;
    while (index + 1 < units.size() && std::abs(scaled) >= 1024.0) {
        scaled /= 1024.0;
        ++index;
    }
    QString number = fixed(scaled, 1);
    if (number.endsWith(QLatin1String(".0")))
        number.chop(2);
    return number + QLatin1Char(' ') + QLatin1String(units[index]);
}

QString speed(double bytesPerSecond)
{
    if (bytesPerSecond == 0)
        return QStringLiteral("\u2014");
    if (bytesPerSecond >= 1048576.0)
        return fixed(bytesPerSecond / 1048576.0, 1) + QStringLiteral(" MB/s");
    if (bytesPerSecond >= 1024.0)
        return fixed(bytesPerSecond / 1024.0, 0) + QStringLiteral(" KB/s");
    return fixed(bytesPerSecond, 0) + QStringLiteral(" B/s");
}

} // namespace ByteFormat

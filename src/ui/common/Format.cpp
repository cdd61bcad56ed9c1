#include "Format.h"

#include <QStringList>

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

Format::Format(QObject *parent)
    : QObject(parent)
{
}

QString Format::fileSize(double bytes)
{
    if (bytes == 0)
        return QStringLiteral("0 B");
    // Units beyond GB keep large files readable instead of printing thousands of gigabytes.
    static const std::array<const char *, 6> units = {"B", "KB", "MB", "GB", "TB", "PB"};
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

QString Format::speed(double bytesPerSecond)
{
    if (bytesPerSecond == 0)
        return QStringLiteral("\u2014");
    if (bytesPerSecond >= 1048576.0)
        return fixed(bytesPerSecond / 1048576.0, 1) + QStringLiteral(" MB/s");
    if (bytesPerSecond >= 1024.0)
        return fixed(bytesPerSecond / 1024.0, 0) + QStringLiteral(" KB/s");
    return fixed(bytesPerSecond, 0) + QStringLiteral(" B/s");
}

QString Format::initial(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("?");
    // A character outside the basic plane is two UTF-16 units; taking one would split it.
    const qsizetype length = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
    return name.left(length).toUpper();
}

QString Format::avatarInitial(const QVariantMap &user)
{
    return initial(user.value(QStringLiteral("username")).toString());
}

QString Format::avatarPicture(const QVariantMap &user)
{
    const QString picture = user.value(QStringLiteral("profilePicture")).toString();
    return picture.size() > 10 ? picture : QString();
}

bool Format::isEmptyRecord(const QVariantMap &record)
{
    return record.isEmpty();
}

QString Format::capitalized(const QString &word)
{
    if (word.isEmpty())
        return word;
    return word.left(1).toUpper() + word.mid(1);
}

QString Format::statusTone(const QString &status)
{
    if (status == QLatin1String("completed"))
        return QStringLiteral("success");
    if (status == QLatin1String("failed") || status == QLatin1String("declined"))
        return QStringLiteral("danger");
    if (status == QLatin1String("pending") || status == QLatin1String("transferring"))
        return QStringLiteral("muted");
    return QStringLiteral("plain");
}

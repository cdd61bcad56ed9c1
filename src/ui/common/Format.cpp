#include "Format.h"

#include "transfer/ByteFormat.h"

Format::Format(QObject *parent)
    : QObject(parent)
{
}

QString Format::fileSize(double bytes)
{
    return ByteFormat::fileSize(bytes);
}

QString Format::speed(double bytesPerSecond)
{
    return ByteFormat::speed(bytesPerSecond);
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

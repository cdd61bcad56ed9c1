/*
 * Formats values for the screens without keeping any state. Sizes and speeds are handed on to
 * ByteFormat. The avatar functions build on each other: avatarInitial uses initial, and
 * avatarSource works only on what avatarPicture lets through, returning an empty text for each
 * address it does not accept.
 */
#include "Format.h"

#include <QUrl>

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

QString Format::avatarInitial(const User &user)
{
    return initial(user.username);
}

QString Format::avatarPicture(const User &user)
{
    const QString &picture = user.profilePicture;
    // Ten characters still count as no picture; eleven pass.
    return picture.size() > 10 ? picture : QString();
}

QString Format::avatarSource(const User &user, const QString &serviceBase)
{
    const QString picture = avatarPicture(user);
    if (picture.isEmpty())
        return {};
    // Data URLs leave here unparsed, so the strict URL check below applies only to addresses.
    if (picture.startsWith(QLatin1String("data:image/"), Qt::CaseInsensitive))
        return picture;
    const QUrl url(picture, QUrl::StrictMode);
    if (!url.isValid())
        return {};
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return url.host().isEmpty() ? QString() : picture;
    // Only a path on the service itself: "//host/..." would name another host.
    if (!url.scheme().isEmpty() || !picture.startsWith(u'/') || picture.startsWith(QLatin1String("//")))
        return {};
    const QUrl base(serviceBase);
    if (!base.isValid() || base.host().isEmpty())
        return {};
    return base.resolved(url).toString();
}

QString Format::capitalized(const QString &word)
{
    if (word.isEmpty())
        return word;
    return word.left(1).toUpper() + word.mid(1);
}

QString Format::statusTone(const QString &status)
{
    // The comparison is exact and case-sensitive, so "Completed" ends up as "plain".
    if (status == QLatin1String("completed"))
        return QStringLiteral("success");
    if (status == QLatin1String("failed") || status == QLatin1String("declined"))
        return QStringLiteral("danger");
    if (status == QLatin1String("pending") || status == QLatin1String("transferring"))
        return QStringLiteral("muted");
    return QStringLiteral("plain");
}

/*
 * Turns a stored theme preference into its label, icon name and successor by plain string
 * comparison, with no state of its own. options() builds its rows through the same label() and
 * icon() that QML can call, so a row and a single lookup agree.
 */
#include "ThemeOptions.h"

#include <QVariantMap>

ThemeOptions::ThemeOptions(QObject *parent)
    : QObject(parent)
{
}

QVariantList ThemeOptions::options() const
{
    QVariantList result;
    // A new preference needs an entry here and a branch in label(), icon() and next(); without the
    // branches it would show as dark and move on to system.
    for (const QString &value : { QStringLiteral("system"), QStringLiteral("light"), QStringLiteral("dark") }) {
        result << QVariantMap {
            { QStringLiteral("value"), value },
            { QStringLiteral("label"), label(value) },
            { QStringLiteral("icon"), icon(value) },
        };
    }
    return result;
}

QString ThemeOptions::label(const QString &preference)
{
    if (preference == QLatin1String("system"))
        return QStringLiteral("System");
    if (preference == QLatin1String("light"))
        return QStringLiteral("Light");
    return QStringLiteral("Dark");
}

QString ThemeOptions::icon(const QString &preference)
{
    if (preference == QLatin1String("system"))
        return QStringLiteral("monitor");
    if (preference == QLatin1String("light"))
        return QStringLiteral("sun");
    return QStringLiteral("moon");
}

QString ThemeOptions::next(const QString &preference)
{
    if (preference == QLatin1String("system"))
        return QStringLiteral("light");
    if (preference == QLatin1String("light"))
        return QStringLiteral("dark");
    // "dark" and anything unknown (shown as dark) move on to following the system.
    return QStringLiteral("system");
}

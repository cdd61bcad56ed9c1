/*
 * Turns ISO-8601 time stamps into local-time text for display. Every text function parses through
 * localStamp first, and an unreadable stamp comes out as an empty string. Where a clock is shown,
 * clockFormat picks the hour pattern by asking usesTwelveHourClock about the locale.
 */
#include "DateTexts.h"

#include <QDateTime>

namespace {
QDateTime localStamp(const QString &isoStamp)
{
    // A stamp with "Z" or an offset is shifted to local time here; one without is read as local
    // already.
    QDateTime stamp = QDateTime::fromString(isoStamp, Qt::ISODateWithMs);
    if (!stamp.isValid())
        stamp = QDateTime::fromString(isoStamp, Qt::ISODate);
    return stamp.isValid() ? stamp.toLocalTime() : QDateTime();
}

QString clockFormat(const QLocale &locale)
{
    return DateTexts::usesTwelveHourClock(locale) ? QStringLiteral("hh:mm AP") : QStringLiteral("HH:mm");
}
} // namespace

namespace DateTexts {
bool usesTwelveHourClock(const QLocale &locale)
{
    // Literal text in a format is quoted; only an unquoted a/A is the marker.
    const QString format = locale.timeFormat(QLocale::ShortFormat);
    // In "HH 'a' mm" the quoted a is skipped, while the A in "h:mm AP" returns true.
    bool quoted = false;
    for (const QChar c : format) {
        if (c == u'\'')
            quoted = !quoted;
        else if (!quoted && (c == u'a' || c == u'A'))
            return true;
    }
    return false;
}

QString monthDayTime(const QString &isoStamp, const QLocale &locale)
{
    const QDateTime stamp = localStamp(isoStamp);
    if (!stamp.isValid())
        return {};
    // The locale's own short date tells whether the day goes before the month.
    const QString shortDate = locale.dateFormat(QLocale::ShortFormat);
    // "M/d/yy" gives day 2 and month 0, hence "MMM d"; "dd.MM.yy" gives 0 and 3, hence "d MMM".
    const qsizetype day = shortDate.indexOf(u'd');
    const qsizetype month = shortDate.indexOf(u'M');
    const bool dayFirst = day >= 0 && month >= 0 && day < month;
    const QString date = dayFirst ? QStringLiteral("d MMM") : QStringLiteral("MMM d");
    return locale.toString(stamp, date + QStringLiteral(", ") + clockFormat(locale));
}

QString clockTime(const QString &isoStamp, const QLocale &locale)
{
    const QDateTime stamp = localStamp(isoStamp);
    return stamp.isValid() ? locale.toString(stamp, clockFormat(locale)) : QString();
}

QString longUsDate(const QString &isoStamp)
{
    const QDateTime stamp = localStamp(isoStamp);
    if (!stamp.isValid())
        return {};
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(stamp, QStringLiteral("MMMM d, yyyy"));
}
} // namespace DateTexts

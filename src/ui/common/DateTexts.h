#pragma once

#include <QLocale>
#include <QString>

/// The date and time texts the screens show for the service's ISO-8601 time stamps.
namespace DateTexts {
/// Abbreviated month, day and two-digit clock time in \a locale, e.g. "Mar 5, 02:07 PM"; empty when unreadable.
QString monthDayTime(const QString &isoStamp, const QLocale &locale = QLocale());
/// Hour and minute with two digits each in \a locale's clock convention, e.g. "02:07 PM" or "14:07".
QString clockTime(const QString &isoStamp, const QLocale &locale = QLocale());
/// The full date in US English, e.g. "March 5, 2025", whatever the user's locale.
QString longUsDate(const QString &isoStamp);
/// Whether \a locale writes times with a morning/afternoon marker.
bool usesTwelveHourClock(const QLocale &locale);
} // namespace DateTexts

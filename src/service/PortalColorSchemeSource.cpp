/*
 * Asks the desktop settings portal over D-Bus for the colour scheme at construction, then keeps
 * the answer current from the SettingChanged signal. Both paths unwrap the received variant and
 * map its number to a scheme text. systemScheme() returns the cached text without a bus call; if
 * the bus is not connected, that text stays empty.
 */
#include "PortalColorSchemeSource.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVariant>

namespace {
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kNamespace = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");

// Older portals wrap the value of Read in a second variant.
QVariant unwrap(QVariant value)
{
    // Each pass takes off one layer: a 1 inside two D-Bus variants needs two passes, and the third
    // finds a plain number and stops. The limit bounds the work on deeper nesting.
    for (int depth = 0; depth < 4; ++depth) {
        if (value.canConvert<QDBusVariant>() && value.metaType() == QMetaType::fromType<QDBusVariant>())
            value = qvariant_cast<QDBusVariant>(value).variant();
        else if (value.metaType() == QMetaType::fromType<QDBusArgument>()) {
            const auto argument = qvariant_cast<QDBusArgument>(value);
            if (argument.currentType() != QDBusArgument::VariantType)
                break;
            value = qdbus_cast<QDBusVariant>(argument).variant();
        } else
            break;
    }
    return value;
}

QString schemeFromVariant(const QVariant &raw)
{
    const QVariant value = unwrap(raw);
    bool ok = false;
    // A value that is no number, such as the invalid variant from a failed read(), must not pass
    // for 0, which would mean light; ok tells them apart.
    const uint number = value.toUInt(&ok);
    return ok ? PortalColorSchemeSource::schemeForValue(number) : QString();
}
} // namespace

PortalColorSchemeSource::PortalColorSchemeSource(const QDBusConnection &bus, QObject *parent, int callTimeoutMs)
    : ColorSchemeSource(parent)
    , m_bus(bus)
{
    if (!m_bus.isConnected())
        return;
    // Subscribed before the read, so a change made while that call blocks is not missed.
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
                  SLOT(onSettingChanged(QString, QString, QDBusVariant)));
    m_scheme = schemeFromVariant(read(callTimeoutMs));
}

QString PortalColorSchemeSource::schemeForValue(uint value)
{
    switch (value) {
    case 1:
        return QStringLiteral("dark");
    case 0:
    case 2:
        return QStringLiteral("light");
    default:
        return {};
    }
}

QVariant PortalColorSchemeSource::read(int timeoutMs)
{
    // ReadOne is the current method; portals before version 2 only know Read.
    for (const QString &method : { QStringLiteral("ReadOne"), QStringLiteral("Read") }) {
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
        call << kNamespace << kKey;
        const QDBusMessage answer = m_bus.call(call, QDBus::Block, timeoutMs);
        if (answer.type() == QDBusMessage::ReplyMessage && !answer.arguments().isEmpty())
            return answer.arguments().constFirst();
        // Only an unknown method is worth the second try; after a timeout or another error, Read
        // is not attempted.
        if (answer.errorName() != QLatin1String("org.freedesktop.DBus.Error.UnknownMethod"))
            break;
    }
    return {};
}

void PortalColorSchemeSource::onSettingChanged(const QString &ns, const QString &key, const QDBusVariant &value)
{
    // The signal covers other portal settings too, so those are dropped before their values are
    // looked at.
    if (ns != kNamespace || key != kKey)
        return;
    setScheme(schemeFromVariant(value.variant()));
}

void PortalColorSchemeSource::setScheme(const QString &scheme)
{
    // Different portal values can give the same text: a switch from 0 to 2 is light both times and
    // ends here without a signal.
    if (scheme == m_scheme)
        return;
    m_scheme = scheme;
    emit changed();
}

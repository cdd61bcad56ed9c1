/*
 * Keeps the registration as one file whose presence means on, unless a key inside it says
 * otherwise. enable() replaces the file, disable() deletes it and isEnabled() parses it afresh, so
 * nothing is cached and a change made by the desktop shows on the next call.
 */
#include "DesktopEntryAutostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>

DesktopEntryAutostart::DesktopEntryAutostart(const QString &entryPath, const QString &productName,
                                             const QString &executable)
    : m_entryPath(entryPath)
    , m_productName(productName)
    , m_executable(executable)
{
}

QString DesktopEntryAutostart::defaultEntryPath(const QString &appId)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart/")
           + appId + QStringLiteral(".desktop");
}

// The escaping runs in two passes, quoting first and string escapes second. For /opt/a$b% the loop
// gives /opt/a\$b%, the quotes go round it, the backslash is doubled and the percent sign too,
// which ends as "/opt/a\\$b%%".
QString DesktopEntryAutostart::execValue(const QString &executable)
{
    // Inside double quotes these four keep a special meaning and need a backslash.
    QString argument;
    for (const QChar c : executable) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            argument += u'\\';
        argument += c;
    }
    QString value = u'"' + argument + u'"';
    // Exec is also a string value, read with its own escapes before the quoting is parsed.
    value.replace(u'\\', QStringLiteral("\\\\"));
    // Has to follow the doubling of backslashes, or the backslash added here would itself be
    // doubled and read back as a plain backslash and an n.
    value.replace(u'\n', QStringLiteral("\\n"));
    value.replace(u'\t', QStringLiteral("\\t"));
    value.replace(u'\r', QStringLiteral("\\r"));
    // A lone % would start a field code.
    value.replace(u'%', QStringLiteral("%%"));
    return value;
}

AutostartBackend::Result DesktopEntryAutostart::isEnabled()
{
    QFile file(m_entryPath);
    if (!file.exists())
        return Result::state(false);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return Result::failure(QStringLiteral("Could not read the start-up entry %1: %2")
                                   .arg(QDir::toNativeSeparators(m_entryPath), file.errorString()));

    QTextStream in(&file);
    bool inMainGroup = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(u'[')) {
            // Keys count only under this exact header, so a switch in another group of the same
            // file is passed over.
            inMainGroup = line == u"[Desktop Entry]";
            continue;
        }
        if (!inMainGroup || line.startsWith(u'#'))
            continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        // Splits at the first equals sign, so a value may contain more of them.
        const QString value = line.mid(equals + 1).trimmed();
        // Either switch is how desktops record "turned off in the session settings".
        if (key == u"Hidden" && value.compare(u"true", Qt::CaseInsensitive) == 0)
            return Result::state(false);
        if (key == u"X-GNOME-Autostart-enabled" && value.compare(u"false", Qt::CaseInsensitive) == 0)
            return Result::state(false);
    }
    // Neither switch was found, so the existence of the file decides; an entry without either key
    // counts as on.
    return Result::state(true);
}

AutostartBackend::Result DesktopEntryAutostart::enable()
{
    const QString failure = QStringLiteral("Could not write the start-up entry %1: %2");
    // completeBaseName() drops only the last suffix: org.example.app.desktop gives the icon name
    // org.example.app, where baseName() would stop at org.
    const QFileInfo info(m_entryPath);
    if (!QDir().mkpath(info.absolutePath()))
        return Result::failure(
            failure.arg(QDir::toNativeSeparators(m_entryPath), QStringLiteral("the folder could not be created")));

    // Rewritten as a whole, which also clears a Hidden= or disabled flag set by the desktop.
    QSaveFile file(m_entryPath);
    // QSaveFile writes to a temporary file, so an earlier entry stays whole until commit()
    // replaces it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return Result::failure(failure.arg(QDir::toNativeSeparators(m_entryPath), file.errorString()));
    QTextStream out(&file);
    out << "[Desktop Entry]\n"
        << "Type=Application\n"
        << "Name=" << m_productName << '\n'
        << "Exec=" << execValue(m_executable) << '\n'
        << "Icon=" << info.completeBaseName() << '\n'
        << "Terminal=false\n"
        << "X-GNOME-Autostart-enabled=true\n";
    // The stream buffers its text; without the flush, commit() could put a file in place that
    // lacks it.
    out.flush();
    if (!file.commit())
        return Result::failure(failure.arg(QDir::toNativeSeparators(m_entryPath), file.errorString()));
    return Result::state(true);
}

AutostartBackend::Result DesktopEntryAutostart::disable()
{
    QFile file(m_entryPath);
    if (!file.exists())
        return Result::failure(QStringLiteral("%1 is not set to start with your session.").arg(m_productName));
    if (!file.remove())
        return Result::failure(QStringLiteral("Could not remove the start-up entry %1: %2")
                                   .arg(QDir::toNativeSeparators(m_entryPath), file.errorString()));
    return Result::state(false);
}

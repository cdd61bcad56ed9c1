#include "SettingsModel.h"

#include "AutostartCall.h"
#include "service/BuildInfo.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSettings, "brisko.ui.settings")

SettingsModel::SettingsModel(QObject *parent)
    : QObject(parent)
{
}

void SettingsModel::setThemeStore(ThemeStore *store)
{
    if (m_themeStore == store)
        return;
    if (m_themeStore)
        m_themeStore->disconnect(this);
    m_themeStore = store;
    if (m_themeStore)
        connect(m_themeStore, &ThemeStore::themeChanged, this, &SettingsModel::themeChanged);
    emit themeStoreChanged();
    emit themeChanged();
}

QString SettingsModel::theme() const
{
    return m_themeStore ? m_themeStore->theme() : QString();
}

void SettingsModel::setAutostart(QObject *autostart)
{
    if (m_autostart == autostart)
        return;
    m_autostart = autostart;
    emit autostartChanged();
}

void SettingsModel::setRole(const QString &role)
{
    if (m_role == role)
        return;
    m_role = role;
    emit roleChanged();
}

bool SettingsModel::showsServer() const
{
    return m_role == u"owner" || m_role == u"dev_admin";
}

QString SettingsModel::serviceUrl() const
{
    return BuildInfo::serviceUrl();
}

QString SettingsModel::versionText() const
{
    return BuildInfo::productName() + QStringLiteral(" v") + BuildInfo::version();
}

QString SettingsModel::aboutText() const
{
    return QStringLiteral("A modern peer-to-peer file transfer platform. Send files instantly to your friends. "
                          "Built natively in C++ with Qt, with files going straight from one device to the other over WebRTC.");
}

QUrl SettingsModel::donationUrl() const
{
    return QUrl(BuildInfo::donationUrl());
}

void SettingsModel::componentComplete()
{
    start();
}

void SettingsModel::start()
{
    if (m_started)
        return;
    m_started = true;
    // A failed query says nothing: the switch shows off and becomes usable.
    const bool asked = callAutostart(
        "isEnabled",
        [this](bool enabled) {
            setStartWithSession(enabled);
            setChecking(false);
        },
        [this](const QString &) { setChecking(false); });
    if (!asked)
        setChecking(false);
}

void SettingsModel::chooseTheme(const QString &theme)
{
    if (m_themeStore)
        m_themeStore->setTheme(theme);
}

void SettingsModel::toggleStartWithSession()
{
    // One request at a time: a second click while one runs could otherwise flip the switch twice
    // and leave it showing the opposite of the host's registration.
    if (m_checking || m_switching)
        return;
    const bool target = !m_startWithSession;
    setSwitching(true);
    const bool asked = callAutostart(
        target ? "enable" : "disable",
        [this, target](bool) {
            setStartWithSession(target);
            setSwitching(false);
        },
        [this](const QString &error) {
            qCWarning(lcSettings).noquote() << "Autostart toggle error:" << error;
            setSwitching(false);
        });
    if (!asked) {
        qCWarning(lcSettings).noquote() << "Autostart toggle error:" << "start-with-session is not available here";
        setSwitching(false);
    }
}

bool SettingsModel::callAutostart(const char *method, Done done, Failed failed)
{
    QObject *reply = AutostartCall::invoke(m_autostart, method);
    if (!reply)
        return false;
    new AutostartCall(reply, std::move(done), std::move(failed), this);
    return true;
}

void SettingsModel::setStartWithSession(bool enabled)
{
    if (m_startWithSession == enabled)
        return;
    m_startWithSession = enabled;
    emit startWithSessionChanged();
}

void SettingsModel::setChecking(bool checking)
{
    if (m_checking == checking)
        return;
    m_checking = checking;
    emit checkingChanged();
}

void SettingsModel::setSwitching(bool switching)
{
    if (m_switching == switching)
        return;
    m_switching = switching;
    emit switchingChanged();
}

/*
 * Presents application settings to a screen. The theme, the auto-resume choice and the download
 * folder live in the context's stores: they are read from there at each access, written back
 * there, and their change signals are passed on. The start-with-session state is held here
 * instead, because the host answers asynchronously; start() queries it once and later toggles
 * update it. The checking and switching flags mark those two requests, and each path that ends a
 * request has to clear its flag.
 */
#include "SettingsModel.h"

#include "service/BuildInfo.h"
#include "transfer/DownloadFolder.h"
#include "transfer/TransferStore.h"

#include <QDir>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSettings, "brisko.ui.settings")

SettingsModel::SettingsModel(QObject *parent)
    : QObject(parent)
{
}

void SettingsModel::setContext(AppContext *context)
{
    if (m_context == context)
        return;
    // The old stores are released before the context is replaced, since they are reached through
    // it; otherwise their changes would keep announcing values this model no longer shows.
    if (m_context) {
        if (m_context->themeStore())
            m_context->themeStore()->disconnect(this);
        if (DownloadFolder *folder = downloads())
            folder->disconnect(this);
        if (TransferStore *store = transferStore())
            store->disconnect(this);
    }
    m_context = context;
    if (ThemeStore *store = themeStore())
        connect(store, &ThemeStore::themeChanged, this, &SettingsModel::themeChanged);
    if (DownloadFolder *folder = downloads())
        connect(folder, &DownloadFolder::pathChanged, this, &SettingsModel::downloadFolderChanged);
    if (TransferStore *store = transferStore())
        connect(store, &TransferStore::autoResumeChanged, this, &SettingsModel::autoResumeChanged);
    // The getters read from the new stores from here on, so bindings are told to read again even
    // if a value happens to be the same.
    emit themeChanged();
    emit autoResumeChanged();
    emit downloadFolderChanged();
    emit contextChanged();
}

bool SettingsModel::autoResume() const
{
    // Without a store this reads as off, and setting it has no effect.
    return transferStore() && transferStore()->autoResume();
}

void SettingsModel::setAutoResume(bool on)
{
    if (TransferStore *store = transferStore())
        store->setAutoResume(on);
}

QString SettingsModel::theme() const
{
    return themeStore() ? themeStore()->theme() : QString();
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
    // The match is exact and case-sensitive, and an empty role shows nothing.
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
    return QStringLiteral(
        "A modern peer-to-peer file transfer platform. Send files instantly to your friends. "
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
        &Autostart::isEnabled,
        [this](bool enabled) {
            // The value is set before checking ends, so the switch already shows the host's answer
            // when it becomes usable.
            setStartWithSession(enabled);
            setChecking(false);
        },
        [this](const QString &) { setChecking(false); });
    // When nothing could be asked, neither callback will run, so the waiting state has to be ended
    // here.
    if (!asked)
        setChecking(false);
}

void SettingsModel::chooseTheme(const QString &theme)
{
    if (themeStore())
        themeStore()->setTheme(theme);
}

void SettingsModel::toggleStartWithSession()
{
    // One request at a time: a second click while one runs could otherwise flip the switch twice
    // and leave it showing the opposite of the host's registration.
    if (m_checking || m_switching)
        return;
    // Fixed now and captured by the callback. From off, the target is true and enable() is called;
    // the switch shows on only once the host has answered, and a failure leaves it off.
    const bool target = !m_startWithSession;
    setSwitching(true);
    const bool asked = callAutostart(
        target ? &Autostart::enable : &Autostart::disable,
        [this, target](bool) {
            // Uses the requested state and not the reply's own argument.
            setStartWithSession(target);
            setSwitching(false);
        },
        [this](const QString &error) {
            qCWarning(lcSettings).noquote() << "Autostart toggle error:" << error;
            setSwitching(false);
        });
    if (!asked) {
        qCWarning(lcSettings).noquote() << "Autostart toggle error:"
                                        << "start-with-session is not available here";
        setSwitching(false);
    }
}

// Returns false when there is no registration object or it gives no reply; neither callback runs
// then, and the caller must reset its own state. After true, an answer arrives through one of the
// callbacks for as long as this model exists.
bool SettingsModel::callAutostart(AutostartReply *(Autostart::*call)(), Done done, Failed failed)
{
    Autostart *registration = autostart();
    AutostartReply *reply = registration ? (registration->*call)() : nullptr;
    if (!reply)
        return false;
    // The reply reports once and then deletes itself; `this` as the context drops a late answer for a
    // closed screen.
    auto reported = std::make_shared<bool>(false);
    // The flag is shared by all three handlers, so the destruction that follows a normal answer is
    // not reported as a failure as well.
    connect(reply, &AutostartReply::finished, this, [reported, done](bool enabled) {
        *reported = true;
        done(enabled);
    });
    connect(reply, &AutostartReply::failed, this, [reported, failed](const QString &error) {
        *reported = true;
        failed(error);
    });
    // A reply that vanished without an answer must not leave the switch waiting for ever.
    connect(reply, &QObject::destroyed, this, [reported, failed] {
        if (!*reported)
            failed(QStringLiteral("the request ended without an answer"));
    });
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

QString SettingsModel::downloadFolder() const
{
    // Shown in the platform's own style, so on Windows C:/Data/In becomes C:\Data\In; the URL
    // getter below starts from the unconverted path.
    return downloads() ? QDir::toNativeSeparators(downloads()->path()) : QString();
}

QUrl SettingsModel::downloadFolderUrl() const
{
    return downloads() ? QUrl::fromLocalFile(downloads()->path()) : QUrl();
}

bool SettingsModel::chooseDownloadFolder(const QUrl &folder)
{
    if (!downloads())
        return false;
    const QString path = folder.isLocalFile() ? QDir::cleanPath(folder.toLocalFile()) : QString();
    if (path.isEmpty()) {
        setDownloadFolderError(QStringLiteral("Choose a folder on this computer."));
        return false;
    }
    // An empty text means that the folder can be written to. A refusal returns before setPath(),
    // so the previous folder stays in use and only the error text changes.
    if (const QString problem = DownloadFolder::writeProblem(path); !problem.isEmpty()) {
        setDownloadFolderError(problem);
        return false;
    }
    // Removes the message of an earlier refused choice before the new path is announced.
    setDownloadFolderError({});
    downloads()->setPath(path);
    return true;
}

void SettingsModel::setDownloadFolderError(const QString &error)
{
    if (m_downloadFolderError == error)
        return;
    m_downloadFolderError = error;
    emit downloadFolderErrorChanged();
}

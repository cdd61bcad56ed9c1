#include <QApplication>
#include <QStandardPaths>
#include <QQmlExtensionPlugin>
#include <QSystemTrayIcon>
#include <cstdio>
#include <exception>

#include "AppIcon.h"
#include "Host.h"
#include "RenderBackend.h"
#include "SingleInstance.h"
#include "StartupTrace.h"
#include "service/BuildInfo.h"
#include "service/PersistedStorage.h"
#include "service/QtKeychainBackend.h"
#include "theme/Typography.h"
#include "transfer/ControlCharacters.h"

Q_IMPORT_QML_PLUGIN(BriskoPlugin)
Q_IMPORT_QML_PLUGIN(BriskoHostPlugin)

namespace {
int fail(const QString &error)
{
    std::fprintf(stderr, "error while running %s: %s\n", qUtf8Printable(BuildInfo::productName()),
                 qUtf8Printable(error));
    return 1;
}
} // namespace

int main(int argc, char *argv[])
{
    StartupTrace::instance().mark("main");
    try {
        QApplication app(argc, argv);
        // Log lines quote peers' offers and the service's errors: they reach the terminal escaped.
        ControlCharacters::escapeLogMessages();
        StartupTrace::instance().mark("application created");
        // Inter and the icon font are compiled in; they must be registered before any QML is loaded.
        Typography::installApplicationFonts();
        StartupTrace::instance().mark("fonts registered");
        QApplication::setApplicationName(BuildInfo::productName());
        QApplication::setApplicationVersion(BuildInfo::version());
        // The organization names the per-user data and config folders, so they carry the app id.
        QApplication::setOrganizationName(BuildInfo::appId());
        QApplication::setDesktopFileName(BuildInfo::appId());
        QApplication::setWindowIcon(AppIcon::icon());
        // Closing the main window only hides it; the tray's "Exit" ends the program.
        QApplication::setQuitOnLastWindowClosed(false);
        RenderBackend::chooseForMachine();

        // A second start (a launcher clicked while the app waits in the tray) shows the running window.
        SingleInstance instance(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
        switch (instance.claim()) {
        case SingleInstance::Claim::Running:
            break;
        case SingleInstance::Claim::HandedOver:
            return 0;
        case SingleInstance::Claim::Unanswered:
            return fail(QStringLiteral("%1 is already running (process %2) but does not answer. Close it, or end "
                                       "that process, and start again.")
                            .arg(BuildInfo::productName())
                            .arg(instance.runningProcess()));
        }
        StartupTrace::instance().mark("single instance claimed");

        PersistedStorage storage(std::make_unique<QtKeychainBackend>(BuildInfo::appId()));
        // Every window reads the sign-in synchronously, so the keyring is read before the first one.
        storage.loadSecrets();
        StartupTrace::instance().mark("keyring read");

        Host::Options options;
        options.serviceUrl = BuildInfo::serviceUrl();
        options.trayAvailable = QSystemTrayIcon::isSystemTrayAvailable();
        options.trayProbe = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
        StartupTrace::instance().mark("notification area checked");
        Host host(&storage, std::move(options));
        if (const QString error = host.start(); !error.isEmpty())
            return fail(error);
        QObject::connect(&instance, &SingleInstance::activationRequested, &host, &Host::showMain);

        const int code = QApplication::exec();
        storage.flush();
        return code;
    } catch (const std::exception &e) {
        return fail(QString::fromLocal8Bit(e.what()));
    }
}

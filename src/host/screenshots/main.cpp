// brisko-screenshots: photographs every page of both windows in both themes for review.
// Passwords come from the environment (BRISKO_PASSWORD, BRISKO_PEER_PASSWORD), never from arguments.

#include <QApplication>
#include <QCommandLineParser>
#include <QQmlExtensionPlugin>
#include <cstdio>

#include "ScreenshotTour.h"
#include "service/BuildInfo.h"
#include "theme/Typography.h"

// Command-line entry that turns options and two environment variables into tour options, runs the
// tour and reports the outcome. Saved paths go to standard output, one per line, and messages to
// standard error, so a script can read the list by itself. The exit code is 0 on success, 1 when
// the tour fails and 2 when a setting is missing.
Q_IMPORT_QML_PLUGIN(BriskoPlugin)
Q_IMPORT_QML_PLUGIN(BriskoHostPlugin)

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Fonts have to be in place before the tour starts its first host, because text is rendered
    // from then on.
    Typography::installApplicationFonts();
    QApplication::setApplicationName(QStringLiteral("brisko-screenshots"));
    QApplication::setOrganizationName(BuildInfo::appId());

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Renders every page of Brisko's main window and its quick-transfer window, in the dark and the light "
        "theme, to PNG files. Needs a service with the demo data; the passwords are read from BRISKO_PASSWORD "
        "and BRISKO_PEER_PASSWORD."));
    parser.addHelpOption();
    const QCommandLineOption service(QStringLiteral("service"), QStringLiteral("Service address."),
                                     QStringLiteral("URL"));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Folder for the PNG files."),
                                 QStringLiteral("DIR"));
    const QCommandLineOption email(QStringLiteral("email"), QStringLiteral("Whose windows are shown."),
                                   QStringLiteral("EMAIL"));
    const QCommandLineOption peerEmail(QStringLiteral("peer-email"),
                                       QStringLiteral("A friend who sends the files in the overlays."),
                                       QStringLiteral("EMAIL"));
    parser.addOptions({ service, out, email, peerEmail });
    // Ends the program by itself for --help and for unknown options, so the code below sees only
    // well-formed arguments.
    parser.process(app);

    ScreenshotTour::Options options;
    options.serviceUrl = parser.value(service);
    options.outputDir = parser.value(out);
    options.user = { parser.value(email), qEnvironmentVariable("BRISKO_PASSWORD") };
    options.peer = { parser.value(peerEmail), qEnvironmentVariable("BRISKO_PEER_PASSWORD") };
    // A missing option and an unset variable both read as empty strings, so this one test covers
    // absent and blank settings alike.
    if (options.serviceUrl.isEmpty() || options.outputDir.isEmpty() || options.user.email.isEmpty()
        || options.peer.email.isEmpty() || options.user.password.isEmpty() || options.peer.password.isEmpty()) {
        std::fprintf(stderr, "brisko-screenshots: --service, --out, --email, --peer-email, BRISKO_PASSWORD and "
                             "BRISKO_PEER_PASSWORD are all required (see --help).\n");
        return 2;
    }

    ScreenshotTour tour(options);
    const QString error = tour.run();
    // Printed before the error is looked at, so a tour that fails halfway still lists the pictures
    // it saved.
    for (const QString &path : tour.written())
        std::printf("%s\n", qUtf8Printable(path));
    if (!error.isEmpty()) {
        std::fprintf(stderr, "brisko-screenshots: %s\n", qUtf8Printable(error));
        return 1;
    }
    return 0;
}

// brisko-bench-ui: the desktop side of bench/ui-latency and bench/footprint, and the step that
// saves a sign-in to the keyring the way the app does for bench/startup. Not installed.
//
//   brisko-bench-ui run --service URL --sign-in FILE --mode receive|send|switch [--file PATH --peer-id ID
//                       --peer-name NAME] [--download DIR] [--switch-ms N] [--settle-ms N] [--count N]
//                       [--duration-ms N] [--tour]
//   brisko-bench-ui store-session --sign-in FILE

#include "LatencyRun.h"

#include "host/RenderBackend.h"
#include "service/BuildInfo.h"
#include "service/PersistedStorage.h"
#include "service/QtKeychainBackend.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlExtensionPlugin>

#include <algorithm>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(BriskoPlugin)
Q_IMPORT_QML_PLUGIN(BriskoHostPlugin)

namespace {
int fail(const QString &error)
{
    std::fprintf(stderr, "brisko-bench-ui: %s\n", qUtf8Printable(error));
    return 2;
}

QJsonObject readSession(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1").arg(path);
        return {};
    }
    const QJsonObject session = QJsonDocument::fromJson(file.readAll()).object();
    if (session.value(QStringLiteral("token")).toString().isEmpty()
        || !session.value(QStringLiteral("user")).isObject())
        *error = QStringLiteral("%1 holds no token and user").arg(path);
    return session;
}

// Saves the sign-in where the app looks for it at start: the token in the keyring, the user in
// the settings file of the current config folder.
int storeSession(const QJsonObject &session)
{
    PersistedStorage storage(std::make_unique<QtKeychainBackend>(BuildInfo::appId()));
    storage.loadSecrets();
    if (!storage.secretsPersistent())
        return fail(QStringLiteral("the keyring cannot be reached"));
    storage.setValue(QStringLiteral("brisko_token"), session.value(QStringLiteral("token")).toString());
    storage.setValue(QStringLiteral("brisko_user"),
                     QString::fromUtf8(QJsonDocument(session.value(QStringLiteral("user")).toObject())
                                           .toJson(QJsonDocument::Compact)));
    if (!storage.flush() || !storage.secretsPersistent())
        return fail(QStringLiteral("the keyring did not keep the token"));
    return 0;
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(BuildInfo::productName());
    QApplication::setOrganizationName(BuildInfo::appId());

    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("run or store-session"));
    const QCommandLineOption service(QStringLiteral("service"), QStringLiteral("Service address."),
                                     QStringLiteral("url"));
    const QCommandLineOption sessionFile(QStringLiteral("sign-in"), QStringLiteral("Sign-in answer (JSON)."),
                                         QStringLiteral("file"));
    const QCommandLineOption mode(QStringLiteral("mode"), QStringLiteral("receive, send or switch (pages only)."),
                                  QStringLiteral("mode"));
    const QCommandLineOption file(QStringLiteral("file"), QStringLiteral("File to send."), QStringLiteral("path"));
    const QCommandLineOption peerId(QStringLiteral("peer-id"), QStringLiteral("Receiver's id."), QStringLiteral("id"));
    const QCommandLineOption peerName(QStringLiteral("peer-name"), QStringLiteral("Receiver's name."),
                                      QStringLiteral("name"));
    const QCommandLineOption download(QStringLiteral("download"), QStringLiteral("Download folder."),
                                      QStringLiteral("dir"));
    const QCommandLineOption switchMs(QStringLiteral("switch-ms"), QStringLiteral("Page switch period."),
                                      QStringLiteral("ms"), QStringLiteral("700"));
    const QCommandLineOption settleMs(QStringLiteral("settle-ms"), QStringLiteral("Rest before figures."),
                                      QStringLiteral("ms"), QStringLiteral("3000"));
    const QCommandLineOption count(QStringLiteral("count"),
                                   QStringLiteral("Files to receive one after another, or stretches of page switches."),
                                   QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption duration(QStringLiteral("duration-ms"), QStringLiteral("How long switch mode runs."),
                                      QStringLiteral("ms"), QStringLiteral("20000"));
    const QCommandLineOption tour(QStringLiteral("tour"), QStringLiteral("Visit every page before the transfer."));
    parser.addOptions(
        { service, sessionFile, mode, file, peerId, peerName, download, switchMs, settleMs, count, duration, tour });
    parser.addHelpOption();
    parser.process(app);

    const QStringList positional = parser.positionalArguments();
    const QString command = positional.value(0);
    QString error;
    const QJsonObject session = readSession(parser.value(sessionFile), &error);
    if (!error.isEmpty())
        return fail(error);
    if (command == QLatin1String("store-session"))
        return storeSession(session);
    if (command != QLatin1String("run"))
        return fail(QStringLiteral("unknown command %1").arg(command));

    // The renderer the app would pick on this machine.
    RenderBackend::chooseForMachine();
    LatencyRun::Options options;
    options.serviceUrl = parser.value(service);
    options.session = session;
    options.mode = parser.value(mode);
    options.file = parser.value(file);
    options.peerId = parser.value(peerId);
    options.peerName = parser.value(peerName);
    options.downloadPath = parser.value(download);
    options.switchMs = parser.value(switchMs).toInt();
    options.settleMs = parser.value(settleMs).toInt();
    options.count = std::max(parser.value(count).toInt(), 1);
    options.durationMs = std::max(parser.value(duration).toInt(), 1);
    options.tour = parser.isSet(tour);
    if (options.mode != QLatin1String("receive") && options.mode != QLatin1String("send")
        && options.mode != QLatin1String("switch"))
        return fail(QStringLiteral("--mode must be receive, send or switch"));
    LatencyRun run(std::move(options));
    if (const QString startError = run.start(); !startError.isEmpty())
        return fail(startError);
    return QApplication::exec();
}

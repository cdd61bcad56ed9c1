/*
 * Runs real app instances inside this process and saves their windows as PNG files. The steps run
 * in a fixed order because each builds on the state before it: the signed-out pages come before
 * any sign-in, the pages step signs in the user and starts the peer, and the overlays step needs
 * that peer to send files. All waiting is done by spinning a nested event loop, so both instances
 * keep working meanwhile. A step reports failure as a non-empty text, which ends the tour.
 */
#include "ScreenshotTour.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QQuickItem>
#include <QTimer>
#include <QUuid>

#include "common/QuickItemSearch.h"
#include "host/Host.h"
#include "host/HostWindow.h"
#include "host/WindowContext.h"
#include "service/ColorSchemeSource.h"
#include "service/MemoryKeyringBackend.h"
#include "service/PersistedStorage.h"
#include "service/ServiceReply.h"
#include "transfer/IncomingOfferListModel.h"
#include "transfer/TransferListModel.h"

namespace {

// These values go to the theme store as they stand and also become the last part of the file
// names.
const QStringList kThemes { QStringLiteral("dark"), QStringLiteral("light") };
// Long enough for a page's entry motion and its first answers from a local service.
constexpr int kPageSettleMs = 1500;
// Surfaces fade for 0.2 s on a theme switch.
constexpr int kThemeSettleMs = 500;
constexpr int kServiceTimeoutMs = 20000;
constexpr int kTransferTimeoutMs = 60000;

/// Runs the event loop until \a done holds or \a timeoutMs pass; returns whether it held.
bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // The condition is tested before the deadline, so one that already holds returns at once, even
    // with a timeout of 0. Otherwise it is tested again about every 20 ms.
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        // Events are delivered while this loop runs; a plain sleep would stall the windows, timers
        // and network replies being waited for.
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

void pause(int ms)
{
    // The condition never holds, so this lasts the full time while animations and replies go on.
    waitFor([] { return false; }, ms);
}

} // namespace

ScreenshotTour::ScreenshotTour(Options options, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
{
}

// The peer's host goes first, then the user's, while both storages still exist.
ScreenshotTour::~ScreenshotTour()
{
    // Hosts end their windows' transfers before their storage goes.
    if (m_peer)
        m_peer->host.reset();
    if (m_user)
        m_user->host.reset();
}

QString ScreenshotTour::run()
{
    // The work folder holds each instance's settings file and downloads as well as the sample
    // files. QTemporaryDir deletes it together with the tour.
    if (!m_workDir.isValid())
        return QStringLiteral("No temporary folder could be created: %1").arg(m_workDir.errorString());
    if (!QDir().mkpath(m_options.outputDir))
        return QStringLiteral("The folder %1 could not be created.").arg(m_options.outputDir);

    QString error;
    m_user = startDesktop(QStringLiteral("user"), &error);
    if (!m_user)
        return error;
    // The first failing step ends the run; pictures saved by then stay on disk and in the written
    // list.
    for (const auto &step : { &ScreenshotTour::shootSignedOut, &ScreenshotTour::shootPages,
                              &ScreenshotTour::shootOverlays, &ScreenshotTour::shootQuickTransfer }) {
        if (const QString stepError = (this->*step)(); !stepError.isEmpty())
            return stepError;
    }
    return {};
}

std::unique_ptr<ScreenshotTour::Desktop> ScreenshotTour::startDesktop(const QString &name, QString *error)
{
    auto desktop = std::make_unique<Desktop>();
    // Secrets stay in memory and settings go to a file named after the instance, such as user.ini,
    // so the two instances share no state and start signed out.
    desktop->storage = std::make_unique<PersistedStorage>(std::make_unique<MemoryKeyringBackend>(),
                                                          m_workDir.filePath(name + QStringLiteral(".ini")));
    desktop->storage->loadSecrets();
    // The preference decides the theme; the system's scheme only backs "system".
    desktop->colorScheme = std::make_unique<FixedColorSchemeSource>(QStringLiteral("dark"));

    Host::Options options;
    options.serviceUrl = m_options.serviceUrl;
    options.trayAvailable = false;
    options.colorScheme = desktop->colorScheme.get();
    options.downloadPath = m_workDir.filePath(name + QStringLiteral("-downloads"));
    // The two desktops share this machine; nothing needs to leave it.
    options.iceServers = {};
    options.networkScope = WebRtcRuntime::NetworkScope::LoopbackOnly;
    // The host gets plain pointers to the storage and the colour scheme. Both are declared before
    // it in Desktop and so are destroyed after it, which also covers the early returns below.
    desktop->host = std::make_unique<Host>(desktop->storage.get(), std::move(options));
    if (const QString startError = desktop->host->start(); !startError.isEmpty()) {
        *error = startError;
        return nullptr;
    }
    HostWindow *window = desktop->host->mainWindow();
    // A window that is not exposed has nothing on screen yet, so the pictures must wait for this.
    if (!waitFor([window] { return window->isExposed(); }, kServiceTimeoutMs)) {
        *error = QStringLiteral("The main window was never shown.");
        return nullptr;
    }
    return desktop;
}

QString ScreenshotTour::signIn(Desktop &desktop, const Account &account)
{
    WindowContext *context = desktop.host->mainWindow()->context();
    ServiceReply *reply = context->session()->login(account.email, account.password);
    bool finished = false;
    connect(reply, &ServiceReply::finished, this, [&finished] { finished = true; });
    // The flag only says that an answer came, be it good or bad; the session check below decides
    // whether the sign-in worked.
    if (!waitFor([&] { return finished; }, kServiceTimeoutMs))
        return QStringLiteral("Signing in as %1 got no answer from %2.").arg(account.email, m_options.serviceUrl);
    if (!context->session()->signedIn())
        return QStringLiteral("Signing in as %1 failed: is the service seeded with the demo accounts?")
            .arg(account.email);
    // Being signed in does not mean the realtime connection is open, so that is waited for
    // separately.
    if (!waitFor([context] { return context->realtime()->connected(); }, kServiceTimeoutMs))
        return QStringLiteral("The realtime connection for %1 did not open.").arg(account.email);
    return {};
}

QString ScreenshotTour::shootSignedOut()
{
    // Both routes are taken in each theme, giving four pictures. This has to run before shootPages
    // signs the user in.
    for (const QString &theme : kThemes) {
        setTheme(theme);
        for (const QString &route : { QStringLiteral("login"), QStringLiteral("register") }) {
            if (const QString error = shootRoute(QLatin1Char('/') + route, route); !error.isEmpty())
                return error;
        }
    }
    return {};
}

QString ScreenshotTour::shootPages()
{
    if (const QString error = signIn(*m_user, m_options.user); !error.isEmpty())
        return error;
    // The conversation with the peer gives the chat page a thread to show.
    QString error;
    // The peer stays running after this step because sendFromPeer uses its window later.
    m_peer = startDesktop(QStringLiteral("peer"), &error);
    if (!m_peer)
        return error;
    if (error = signIn(*m_peer, m_options.peer); !error.isEmpty())
        return error;
    // The id is known only once the peer has signed in; it selects the thread in the chat route
    // below.
    const QString peerId = m_peer->host->mainWindow()->context()->session()->user().id;

    HostWindow *window = m_user->host->mainWindow();
    for (const QString &theme : kThemes) {
        setTheme(theme);
        const QList<std::pair<QString, QString>> pages {
            { QStringLiteral("/dashboard"), QStringLiteral("dashboard") },
            { QStringLiteral("/transfers"), QStringLiteral("transfers") },
            { QStringLiteral("/chat?friend=") + peerId, QStringLiteral("chat") },
            { QStringLiteral("/friends"), QStringLiteral("friends") },
            { QStringLiteral("/profile"), QStringLiteral("profile") },
            { QStringLiteral("/settings"), QStringLiteral("settings") },
        };
        for (const auto &[location, name] : pages) {
            if (error = shootRoute(location, name); !error.isEmpty())
                return error;
        }
        // Send Files' second view: the card for one friend.
        if (error = shootRoute(QStringLiteral("/dashboard"), QStringLiteral("dashboard")); !error.isEmpty())
            return error;
        if (!pickFirstFriend(window))
            return QStringLiteral("Send Files shows no friend to pick; the demo data has a friendship.");
        // The pick changes the view without going through shootRoute, so its settling time has to
        // be spent here.
        pause(kPageSettleMs);
        if (error = shoot(window, QStringLiteral("main-dashboard-send-%1.png").arg(theme)); !error.isEmpty())
            return error;
    }
    return {};
}

QString ScreenshotTour::shootOverlays()
{
    // One finished transfer for a progress card, then one waiting offer for an offer card.
    WindowContext *context = m_user->host->mainWindow()->context();
    TransferStore *store = context->transferStore();
    if (const QString error = sendFromPeer(QStringLiteral("trip-itinerary.pdf"), 3 * 1024 * 1024); !error.isEmpty())
        return error;
    // A copy, so it stays usable when accepting the offer changes the list. The first entry exists
    // because sendFromPeer succeeds only after the offer count has grown.
    const IncomingOffer first = store->incomingOffers()->offers().constFirst();
    store->acceptOffer(first, {});
    // A transfer that is not in the list yet counts as unfinished, so the wait goes on until it
    // appears and ends.
    const auto finished = [store, id = first.transferId] {
        for (const Transfer &transfer : store->transfers()->transfers()) {
            if (transfer.id == id)
                return transfer.isFinished();
        }
        return false;
    };
    if (!waitFor(finished, kTransferTimeoutMs))
        return QStringLiteral("The transfer shown in the progress card did not finish.");
    // This offer is never accepted, so it is still waiting when both themes are photographed.
    if (const QString error = sendFromPeer(QStringLiteral("holiday-photos.zip"), 5 * 1024 * 1024 + 4096);
        !error.isEmpty())
        return error;

    for (const QString &theme : kThemes) {
        setTheme(theme);
        if (const QString error = shootRoute(QStringLiteral("/transfers"), QStringLiteral("overlays"));
            !error.isEmpty())
            return error;
    }
    return {};
}

QString ScreenshotTour::shootQuickTransfer()
{
    // Opened last and on the user's host, so the window belongs to the signed-in user.
    if (const QString error = m_user->host->openQuickTransfer(); !error.isEmpty())
        return error;
    HostWindow *window = m_user->host->quickTransferWindow();
    if (!waitFor([window] { return window->isExposed(); }, kServiceTimeoutMs))
        return QStringLiteral("The quick-transfer window was never shown.");
    // The theme is set once the window exists, since setTheme reaches only windows that are open
    // at that moment.
    for (const QString &theme : kThemes) {
        setTheme(theme);
        pause(kPageSettleMs);
        if (const QString error = shoot(window, QStringLiteral("quick-transfer-%1.png").arg(theme)); !error.isEmpty())
            return error;
    }
    return {};
}

QString ScreenshotTour::shootRoute(const QString &location, const QString &name)
{
    HostWindow *window = m_user->host->mainWindow();
    // After the replacement the page gets a fixed settling time, as no signal is awaited here.
    // With name "chat" and theme "dark" the file becomes main-chat-dark.png.
    window->context()->navigation()->replace(location);
    pause(kPageSettleMs);
    return shoot(window, QStringLiteral("main-%1-%2.png").arg(name, m_theme));
}

QString ScreenshotTour::shoot(HostWindow *window, const QString &fileName)
{
    const QString path = QDir(m_options.outputDir).filePath(fileName);
    // An empty grab and a failed save are reported alike. The path is recorded only after the file
    // has been saved.
    const QImage image = window->grabWindow();
    if (image.isNull() || !image.save(path, "PNG"))
        return QStringLiteral("%1 could not be written.").arg(path);
    m_written << path;
    return {};
}

void ScreenshotTour::setTheme(const QString &theme)
{
    // Remembered because shootRoute puts it into the file name; switching themes by another way
    // would mislabel the pictures.
    m_theme = theme;
    // Each window keeps its own theme store, as each page of the app does.
    for (HostWindow *window : { m_user->host->mainWindow(), m_user->host->quickTransferWindow() }) {
        // The quick-transfer window may not be there, in which case it is skipped.
        if (window)
            window->context()->themeStore()->setTheme(theme);
    }
    pause(kThemeSettleMs);
}

bool ScreenshotTour::pickFirstFriend(HostWindow *window)
{
    // What a tap on the first friend card forwards to the screen.
    QQuickItem *grid = findVisibleItem(window->contentItem(), QStringLiteral("friendGrid"));
    // True when the grid was found and the call with index 0 could be made. It does not tell
    // whether the card has opened, so the caller pauses before the picture.
    return grid && QMetaObject::invokeMethod(grid, "friendClicked", Q_ARG(int, 0));
}

QString ScreenshotTour::sendFromPeer(const QString &fileName, qint64 size)
{
    const QString path = m_workDir.filePath(fileName);
    QFile file(path);
    // Resizing gives the file its length without writing any content; only name and size matter
    // for the cards.
    if (!file.open(QIODevice::WriteOnly) || !file.resize(size))
        return QStringLiteral("The sample file %1 could not be written.").arg(path);
    file.close();

    const User user = m_user->host->mainWindow()->context()->session()->user();
    IncomingOfferListModel *offers = m_user->host->mainWindow()->context()->transferStore()->incomingOffers();
    // The count is compared with its earlier value, not with zero, because older offers may still
    // be listed. With 1 offer before, the wait ends at 2.
    const int before = offers->rowCount();
    // Each send gets a fresh random id, so repeated sends are told apart.
    m_peer->host->mainWindow()->context()->transferStore()->sendFile(QUuid::createUuid().toString(QUuid::WithoutBraces),
                                                                     user.id, user.username, path);
    if (!waitFor([&] { return offers->rowCount() > before; }, kServiceTimeoutMs))
        return QStringLiteral("The offer of %1 never reached the user's window.").arg(fileName);
    return {};
}

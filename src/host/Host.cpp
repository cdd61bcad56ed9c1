#include "Host.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QLoggingCategory>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>

#include "FramePacer.h"
#include "HostWindow.h"
#include "RenderBackend.h"
#include "StartupTrace.h"
#include "TrayIcon.h"
#include "WindowContext.h"
#include "common/Format.h"
#include "service/BuildInfo.h"
#include "service/ColorSchemeSource.h"
#include "service/PersistedStorage.h"
#include "transfer/DownloadFolder.h"
#include "transfer/IncomingOfferListModel.h"
#include "transfer/NetworkWatcher.h"
#include "transfer/LocalFileIndex.h"
#include "transfer/PartialFileIndex.h"
#include "transfer/TransferListModel.h"
#include "transfer/TransferStore.h"
#include "transfer/webrtc/WebRtcRuntime.h"

#include <algorithm>

Q_LOGGING_CATEGORY(lcHost, "brisko.host")

namespace {
constexpr QSize kMainSize(1200, 800);
constexpr QSize kMainMinimumSize(900, 600);
constexpr QSize kQuickTransferSize(400, 520);
} // namespace

Host::Host(PersistedStorage *storage, Options options, QObject *parent)
    : QObject(parent)
    , m_storage(storage)
    , m_options(std::move(options))
    , m_webrtc(std::make_unique<WebRtcRuntime>(m_options.networkScope))
    , m_downloads(std::make_unique<DownloadFolder>())
    , m_network(std::make_unique<NetworkWatcher>())
{
    StartupTrace::instance().mark("WebRTC runtime and network watcher created");
    if (!m_options.downloadPath.isEmpty())
        m_downloads->setPath(m_options.downloadPath);
    else if (m_storage && !m_storage->value(downloadFolderKey).isEmpty())
        m_downloads->setPath(m_storage->value(downloadFolderKey));
    if (m_storage) {
        connect(m_downloads.get(), &DownloadFolder::pathChanged, this,
                [this] { m_storage->setValue(downloadFolderKey, m_downloads->path()); });
    }
    const auto dataFile = [this](const QString &name) {
        return m_options.dataFolder.isEmpty() ? LocalFileIndex::defaultFilePath(name)
                                              : QDir(m_options.dataFolder).filePath(name);
    };
    m_receivedFiles = std::make_unique<LocalFileIndex>(dataFile(QStringLiteral("received-files.json")));
    m_sentFiles = std::make_unique<LocalFileIndex>(dataFile(QStringLiteral("sent-files.json")));
    m_partials = std::make_unique<PartialFileIndex>(dataFile(QStringLiteral("partial-files.json")), m_downloads.get());
    // Receptions a killed run left half written can still go on; parts older than a week go.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    m_partials->recoverAbandoned(now);
    m_partials->sweep(now);
    // What a crash left half written would otherwise stay hidden in the folder for good.
    DownloadFolder::sweepStalePartialFiles(m_downloads->path(), QDateTime::currentDateTime());
    if (!m_options.colorScheme) {
        m_ownColorScheme = ColorSchemeSource::createForPlatform();
        m_options.colorScheme = m_ownColorScheme.get();
    }
    StartupTrace::instance().mark("host created");
}

Host::~Host()
{
    // Windows first: their pages and stores read the colour scheme and the storage.
    m_quickTransfer.reset();
    m_main.reset();
}

QString Host::start()
{
    QString error;
    m_main = createWindow(mainLabel, QStringLiteral("/"), &error);
    if (!m_main)
        return error;
    StartupTrace::instance().mark("main window loaded");
    StartupTrace::instance().watch(m_main.get());
    m_main->setTitle(BuildInfo::productName());
    m_main->setMinimumSize(kMainMinimumSize);
    m_main->resize(kMainSize);
    m_main->centerOnPrimaryScreen();
    m_main->bringForward();
    if (QQuickWindow::sceneGraphBackend() == QLatin1String("software"))
        paceFramesToTransfers();

    if (!m_options.trayAvailable) {
        // Hiding on close would leave no way back to the window, nor out of the program.
        qCWarning(lcHost,
                  "No notification area is available: %s runs without its tray icon, and closing "
                  "the main window ends it.",
                  qUtf8Printable(BuildInfo::productName()));
        m_main->setCloseRule(HostWindow::CloseRule::Close);
        m_quitOnClose = connect(m_main.get(), &HostWindow::closed, this, &Host::quit);
        if (m_options.trayProbe) {
            connect(&m_trayWatch, &QTimer::timeout, this, [this] {
                if (m_options.trayProbe())
                    onTrayAppeared();
            });
            m_trayWatch.start(m_options.trayProbeIntervalMs);
        }
        return {};
    }
    setUpTray();
    return {};
}

void Host::onTrayAppeared()
{
    m_trayWatch.stop();
    qCInfo(lcHost, "A notification area is available now: closing the main window hides it to the tray.");
    m_options.trayAvailable = true;
    disconnect(m_quitOnClose);
    m_main->setCloseRule(HostWindow::CloseRule::Hide);
    setUpTray();
    for (HostWindow *window : { m_main.get(), m_quickTransfer.get() }) {
        if (window)
            window->context()->setTrayAvailable(true);
    }
}

void Host::setUpTray()
{
    m_tray = std::make_unique<TrayIcon>();
    connect(m_tray.get(), &TrayIcon::openRequested, this, &Host::showMain);
    connect(m_tray.get(), &TrayIcon::quickTransferRequested, this, [this] { openQuickTransfer(); });
    connect(m_tray.get(), &TrayIcon::logoutRequested, this, &Host::logoutFromTray);
    connect(m_tray.get(), &TrayIcon::quitRequested, this, &Host::quit);
    m_tray->show();

    // An offer that arrives while the main window is hidden or minimized would go unseen: the tray
    // announces it, and clicking the notice brings the window back.
    connect(m_tray.get(), &TrayIcon::noticeClicked, this, [this] {
        showMain();
        if (!m_noticeRoute.isEmpty() && m_main)
            m_main->context()->navigation()->push(m_noticeRoute);
    });
    if (TransferStore *store = m_main->context()->transferStore()) {
        connect(store->incomingOffers(), &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex &, int first, int last) { announceOffers(first, last); });
        connect(store, &TransferStore::transferEnded, this, &Host::announceArrival);
    }
}

void Host::paceFramesToTransfers()
{
    // Without a GPU every frame is drawn by the processor, on the same cores as the transfer: while
    // bytes move, the window's motion runs at half the screen's rate so that the transfer keeps its
    // speed while the user moves between pages.
    TransferStore *store = m_main->context()->transferStore();
    if (!store)
        return;
    auto *pacer = new FramePacer(m_main.get(), m_main.get());
    const QScreen *screen = m_main->screen();
    const int transferFrameMs = 2 * RenderBackend::frameIdleMs(screen ? screen->refreshRate() : 0);
    TransferListModel *transfers = store->transfers();
    const auto follow = [pacer, transfers, transferFrameMs] {
        const QList<Transfer> &all = transfers->transfers();
        const bool moving = std::any_of(all.cbegin(), all.cend(),
                                        [](const Transfer &t) { return t.status == Transfer::Status::Transferring; });
        pacer->setMinimumIntervalMs(moving ? transferFrameMs : 0);
    };
    connect(transfers, &QAbstractItemModel::dataChanged, pacer, follow);
    connect(transfers, &QAbstractItemModel::rowsInserted, pacer, follow);
    connect(transfers, &QAbstractItemModel::rowsRemoved, pacer, follow);
    connect(transfers, &QAbstractItemModel::modelReset, pacer, follow);
}

QString Host::offerNoticeText(const IncomingOffer &offer)
{
    return QStringLiteral("%1 wants to send you %2 (%3)")
        .arg(offer.fromUsername, offer.fileName, Format::fileSize(double(offer.fileSize)));
}

QPair<QString, QString> Host::arrivalNotice(const Transfer &transfer)
{
    if (transfer.status == Transfer::Status::Completed)
        return { QStringLiteral("File Received"),
                 QStringLiteral("%1 from %2 has arrived").arg(transfer.fileName, transfer.peerName) };
    return {
        QStringLiteral("Transfer Failed"),
        QStringLiteral("%1 from %2 could not be received: %3").arg(transfer.fileName, transfer.peerName, transfer.error)
    };
}

bool Host::outOfSight(bool visible, Qt::WindowStates states)
{
    return !visible || states.testFlag(Qt::WindowMinimized);
}

bool Host::mainOutOfSight() const
{
    return m_main && outOfSight(m_main->isVisible(), m_main->windowStates());
}

void Host::announceOffers(int first, int last)
{
    if (!m_tray || !mainOutOfSight())
        return;
    const QList<IncomingOffer> &offers = m_main->context()->transferStore()->incomingOffers()->offers();
    // A click on an offer's notice only brings the window back, where the offer card is.
    m_noticeRoute.clear();
    for (int row = first; row <= last && row < offers.size(); ++row)
        m_tray->notify(QStringLiteral("Incoming File"), offerNoticeText(offers.at(row)));
}

void Host::announceArrival(const Transfer &transfer)
{
    if (!m_tray || !mainOutOfSight() || transfer.direction != Transfer::Direction::Receive)
        return;
    const auto [title, text] = arrivalNotice(transfer);
    m_noticeRoute = QStringLiteral("/transfers");
    m_tray->notify(title, text);
}

QString Host::openQuickTransfer()
{
    if (m_quickTransfer) {
        m_quickTransfer->bringForward();
        return {};
    }
    QString error;
    m_quickTransfer = createWindow(quickTransferLabel, QStringLiteral("/quick-transfer"), &error);
    if (!m_quickTransfer)
        return error;
    m_quickTransfer->setTitle(QStringLiteral("Quick Transfer"));
    // Equal minimum and maximum make the window fixed-size, which also rules out maximizing it.
    m_quickTransfer->setMinimumSize(kQuickTransferSize);
    m_quickTransfer->setMaximumSize(kQuickTransferSize);
    m_quickTransfer->resize(kQuickTransferSize);
    m_quickTransfer->centerOnPrimaryScreen();
    connect(m_quickTransfer.get(), &HostWindow::closed, this, &Host::onQuickTransferClosed);
    m_quickTransfer->bringForward();
    return {};
}

void Host::showMain()
{
    if (m_main)
        m_main->bringForward();
}

void Host::logoutFromTray()
{
    if (!m_main)
        return;
    emit trayLogout();
    showMain();
}

void Host::quit()
{
    QCoreApplication::exit(0);
}

std::unique_ptr<HostWindow> Host::createWindow(const QString &label, const QString &startPath, QString *error)
{
    const auto closeRule = label == mainLabel ? HostWindow::CloseRule::Hide : HostWindow::CloseRule::Close;
    auto window = std::make_unique<HostWindow>(label, closeRule);
    if (!m_options.qmlImportPaths.isEmpty())
        window->engine()->setImportPathList(QStringList { QStringLiteral("qrc:/") } + m_options.qmlImportPaths);

    WindowContext::Setup setup;
    setup.windowLabel = label;
    setup.startPath = startPath;
    // The quick-transfer window is fixed at its small size: it stays on its one screen.
    if (label == quickTransferLabel)
        setup.homeRoute = startPath;
    setup.trayAvailable = m_options.trayAvailable;
    setup.serviceUrl = m_options.serviceUrl;
    setup.realtime = m_options.realtime;
    setup.network = m_network.get();
    setup.storage = m_storage;
    setup.colorScheme = m_options.colorScheme;
    setup.webrtc = m_webrtc.get();
    setup.iceServers = m_options.iceServers;
    setup.downloads = m_downloads.get();
    setup.receivedFiles = m_receivedFiles.get();
    setup.sentFiles = m_sentFiles.get();
    // Only one window's engine takes resumes: two would write the same part.
    if (label == mainLabel)
        setup.partials = m_partials.get();
    setup.fileOpener = m_options.fileOpener;
    setup.fileSelector = m_options.fileSelector;
    setup.window = window.get();
    setup.openQuickTransfer = [this] { return openQuickTransfer(); };
    auto context = std::make_unique<WindowContext>(setup);
    if (TransferStore *store = context->transferStore(); store && m_storage) {
        store->setAutoResume(m_storage->value(autoResumeKey) != QLatin1String("false"));
        connect(store, &TransferStore::autoResumeChanged, this, [this, store] {
            m_storage->setValue(autoResumeKey, store->autoResume() ? QStringLiteral("true") : QStringLiteral("false"));
        });
    }
    connect(this, &Host::trayLogout, context.get(), &WindowContext::trayLogout);

    const QString loadError = window->load(std::move(context), m_options.rootQml);
    if (!loadError.isEmpty()) {
        *error = QStringLiteral("The %1 window could not be built: %2").arg(label, loadError);
        return nullptr;
    }
    return window;
}

void Host::onQuickTransferClosed()
{
    // Deleting the window inside its own close handling would pull it from under Qt.
    m_quickTransfer.release()->deleteLater();
}

#include "LatencyRun.h"

#include "ProcessMemory.h"

#include "common/QuickItemSearch.h"
#include "host/HostWindow.h"
#include "host/WindowContext.h"
#include "service/MemoryKeyringBackend.h"
#include "service/SessionStore.h"
#include "shell/Navigation.h"
#include "transfer/IncomingOfferListModel.h"
#include "transfer/RealtimeConnection.h"
#include "transfer/Transfer.h"
#include "transfer/TransferStore.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QUuid>

#include <algorithm>
#include <cstdio>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {
// The pages a user moves between while a transfer runs; the progress card stays over all of them.
// The last one is Send Files, where a tour and a transfer end.
const QList<LatencyRun::Page> kPages { { QStringLiteral("/transfers"), QStringLiteral("linkTransfers") },
                                       { QStringLiteral("/chat"), QStringLiteral("linkChat") },
                                       { QStringLiteral("/friends"), QStringLiteral("linkFriends") },
                                       { QStringLiteral("/profile"), QStringLiteral("linkProfile") },
                                       { QStringLiteral("/settings"), QStringLiteral("linkSettings") },
                                       { QStringLiteral("/dashboard"), QStringLiteral("linkSend Files") } };

QJsonObject summary(const QList<double> &values)
{
    return { { QStringLiteral("count"), values.size() },
             { QStringLiteral("p50"), MainThreadProbe::percentile(values, 50) },
             { QStringLiteral("p99"), MainThreadProbe::percentile(values, 99) },
             { QStringLiteral("max"), MainThreadProbe::percentile(values, 100) } };
}

// Every heartbeat later than the stall limit, with when it ran, so that a stall can be matched to
// what the window was doing then (connecting, a page switch, the end of the transfer).
QJsonArray stalls(const QList<double> &lateness, const QList<double> &tickTimes)
{
    constexpr double StallMs = 50;
    QJsonArray found;
    for (qsizetype i = 0; i < lateness.size() && i < tickTimes.size(); ++i) {
        if (lateness.at(i) > StallMs)
            found.append(QJsonObject { { QStringLiteral("atMs"), tickTimes.at(i) },
                                       { QStringLiteral("lateMs"), lateness.at(i) } });
    }
    return found;
}

QJsonObject memoryFields(const QString &event)
{
    const ProcessMemory memory = ProcessMemory::now();
    return { { QStringLiteral("event"), event },
             { QStringLiteral("rssKb"), memory.rssKb },
             { QStringLiteral("pssKb"), memory.pssKb },
             { QStringLiteral("heapInUseKb"), memory.heapInUseKb },
             { QStringLiteral("heapFreeKb"), memory.heapFreeKb } };
}
} // namespace

LatencyRun::LatencyRun(Options options, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
{
}

LatencyRun::~LatencyRun()
{
    m_probe.reset();
    // The windows' transfers end before the storage they read.
    m_host.reset();
}

QString LatencyRun::start()
{
    if (!m_dir.isValid())
        return QStringLiteral("no temporary folder");
    m_storage = std::make_unique<PersistedStorage>(std::make_unique<MemoryKeyringBackend>(),
                                                   m_dir.filePath(QStringLiteral("brisko.ini")));
    m_storage->loadSecrets();
    // The sign-in a returning user has saved: the window restores it as the app does at start.
    m_storage->setValue(QStringLiteral("brisko_token"), m_options.session.value(QStringLiteral("token")).toString());
    m_storage->setValue(QStringLiteral("brisko_user"),
                        QString::fromUtf8(QJsonDocument(m_options.session.value(QStringLiteral("user")).toObject())
                                              .toJson(QJsonDocument::Compact)));

    Host::Options options;
    options.serviceUrl = m_options.serviceUrl;
    options.trayAvailable = false;
    options.colorScheme = &m_colorScheme;
    options.downloadPath = m_options.downloadPath;
    options.dataFolder = m_dir.path();
    // Loopback only, and no STUN server: nothing leaves this machine.
    options.iceServers = {};
    options.networkScope = WebRtcRuntime::NetworkScope::LoopbackOnly;
    options.fileOpener = [](const QUrl &) { return true; };
    options.fileSelector = [](const QString &, std::function<void(bool)> done) { done(true); };
    m_host = std::make_unique<Host>(m_storage.get(), std::move(options));
    if (const QString error = m_host->start(); !error.isEmpty())
        return error;

    m_probe = std::make_unique<MainThreadProbe>(m_host->mainWindow());
    m_waitForSignIn.setInterval(50);
    connect(&m_waitForSignIn, &QTimer::timeout, this, [this] {
        WindowContext *context = m_host->mainWindow()->context();
        if (context->session()->loading() || !context->realtime()->connected()
            || context->navigation()->path() != QLatin1String("/dashboard"))
            return;
        m_waitForSignIn.stop();
        onSignedIn();
    });
    m_waitForSignIn.start();
    m_pageSwitcher.setInterval(std::max(m_options.switchMs, 1));
    connect(&m_pageSwitcher, &QTimer::timeout, this, &LatencyRun::switchPage);
    return {};
}

void LatencyRun::onSignedIn()
{
    TransferStore *store = m_host->mainWindow()->context()->transferStore();
    connect(store, &TransferStore::transferEnded, this, &LatencyRun::onTransferEnded);
    connect(store, &TransferStore::operationFailed, this,
            [this](const QString &, const QString &error) { finish(false, error); });
    if (m_options.mode == QLatin1String("receive")) {
        connect(store->incomingOffers(), &QAbstractItemModel::rowsInserted, this, [this, store] {
            if (m_transferring)
                return;
            m_transferring = true;
            beginTransfer();
            store->acceptOffer(store->incomingOffers()->offers().last(), {});
        });
    }
    // Idle and signed in, the figures the footprint benchmark reads.
    QTimer::singleShot(m_options.settleMs, this, [this] {
        print(memoryFields(QStringLiteral("ready")));
        if (m_options.tour)
            tour(0);
        else
            startWork();
    });
}

void LatencyRun::tour(int page)
{
    // Every page once and back to Send Files, then at rest: what the first visits cost.
    if (page < kPages.size()) {
        goTo(kPages.at(page));
        QTimer::singleShot(TourStepMs, this, [this, page] {
            // What each page costs while it shows.
            QJsonObject visited = memoryFields(QStringLiteral("visited"));
            visited.insert(QStringLiteral("route"), kPages.at(page).route);
            print(visited);
            tour(page + 1);
        });
        return;
    }
    QTimer::singleShot(m_options.settleMs, this, [this] {
        print(memoryFields(QStringLiteral("toured")));
        startWork();
    });
}

void LatencyRun::startWork()
{
    if (m_options.mode == QLatin1String("switch")) {
        // Page switches alone, for what they cost the main thread without a transfer beside them.
        m_transferring = true;
        beginTransfer();
        QTimer::singleShot(m_options.durationMs, this, [this] { finish(true, {}); });
        return;
    }
    if (m_options.mode != QLatin1String("send"))
        return;
    m_transferring = true;
    beginTransfer();
    m_host->mainWindow()->context()->transferStore()->sendFile(QUuid::createUuid().toString(QUuid::WithoutBraces),
                                                               m_options.peerId, m_options.peerName, m_options.file);
}

void LatencyRun::beginTransfer()
{
    m_transferClock.start();
    m_cpuAtStart = ProcessMemory::cpuSeconds();
    m_mainCpuAtStart = ProcessMemory::threadCpuSeconds();
    m_probe->start();
    if (m_options.switchMs > 0)
        m_pageSwitcher.start();
}

void LatencyRun::switchPage()
{
    noteSwitchStall();
    const Page &page = kPages.at(m_nextPage);
    goTo(page);
    m_switchedTo = page.route;
    m_ticksAtSwitch = m_probe->lateness().size();
    m_nextPage = (m_nextPage + 1) % kPages.size();
}

void LatencyRun::goTo(const Page &page)
{
    // A click on the sidebar, as a user moves: the press, the release and the pointer resting over
    // the link go through the window's input delivery as theirs do, and hover and grabs with them.
    HostWindow *window = m_host->mainWindow();
    const int move = ++m_moves;
    QQuickItem *item = findVisibleItem(window->contentItem(), page.link);
    if (item) {
        const QPoint at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at);
    }
    // The click is delivered before mouseClick returns, so a miss shows at once. Events handled
    // meanwhile can end the transfer, whose own move to Send Files then comes after this one.
    if (window->context()->navigation()->path() == page.route || m_moves != move)
        return;
    print(
        { { QStringLiteral("event"), QStringLiteral("failed") },
          { QStringLiteral("error"), QStringLiteral("a click on %1 did not lead to %2").arg(page.link, page.route) } });
    QCoreApplication::exit(1);
}

void LatencyRun::noteSwitchStall()
{
    // The previous page left and this one was built and drawn since the last switch: the worst
    // heartbeat of that stretch is what moving to the page cost the main thread.
    if (m_switchedTo.isEmpty())
        return;
    const QList<double> lateness = m_probe->lateness();
    double worst = 0;
    for (qsizetype i = m_ticksAtSwitch; i < lateness.size(); ++i)
        worst = std::max(worst, lateness.at(i));
    m_switchMs[m_switchedTo].append(worst);
    m_switchedTo.clear();
}

void LatencyRun::onTransferEnded(const Transfer &transfer)
{
    m_savedPath = transfer.savedPath;
    m_finishedId = transfer.id;
    finish(transfer.status == Transfer::Status::Completed, transfer.error);
}

void LatencyRun::finish(bool completed, const QString &error)
{
    if (!m_transferring)
        return;
    m_transferring = false;
    const double seconds = double(m_transferClock.nsecsElapsed()) / 1e9;
    noteSwitchStall();
    m_probe->stop();
    m_pageSwitcher.stop();
    goTo(kPages.last());

    QJsonObject line {
        { QStringLiteral("event"), completed ? QStringLiteral("completed") : QStringLiteral("failed") },
        { QStringLiteral("error"), error },
        { QStringLiteral("seconds"), seconds },
        { QStringLiteral("cpuSeconds"), ProcessMemory::cpuSeconds() - m_cpuAtStart },
        { QStringLiteral("mainCpuSeconds"), ProcessMemory::threadCpuSeconds() - m_mainCpuAtStart },
        { QStringLiteral("path"), m_savedPath },
        { QStringLiteral("heartbeatPeriodMs"), MainThreadProbe::PeriodMs },
        { QStringLiteral("lateMs"), summary(m_probe->lateness()) },
        { QStringLiteral("stalls"), stalls(m_probe->lateness(), m_probe->tickTimes()) },
        { QStringLiteral("frameMs"), summary(m_probe->frameTimes()) },
        { QStringLiteral("frameIntervalMs"), summary(m_probe->frameIntervals()) },
    };
    QJsonObject switches;
    for (auto it = m_switchMs.cbegin(); it != m_switchMs.cend(); ++it)
        switches.insert(it.key(), summary(it.value()));
    line.insert(QStringLiteral("switchMs"), switches);
    print(line);
    // At rest again after the transfer, with its card still on screen.
    const int index = m_received++;
    QTimer::singleShot(m_options.settleMs, this, [this, completed, index] { closeCard(completed, index); });
}

void LatencyRun::closeCard(bool completed, int index)
{
    QJsonObject shown = memoryFields(QStringLiteral("cardShown"));
    shown.insert(QStringLiteral("index"), index);
    print(shown);
    // Closed, as a user does with a finished card: what stays then is what the transfer left behind.
    if (!m_finishedId.isEmpty())
        m_host->mainWindow()->context()->transferStore()->dismissTransfer(std::exchange(m_finishedId, {}));
    QTimer::singleShot(CardGoneMs, this, [this, completed, index] { settled(completed, index); });
}

void LatencyRun::settled(bool completed, int index)
{
    QJsonObject settled = memoryFields(QStringLiteral("settled"));
    settled.insert(QStringLiteral("index"), index);
    print(settled);
    if (completed && m_received < m_options.count) {
        // Ready for the next offer, which is accepted as the first one was; page switches alone
        // start their next stretch at once.
        m_switchMs.clear();
        m_probe = std::make_unique<MainThreadProbe>(m_host->mainWindow());
        if (m_options.mode == QLatin1String("switch"))
            startWork();
        return;
    }
#ifdef __GLIBC__
    // How much of what stayed is free memory the allocator keeps, rather than live objects.
    malloc_trim(0);
    print(memoryFields(QStringLiteral("trimmed")));
#endif
    QCoreApplication::exit(completed ? 0 : 1);
}

void LatencyRun::print(const QJsonObject &line)
{
    std::printf("%s\n", QJsonDocument(line).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
}

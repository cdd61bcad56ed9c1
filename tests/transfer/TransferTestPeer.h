#pragma once

#include "TestService.h"

#include "transfer/DownloadFolder.h"
#include "transfer/TransferEngine.h"
#include "transfer/webrtc/PeerConnection.h"
#include "transfer/webrtc/WebRtcRuntime.h"
#include "transfer/socketio/SocketIoClient.h"

#include <QJsonObject>
#include <QList>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

/// One signed-in user of a transfer test: a realtime connection to the local service, a
/// temporary download folder and an engine, recording every event and offer the engine reports.
struct TransferTestPeer {
    TransferTestPeer(const TestService &service, const TestService::Account &account, WebRtcRuntime *runtime)
        : account(account)
    {
        socket = std::make_unique<SocketIoClient>(QUrl(service.baseUrl()), account.token);
        downloads.setPath(downloadDir.path());
        engine = std::make_unique<TransferEngine>(runtime, &downloads, QList<IceServer> {});
        QObject::connect(engine.get(), &TransferEngine::transferEvent,
                         [this](const TransferEvent &event) { events.append(event); });
        QObject::connect(engine.get(), &TransferEngine::offerReceived,
                         [this](const IncomingOffer &offer) { offers.append(offer); });
    }

    /// Opens the connection and waits for it; false on time-out.
    bool connect()
    {
        QSignalSpy spy(socket.get(), &SocketIoClient::connected);
        socket->open();
        return socket->isConnected() || spy.wait(10000);
    }

    /// The status of the engine's record, if it has one.
    std::optional<Transfer::Status> lastStatus(const QString &transferId) const
    {
        const auto transfer = engine->transfer(transferId);
        return transfer ? std::optional(transfer->status) : std::nullopt;
    }

    int count(TransferEvent::Type type, const QString &transferId) const
    {
        int n = 0;
        for (const TransferEvent &event : events)
            n += event.type == type && event.transfer.id == transferId;
        return n;
    }

    int offerCount(const QString &transferId) const
    {
        int n = 0;
        for (const IncomingOffer &offer : offers)
            n += offer.transferId == transferId;
        return n;
    }

    /// A session description as a real sender makes it ({"type":"offer","sdp"}); empty when the
    /// stack did not make one in time.
    static QJsonObject realOffer(WebRtcRuntime *runtime)
    {
        std::unique_ptr<PeerConnection> peer(runtime->createPeerConnection({}, nullptr));
        if (!peer || !peer->createDataChannel(QStringLiteral("file")))
            return {};
        QJsonObject offer;
        bool done = false;
        peer->createOffer([&](const QJsonObject &description, const QString &) {
            offer = description;
            done = true;
        });
        if (!QTest::qWaitFor([&] { return done; }, 10000))
            return {};
        return offer;
    }

    /// Every entry of the download folder, hidden ones included.
    QStringList downloadedNames() const
    {
        return QDir(downloadDir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }

    TestService::Account account;
    std::unique_ptr<SocketIoClient> socket;
    /// A private parent for the download folder, so a test can tell that nothing landed beside it.
    QTemporaryDir home;
    QTemporaryDir downloadDir { home.filePath(QStringLiteral("downloads-XXXXXX")) };
    DownloadFolder downloads;
    std::unique_ptr<TransferEngine> engine;
    QList<TransferEvent> events;
    QList<IncomingOffer> offers;
};

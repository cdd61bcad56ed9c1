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

/// One signed-in user of a transfer test: a realtime connection to the local service, a
/// temporary download folder and an engine, recording every event the engine raises.
struct TransferTestPeer
{
    TransferTestPeer(const TestService &service, const TestService::Account &account,
                     WebRtcRuntime *runtime)
        : account(account)
    {
        socket = std::make_unique<SocketIoClient>(QUrl(service.baseUrl()), account.token);
        downloads.setPath(downloadDir.path());
        engine = std::make_unique<TransferEngine>(runtime, &downloads, QStringList {});
        engine->on([this](const TransferEvent &event) { events.append(event); });
    }

    /// Opens the connection and waits for it; false on time-out.
    bool connect()
    {
        QSignalSpy spy(socket.get(), &SocketIoClient::connected);
        socket->open();
        return socket->isConnected() || spy.wait(10000);
    }

    QString lastStatus(const QString &transferId) const
    {
        const auto transfer = engine->transfer(transferId);
        return transfer ? transfer->status : QString();
    }

    int count(const QString &type, const QString &transferId) const
    {
        int n = 0;
        for (const TransferEvent &event : events)
            n += event.type == type && event.transfer.id == transferId;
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
    QTemporaryDir downloadDir;
    DownloadFolder downloads;
    std::unique_ptr<TransferEngine> engine;
    QList<TransferEvent> events;
};

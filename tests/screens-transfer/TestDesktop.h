#pragma once

// A whole desktop of one user for tests that drive the real windows: a Host with the real pages,
// storage of its own, a download folder, and the steps a user takes (type, click, wait for an item).

#include "common/QuickItemSearch.h"
#include "TestService.h"

#include "host/Host.h"
#include "host/HostWindow.h"
#include "host/WindowContext.h"
#include "service/ColorSchemeSource.h"
#include "service/MemoryKeyringBackend.h"
#include "service/PersistedStorage.h"
#include "shell/Navigation.h"
#include "transfer/RealtimeConnection.h"

#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace DesktopTimeouts {
constexpr int UiMs = 20000;
// Cards and pages move in; a click during the motion may land beside its target.
constexpr int SettleMs = 700;
} // namespace DesktopTimeouts

/// One user's desktop: storage of its own, a host with the real pages, and a download folder.
struct Desktop {
    /// \a qmlImportPaths replaces Qt's module paths when not empty; \a realtime sets the windows'
    /// reconnection schedule.
    explicit Desktop(const QString &serviceUrl, const QStringList &qmlImportPaths = {},
                     const SocketIoClient::Options &realtime = {})
    {
        storage.loadSecrets();
        Host::Options options;
        options.qmlImportPaths = qmlImportPaths;
        options.realtime = realtime;
        options.serviceUrl = serviceUrl;
        options.trayAvailable = true;
        options.colorScheme = &colorScheme;
        options.downloadPath = downloadPath();
        options.iceServers = {};
        options.networkScope = WebRtcRuntime::NetworkScope::LoopbackOnly;
        options.dataFolder = dir.path();
        // What the desktop would open or show is only recorded.
        options.fileOpener = [this](const QUrl &url) {
            opened.append(url);
            return true;
        };
        options.fileSelector = [this](const QString &path, std::function<void(bool)> done) {
            selected.append(path);
            done(true);
        };
        host = std::make_unique<Host>(&storage, std::move(options));
    }

    ~Desktop()
    {
        // The windows' transfers must end before the stores they report to.
        host.reset();
    }

    QString downloadPath() const { return dir.filePath(QStringLiteral("Downloads")); }
    HostWindow *window() const { return host->mainWindow(); }
    WindowContext *context() const { return window()->context(); }
    QQuickItem *visible(const QString &objectName) const
    {
        return findVisibleItem(window()->contentItem(), objectName);
    }

    /// Waits for \a objectName to be on screen and its motion to end; nullptr after the timeout.
    QQuickItem *await(const QString &objectName) const
    {
        if (!QTest::qWaitFor([&] { return visible(objectName) != nullptr; }, DesktopTimeouts::UiMs))
            return nullptr;
        QTest::qWait(DesktopTimeouts::SettleMs);
        return visible(objectName);
    }

    void click(QQuickItem *item) const
    {
        const QPoint at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
        QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, at);
    }

    /// Gives the window the keyboard and types \a text into the field \a objectName.
    bool type(const QString &objectName, const QString &text) const
    {
        window()->requestActivate();
        if (!QTest::qWaitForWindowActive(window()))
            return false;
        QQuickItem *field = await(objectName);
        if (!field)
            return false;
        field->forceActiveFocus();
        for (const QChar character : text)
            QTest::keyClick(window(), character.toLatin1());
        return field->property("text").toString() == text;
    }

    /// The status lines of the progress cards on screen.
    QStringList progressLines() const
    {
        QStringList lines;
        for (QQuickItem *line : findItems(window()->contentItem(), QStringLiteral("statusLine")))
            lines << line->property("text").toString();
        return lines;
    }

    QTemporaryDir dir;
    PersistedStorage storage { std::make_unique<MemoryKeyringBackend>(), dir.filePath(QStringLiteral("brisko.ini")) };
    FixedColorSchemeSource colorScheme { QStringLiteral("dark") };
    std::unique_ptr<Host> host;
    /// What the windows handed to the desktop to open, and asked the file manager to select.
    QList<QUrl> opened;
    QStringList selected;

    /// Signs \a account in through the sign-in screen; true once Send Files shows and the realtime
    /// connection is up.
    bool signIn(const TestService::Account &account)
    {
        if (!type(QStringLiteral("emailField"), account.email)
            || !type(QStringLiteral("passwordField"), account.password))
            return false;
        QQuickItem *submit = await(QStringLiteral("submitButton"));
        if (!submit)
            return false;
        click(submit);
        return QTest::qWaitFor([&] { return context()->navigation()->path() == QLatin1String("/dashboard"); },
                               DesktopTimeouts::UiMs)
               && QTest::qWaitFor([&] { return context()->realtime()->connected(); }, DesktopTimeouts::UiMs);
    }
};

#pragma once

#include "MainThreadProbe.h"

#include "host/Host.h"
#include "service/ColorSchemeSource.h"
#include "service/PersistedStorage.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

struct Transfer;

/// One signed-in desktop that sends or receives files while its main thread and frames are measured.
class LatencyRun : public QObject
{
    Q_OBJECT

public:
    struct Options {
        QString serviceUrl;
        /// The service's answer to a sign-in: {"token": ..., "user": {...}}.
        QJsonObject session;
        /// "receive": accept the first offer; "send": send file to the friend peerId/peerName.
        QString mode;
        QString file;
        QString peerId;
        QString peerName;
        QString downloadPath;
        /// How often the window moves to the next page during the transfer; 0 keeps it on Send Files.
        int switchMs = 700;
        /// How long the window stays idle before the figures taken at rest.
        int settleMs = 3000;
        /// "receive": how many files to take one after another, with the figures at rest after each.
        int count = 1;
        /// Switch mode: how long the pages are switched, in milliseconds.
        int durationMs = 20000;
        /// Visits every page once before the transfer, so that their first building is not counted
        /// with it; "visited" is printed on each page and "toured" at rest after.
        bool tour = false;
    };

    /// A page and the sidebar link that leads there.
    struct Page {
        QString route;
        QString link;
    };

    explicit LatencyRun(Options options, QObject *parent = nullptr);
    ~LatencyRun() override;

    /// Builds the window; the run prints JSON lines on standard output and quits the application
    /// with 0 when the transfer completed, 1 otherwise.
    QString start();

private:
    // Long enough for a dismissed card's exit motion.
    static constexpr int CardGoneMs = 1000;
    // Time on each page of the tour: long enough to build and show it.
    static constexpr int TourStepMs = 700;

    void onSignedIn();
    void tour(int page);
    void startWork();
    void beginTransfer();
    void onTransferEnded(const Transfer &transfer);
    void finish(bool completed, const QString &error);
    void closeCard(bool completed, int index);
    void settled(bool completed, int index);
    void switchPage();
    void goTo(const Page &page);
    void noteSwitchStall();
    static void print(const QJsonObject &line);

    Options m_options;
    QTemporaryDir m_dir;
    std::unique_ptr<PersistedStorage> m_storage;
    FixedColorSchemeSource m_colorScheme { QStringLiteral("dark") };
    std::unique_ptr<Host> m_host;
    std::unique_ptr<MainThreadProbe> m_probe;
    QTimer m_waitForSignIn;
    QTimer m_pageSwitcher;
    QElapsedTimer m_transferClock;
    double m_cpuAtStart = 0;
    double m_mainCpuAtStart = 0;
    QString m_savedPath;
    QString m_finishedId;
    // Per page, the worst heartbeat lateness from moving to it until the next move.
    QMap<QString, QList<double>> m_switchMs;
    QString m_switchedTo;
    qsizetype m_ticksAtSwitch = 0;
    int m_nextPage = 0;
    /// Counts the moves begun, so that a move overtaken during its own click can tell.
    int m_moves = 0;
    bool m_transferring = false;
    int m_received = 0;
};

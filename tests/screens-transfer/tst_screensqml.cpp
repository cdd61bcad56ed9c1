// The transfer-path screens as QML: each loads without a warning, the register button follows
// the rules, the user name stops at 20 characters, drags and drops reach the models through the
// drop targets, and the overlays draw the store's rows and call its operations.

#include "common/QuickItemSearch.h"
#include "TestService.h"
#include "TestContext.h"

#include "host/Host.h"
#include "shell/Navigation.h"
#include "theme/Typography.h"
#include "transfer/DownloadFolder.h"
#include "transfer/IncomingOfferListModel.h"
#include "transfer/RealtimeConnection.h"
#include "transfer/TransferEngine.h"
#include "transfer/TransferListModel.h"
#include "transfer/TransferStore.h"

#include <QFile>
#include <QMimeData>
#include <QScopeGuard>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>

Q_IMPORT_QML_PLUGIN(BriskoPlugin)
Q_IMPORT_QML_PLUGIN(BriskoHostPlugin)

class ScreensQmlTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void screensLoad_data();
    void screensLoad();
    void registerButtonFollowsTheRules();
    void usernameStopsAt20();
    void sendCardTakesFileDrags();
    void recentTransfersDoNotWaitForLoading();
    void quickZoneRefusesWithoutFriend();
    void progressCards();
    void offerCards();
    void trayNoticeText();

private:
    /// Shows qrc:/Brisko/\a name.qml in a window of its own and returns its root item: a screen
    /// with the test window as its `app`, an overlay with the window's transfer store.
    QQuickItem *show(const QString &name);
    QQuickItem *find(const QString &objectName) const;
    QObject *screenModel() const;
    /// Sends a drag of \a mime entering, moving over and, when \a drop, dropped at \a item's centre.
    bool drag(QQuickItem *item, QMimeData *mime, bool drop);

    TestService m_service;
    TestService::Account m_ann;
    TestService::Account m_ben;
    QTemporaryDir m_files;
    std::unique_ptr<TestContext> m_window;
    std::unique_ptr<QQmlEngine> m_engineQml;
    std::unique_ptr<QQuickWindow> m_view;
    std::unique_ptr<QObject> m_root;
};

void ScreensQmlTest::initTestCase()
{
    Typography::installApplicationFonts();
    QVERIFY2(m_service.start(), qPrintable(m_service.errorText()));
    m_ann = m_service.registerUser(QStringLiteral("ann"));
    m_ben = m_service.registerUser(QStringLiteral("ben"));
    m_service.befriend(m_ann, m_ben);
}

void ScreensQmlTest::init()
{
    m_window = std::make_unique<TestContext>(m_service.baseUrl());
    QVERIFY(m_window->signIn(m_ann));
    // No realtime connection: every hand-over is refused at once, which these tests do not look at.
    m_engineQml = std::make_unique<QQmlEngine>();
    m_engineQml->addImportPath(QStringLiteral("qrc:/"));
    // Any warning of the screens is a fault.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void ScreensQmlTest::cleanup()
{
    m_root.reset();
    m_view.reset();
    m_engineQml.reset();
    m_window.reset();
}

QQuickItem *ScreensQmlTest::show(const QString &name)
{
    QQmlComponent component(m_engineQml.get(), QUrl(QStringLiteral("qrc:/Brisko/%1.qml").arg(name)));
    const QVariantMap properties =
        name.endsWith(QLatin1String("Screen"))
            ? QVariantMap { { QStringLiteral("app"), QVariant::fromValue<AppContext *>(m_window.get()) } }
            : QVariantMap { { QStringLiteral("store"), QVariant::fromValue(m_window->transferStore()) } };
    m_root.reset(component.createWithInitialProperties(properties));
    if (!m_root) {
        qCritical().noquote() << component.errorString();
        return nullptr;
    }
    auto *item = qobject_cast<QQuickItem *>(m_root.get());
    m_view = std::make_unique<QQuickWindow>();
    m_view->resize(900, 700);
    item->setParentItem(m_view->contentItem());
    item->setSize(m_view->size());
    m_view->show();
    if (!QTest::qWaitForWindowExposed(m_view.get()))
        return nullptr;
    return item;
}

QQuickItem *ScreensQmlTest::find(const QString &objectName) const
{
    return m_view ? findItem(m_view->contentItem(), objectName) : nullptr;
}

QObject *ScreensQmlTest::screenModel() const
{
    for (QObject *child : m_root->findChildren<QObject *>()) {
        if (child->metaObject()->indexOfProperty("files") >= 0
            || child->metaObject()->indexOfProperty("hintField") >= 0)
            return child;
    }
    return nullptr;
}

bool ScreensQmlTest::drag(QQuickItem *item, QMimeData *mime, bool drop)
{
    const QPoint at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    QDragEnterEvent enter(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_view.get(), &enter);
    const bool accepted = enter.isAccepted();
    QDragMoveEvent move(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_view.get(), &move);
    if (drop) {
        QDropEvent dropEvent(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_view.get(), &dropEvent);
    }
    return accepted;
}

void ScreensQmlTest::screensLoad_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("sign-in") << "SignInScreen";
    QTest::newRow("registration") << "RegisterScreen";
    QTest::newRow("send files") << "SendFilesScreen";
    QTest::newRow("quick transfer") << "QuickTransferScreen";
    QTest::newRow("incoming offers") << "IncomingOfferStack";
    QTest::newRow("transfer progress") << "TransferProgressStack";
}

void ScreensQmlTest::screensLoad()
{
    QFETCH(QString, name);
    QQuickItem *root = show(name);
    QVERIFY(root);
    // Let the loads and the entry motion run.
    QTest::qWait(500);
}

void ScreensQmlTest::registerButtonFollowsTheRules()
{
    QVERIFY(show(QStringLiteral("RegisterScreen")));
    QObject *model = screenModel();
    QVERIFY(model);
    QQuickItem *button = find(QStringLiteral("submitButton"));
    QVERIFY(button);
    QVERIFY(!button->isEnabled());

    model->setProperty("username", QStringLiteral("ab"));
    model->setProperty("password", QStringLiteral("password1"));
    model->setProperty("confirmation", QStringLiteral("password1"));
    QVERIFY(!button->isEnabled());
    model->setProperty("username", QStringLiteral("abc"));
    QVERIFY(button->isEnabled());
    model->setProperty("confirmation", QStringLiteral("password2"));
    QVERIFY(!button->isEnabled());
}

void ScreensQmlTest::usernameStopsAt20()
{
    QVERIFY(show(QStringLiteral("RegisterScreen")));
    QQuickItem *field = find(QStringLiteral("usernameField"));
    QVERIFY(field);
    field->forceActiveFocus();
    for (int i = 0; i < 21; ++i)
        QTest::keyClick(m_view.get(), 'u');
    QCOMPARE(field->property("text").toString(), QString(20, 'u'));
    QCOMPARE(screenModel()->property("username").toString(), QString(20, 'u'));
}

// The recent transfers card says it holds none until records come, while they load as well.
void ScreensQmlTest::recentTransfersDoNotWaitForLoading()
{
    m_service.freeze();
    const auto thaw = qScopeGuard([this] { m_service.thaw(); });
    QVERIFY(show(QStringLiteral("SendFilesScreen")));
    QObject *model = screenModel();
    QVERIFY(model && model->property("loading").toBool());
    QQuickItem *empty = find(QStringLiteral("recentEmpty"));
    QVERIFY(empty);
    QVERIFY(empty->isVisible());
}

void ScreensQmlTest::sendCardTakesFileDrags()
{
    QFile file(m_files.filePath(QStringLiteral("dragged.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("dragged");
    file.close();

    QVERIFY(show(QStringLiteral("SendFilesScreen")));
    QObject *model = screenModel();
    QVERIFY(model);
    QTRY_VERIFY(!model->property("loading").toBool());
    QVERIFY(QMetaObject::invokeMethod(model, "selectFriend", Q_ARG(int, 0)));
    QQuickItem *card = nullptr;
    QTRY_VERIFY((card = find(QStringLiteral("sendCard"))));
    auto *tracker = model->property("drag").value<QObject *>();
    QQuickItem *figure = find(QStringLiteral("dropFigure"));
    QVERIFY(figure);

    // Text and links do not turn the card; files do, and the drop lands in the list.
    QMimeData text;
    text.setText(QStringLiteral("just words"));
    QMimeData link;
    link.setUrls({ QUrl(QStringLiteral("https://example.com/photo.jpg")) });
    for (QMimeData *notFiles : { &text, &link }) {
        drag(card, notFiles, false);
        QVERIFY(!tracker->property("dragActive").toBool());
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(m_view.get(), &leave);
        QCOMPARE(tracker->property("dragDepth").toInt(), 0);
    }

    QMimeData files;
    files.setUrls({ QUrl::fromLocalFile(file.fileName()) });
    QVERIFY(drag(card, &files, false));
    QVERIFY(tracker->property("dragActive").toBool());
    QTRY_VERIFY(figure->opacity() > 0);
    QDropEvent drop(card->mapToScene(QPointF(card->width() / 2, card->height() / 2)), Qt::CopyAction, &files,
                    Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_view.get(), &drop);
    QVERIFY(!tracker->property("dragActive").toBool());
    auto *list = model->property("files").value<QObject *>();
    QCOMPARE(list->property("count").toInt(), 1);
    QTRY_VERIFY(find(QStringLiteral("sendButton")) && find(QStringLiteral("sendButton"))->isEnabled());
}

void ScreensQmlTest::quickZoneRefusesWithoutFriend()
{
    QFile file(m_files.filePath(QStringLiteral("quick.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    QVERIFY(show(QStringLiteral("QuickTransferScreen")));
    QObject *model = screenModel();
    QVERIFY(model);
    QTRY_COMPARE(model->property("friends").toList().size(), 1);
    QQuickItem *zone = find(QStringLiteral("quickDropZone"));
    QQuickItem *button = find(QStringLiteral("quickSendButton"));
    QVERIFY(zone && button);
    auto *list = model->property("files").value<QObject *>();

    QMimeData files;
    files.setUrls({ QUrl::fromLocalFile(file.fileName()) });
    QVERIFY(!drag(zone, &files, true));
    QCOMPARE(list->property("count").toInt(), 0);
    QVERIFY(!button->isEnabled());

    QVERIFY(QMetaObject::invokeMethod(model, "selectFriend", Q_ARG(int, 0)));
    QVERIFY(drag(zone, &files, true));
    QCOMPARE(list->property("count").toInt(), 1);
    QVERIFY(button->isEnabled());

    // The remove button takes the row away without the picker opening.
    QQuickItem *remove = nullptr;
    QTRY_VERIFY((remove = find(QStringLiteral("removeFileButton"))));
    QVERIFY(QMetaObject::invokeMethod(remove, "clicked"));
    QCOMPARE(list->property("count").toInt(), 0);
}

void ScreensQmlTest::progressCards()
{
    QVERIFY(show(QStringLiteral("TransferProgressStack")));
    QQuickItem *list = find(QStringLiteral("progressList"));
    QVERIFY(list);
    QVERIFY(!list->isVisible());

    const auto transfer = [](const QString &id, const QString &name, qint64 size, Transfer::Direction direction,
                             double progress, qint64 bytes, Transfer::Status status) {
        Transfer record;
        record.id = id;
        record.fileName = name;
        record.fileSize = size;
        record.direction = direction;
        record.progress = progress;
        record.bytesTransferred = bytes;
        record.status = status;
        return record;
    };
    Transfer running = transfer("t1", "movie.mkv", 26214400, Transfer::Direction::Receive, 0.42, 11010048,
                                Transfer::Status::Transferring);
    Transfer other = transfer("t2", "notes.txt", 8, Transfer::Direction::Send, 0, 0, Transfer::Status::Connecting);
    m_window->transferStore()->transfers()->upsert(running);
    m_window->transferStore()->transfers()->upsert(other);
    QTRY_VERIFY(list->isVisible());
    QTRY_COMPARE(findItems(list, QStringLiteral("statusLine")).size(), 2);

    const auto texts = [&](const QString &objectName) {
        QStringList out;
        for (QQuickItem *item : findItems(list, objectName))
            out.append(item->property("text").toString());
        out.sort();
        return out;
    };
    QCOMPARE(texts("statusLine"), (QStringList { "0% · 0 B / 8 B", "42% · 10.5 MB / 25 MB" }));
    QCOMPARE(texts("sideText"), (QStringList { "", "" }));

    running.speed = 1572864;
    m_window->transferStore()->transfers()->upsert(running);
    QTRY_COMPARE(texts("sideText"), (QStringList { "", "1.5 MB/s" }));

    // Cancel shows on running cards only; dismiss appears once finished and removes only that card.
    const auto visibleCount = [&](const QString &objectName) {
        const QList<QQuickItem *> items = findItems(list, objectName);
        return std::count_if(items.cbegin(), items.cend(), [](QQuickItem *item) { return item->isVisible(); });
    };
    QCOMPARE(visibleCount(QStringLiteral("cancelButton")), 2);
    QCOMPARE(visibleCount(QStringLiteral("dismissButton")), 0);
    // Only a transfer that goes through a relay server says so.
    QCOMPARE(visibleCount(QStringLiteral("relayMark")), 0);
    running.path = Transfer::Path::Relayed;
    m_window->transferStore()->transfers()->upsert(running);
    QTRY_COMPARE(visibleCount(QStringLiteral("relayMark")), 1);
    running.path = Transfer::Path::Direct;
    m_window->transferStore()->transfers()->upsert(running);
    QTRY_COMPARE(visibleCount(QStringLiteral("relayMark")), 0);
    running.status = Transfer::Status::Completed;
    running.progress = 1;
    m_window->transferStore()->transfers()->upsert(running);
    QTRY_COMPARE(texts("statusLine"), (QStringList { "0% · 0 B / 8 B", "Complete" }));
    QQuickItem *dismiss = nullptr;
    for (QQuickItem *button : findItems(list, QStringLiteral("dismissButton"))) {
        if (button->isVisible())
            dismiss = button;
    }
    QVERIFY(dismiss);
    QCOMPARE(visibleCount(QStringLiteral("cancelButton")), 1);
    QVERIFY(QMetaObject::invokeMethod(dismiss, "clicked"));
    QCOMPARE(m_window->transferStore()->transfers()->rowCount(), 1);
    QCOMPARE(m_window->transferStore()->transfers()->transfers().first().id, QStringLiteral("t2"));

    // A transfer the other side cancelled says who did.
    other.status = Transfer::Status::Failed;
    other.cancelled = true;
    other.error = QStringLiteral("Cancelled by ben");
    m_window->transferStore()->transfers()->upsert(other);
    QTRY_COMPARE(texts("statusLine"), (QStringList { "Cancelled by ben" }));
    QCOMPARE(visibleCount(QStringLiteral("cancelButton")), 0);
}

void ScreensQmlTest::offerCards()
{
    QVERIFY(show(QStringLiteral("IncomingOfferStack")));
    QQuickItem *list = find(QStringLiteral("offerList"));
    QVERIFY(list);
    IncomingOffer first;
    first.transferId = QStringLiteral("o1");
    first.fromUsername = QStringLiteral("ben");
    first.fileName = QStringLiteral("first.txt");
    IncomingOffer second = first;
    second.transferId = QStringLiteral("o2");
    second.fileName = QStringLiteral("second.txt");
    m_window->transferStore()->incomingOffers()->append(first);
    m_window->transferStore()->incomingOffers()->append(second);
    QTRY_COMPARE(findItems(list, QStringLiteral("declineButton")).size(), 2);
    QTest::qWait(1500); // the entry motion settles

    // The older card is above; declining it takes exactly that offer away.
    QList<QQuickItem *> declines = findItems(list, QStringLiteral("declineButton"));
    std::sort(declines.begin(), declines.end(),
              [](QQuickItem *a, QQuickItem *b) { return a->mapToScene({}).y() < b->mapToScene({}).y(); });
    QVERIFY(QMetaObject::invokeMethod(declines.first(), "clicked"));
    QCOMPARE(m_window->transferStore()->incomingOffers()->rowCount(), 1);
    QCOMPARE(m_window->transferStore()->incomingOffers()->offers().first().transferId, QStringLiteral("o2"));
}

void ScreensQmlTest::trayNoticeText()
{
    IncomingOffer offer;
    offer.fromUsername = QStringLiteral("ben");
    offer.fileName = QStringLiteral("plans.pdf");
    offer.fileSize = 1572864;
    QCOMPARE(Host::offerNoticeText(offer), QStringLiteral("ben wants to send you plans.pdf (1.5 MB)"));
}

QTEST_MAIN(ScreensQmlTest)
#include "tst_screensqml.moc"

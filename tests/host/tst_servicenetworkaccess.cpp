// The network access of a window's QML engine: the session's token goes to the service's own origin
// only, and pictures the service lets clients keep are kept.

#include "RecordingServer.h"
#include "TestService.h"

#include "ServiceNetworkAccessFactory.h"
#include "service/ServiceToken.h"

#include <QBuffer>
#include <QImage>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
// Waits until the reply has finished or 15 s have passed. A timeout is not reported here, so the
// checks on the reply or on the server must catch it. The caller owns the returned reply and has
// to delete it.
QNetworkReply *fetch(QNetworkAccessManager *manager, const QUrl &url)
{
    QNetworkReply *reply = manager->get(QNetworkRequest(url));
    QSignalSpy done(reply, &QNetworkReply::finished);
    // A reply that has finished already may not emit the signal again, and waiting for it would
    // then use up the whole 15 s.
    if (!reply->isFinished())
        done.wait(15000);
    return reply;
}

QString withHost(QString url, const QString &host)
{
    QUrl changed(url);
    changed.setHost(host);
    return changed.toString();
}
} // namespace

class TestServiceNetworkAccess : public QObject
{
    Q_OBJECT

private slots:
    void tokenGoesToTheServiceOnly_data();
    void tokenGoesToTheServiceOnly();
    void picturesAreLoadedAndKept();
};

void TestServiceNetworkAccess::tokenGoesToTheServiceOnly_data()
{
    QTest::addColumn<QString>("serviceBase"); // "@" stands for the recording server's own address
    QTest::addColumn<QString>("token");
    QTest::addColumn<bool>("sent");

    QTest::newRow("the service itself") << "@"
                                        << "secret-token" << true;
    QTest::newRow("signed out") << "@"
                                << "" << false;
    QTest::newRow("another port") << TestService::closedPortUrl() << "secret-token" << false;
    // Scheme and port still match here, so the row passes only if the host names are compared as
    // written, not by the machine they lead to.
    QTest::newRow("another host name") << "@localhost"
                                       << "secret-token" << false;
    QTest::newRow("another scheme") << "@https"
                                    << "secret-token" << false;
}

void TestServiceNetworkAccess::tokenGoesToTheServiceOnly()
{
    QFETCH(QString, serviceBase);
    QFETCH(QString, token);
    QFETCH(bool, sent);

    RecordingServer server;
    QVERIFY(server.listen());
    // The test looks at the request alone, so any answer that ends the fetch will do.
    server.setAnswer({ 404, "{}" });
    if (serviceBase == QLatin1String("@"))
        serviceBase = server.baseUrl();
    else if (serviceBase == QLatin1String("@localhost"))
        serviceBase = withHost(server.baseUrl(), QStringLiteral("localhost"));
    else if (serviceBase == QLatin1String("@https"))
        serviceBase = QString(server.baseUrl()).replace(QLatin1String("http:"), QLatin1String("https:"));

    auto held = std::make_shared<ServiceToken>();
    held->set(token);
    ServiceNetworkAccessFactory factory(QUrl(serviceBase), held, QString());
    std::unique_ptr<QNetworkAccessManager> manager(factory.create(nullptr));
    // The picture is asked of the recording server in every row; only the base address given to
    // the factory varies. The reply can be deleted at once because the checks use what the server
    // recorded.
    delete fetch(manager.get(), QUrl(server.baseUrl() + QStringLiteral("/api/users/u1/picture?v=abc")));

    // Must come before constFirst(), which needs a non-empty list. It also shows that the request
    // is still made when the token is held back.
    QCOMPARE(server.requests().size(), 1);
    const QHash<QByteArray, QByteArray> headers = server.requests().constFirst().headers;
    // QHash::value() gives an empty array for a missing key, so a request without the header
    // matches the rows that expect nothing to be sent.
    QCOMPARE(headers.value("authorization"), sent ? "Bearer " + token.toUtf8() : QByteArray());
}

void TestServiceNetworkAccess::picturesAreLoadedAndKept()
{
    TestService service;
    QVERIFY2(service.start(), qPrintable(service.errorText()));
    const TestService::Account ann = service.registerUser(QStringLiteral("netann"));
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    const TestService::Answer answer =
        service.request("PATCH", QStringLiteral("/users/") + ann.id, ann.token,
                        QJsonObject { { "profilePicture", QStringLiteral("data:image/png;base64,")
                                                              + QString::fromLatin1(png.toBase64()) } });
    const QString address = answer.body.toObject().value("user").toObject().value("profilePicture").toString();
    QVERIFY2(address.startsWith(QLatin1String("/api/users/")), qPrintable(address));
    // The address starts with a slash, so resolving it keeps scheme, host and port of the base
    // address and replaces its whole path.
    const QUrl url = QUrl(service.baseUrl()).resolved(QUrl(address));

    QTemporaryDir cacheDir;
    auto held = std::make_shared<ServiceToken>();
    ServiceNetworkAccessFactory factory(QUrl(service.baseUrl()), held, cacheDir.path());

    // Before signing in the address is refused; afterwards the token set later is used.
    std::unique_ptr<QNetworkAccessManager> first(factory.create(nullptr));
    std::unique_ptr<QNetworkReply> refused(fetch(first.get(), url));
    QCOMPARE(refused->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 401);
    // The factory shares this object, so a manager created before the sign-in must pick up the new
    // token on its next request.
    held->set(ann.token);
    std::unique_ptr<QNetworkReply> loaded(fetch(first.get(), url));
    QCOMPARE(loaded->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    QCOMPARE(QImage::fromData(loaded->readAll()).size(), QSize(40, 30));
    // The first successful load has to come over the network; otherwise the check on the second
    // manager would prove nothing about who filled the cache.
    QVERIFY(!loaded->attribute(QNetworkRequest::SourceIsFromCacheAttribute).toBool());

    // Another manager of the same engine (another loader thread) finds it kept, without the service.
    std::unique_ptr<QNetworkAccessManager> second(factory.create(nullptr));
    // With the service down, only the cache directory shared through the factory can still supply
    // the picture.
    service.stop();
    std::unique_ptr<QNetworkReply> kept(fetch(second.get(), url));
    QCOMPARE(kept->error(), QNetworkReply::NoError);
    QVERIFY(kept->attribute(QNetworkRequest::SourceIsFromCacheAttribute).toBool());
    QCOMPARE(QImage::fromData(kept->readAll()).size(), QSize(40, 30));
}

QTEST_MAIN(TestServiceNetworkAccess)
#include "tst_servicenetworkaccess.moc"

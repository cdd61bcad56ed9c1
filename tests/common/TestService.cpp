#include "TestService.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpServer>
#include <QTimer>
#include <QtTest>

TestService::TestService(Kind kind)
    : m_kind(kind)
{
}

TestService::~TestService()
{
    stop();
}

bool TestService::start(const QStringList &extraArguments)
{
    const QString script =
        m_kind == Kind::OfferOnly ? QStringLiteral(BRISKO_OFFER_ONLY_MAIN) : QStringLiteral(BRISKO_SERVER_MAIN);
    QStringList args { script,
                       QStringLiteral("--host"),
                       QStringLiteral("127.0.0.1"),
                       QStringLiteral("--port"),
                       QStringLiteral("0"),
                       QStringLiteral("--db"),
                       QStringLiteral(":memory:") };
    args += extraArguments;
    m_error.clear();
    return m_process.start(args);
}

bool TestService::startWithData(const QString &dbPath)
{
    m_dbPath = dbPath;
    if (!start({ QStringLiteral("--db"), dbPath }))
        return false;
    m_lastPort = port();
    return true;
}

bool TestService::restart()
{
    if (m_dbPath.isEmpty() || m_lastPort == 0) {
        m_error = QStringLiteral("restart() needs a service started with startWithData()");
        return false;
    }
    return start({ QStringLiteral("--port"), QString::number(m_lastPort), QStringLiteral("--db"), m_dbPath });
}

void TestService::stop()
{
    m_process.stop();
}

void TestService::freeze()
{
    m_process.freeze();
}

void TestService::thaw()
{
    m_process.thaw();
}

bool TestService::isRunning() const
{
    return m_process.isRunning() && !m_process.baseUrl().isEmpty();
}

QString TestService::closedPortUrl()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost))
        return {};
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

quint16 TestService::port() const
{
    return static_cast<quint16>(QUrl(m_process.baseUrl()).port());
}

TestService::Answer TestService::request(const QByteArray &method, const QString &path, const QString &token,
                                         const QJsonObject &body, bool withBody)
{
    QNetworkAccessManager manager;
    QNetworkRequest req(QUrl(m_process.baseUrl() + QStringLiteral("/api") + path));
    if (!token.isEmpty())
        req.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    QByteArray payload;
    if (withBody || !body.isEmpty()) {
        req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        payload = QJsonDocument(body).toJson(QJsonDocument::Compact);
    }
    QNetworkReply *reply = manager.sendCustomRequest(req, method, payload);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(15000, &loop, &QEventLoop::quit);
    loop.exec();
    Answer answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QJsonDocument doc = QJsonDocument::fromJson(reply->readAll());
    answer.body = doc.isObject() ? QJsonValue(doc.object()) : (doc.isArray() ? QJsonValue(doc.array()) : QJsonValue());
    reply->deleteLater();
    return answer;
}

TestService::Account TestService::registerUser(const QString &username)
{
    Account account;
    account.username = username;
    account.email = username.toLower() + QStringLiteral("@brisko.test");
    account.password = username + QStringLiteral("-password");
    const Answer answer = request("POST", QStringLiteral("/auth/register"), {},
                                  QJsonObject { { QStringLiteral("email"), account.email },
                                                { QStringLiteral("password"), account.password },
                                                { QStringLiteral("username"), username } });
    const QJsonObject body = answer.body.toObject();
    account.token = body.value(QStringLiteral("token")).toString();
    account.id = body.value(QStringLiteral("user")).toObject().value(QStringLiteral("id")).toString();
    if (account.token.isEmpty())
        qWarning("registerUser(%s) failed with HTTP %d", qPrintable(username), answer.status);
    return account;
}

void TestService::befriend(const Account &a, const Account &b)
{
    request("POST", QStringLiteral("/friends/request"), a.token,
            QJsonObject { { QStringLiteral("username"), b.username } });
    const Answer requests = request("GET", QStringLiteral("/friends/requests"), b.token);
    const QJsonArray incoming = requests.body.toObject().value(QStringLiteral("incoming")).toArray();
    for (const QJsonValue &entry : incoming) {
        const QJsonObject request_ = entry.toObject();
        if (request_.value(QStringLiteral("user")).toObject().value(QStringLiteral("id")).toString() == a.id) {
            request("POST", QStringLiteral("/friends/respond"), b.token,
                    QJsonObject { { QStringLiteral("requestId"), request_.value(QStringLiteral("id")).toString() },
                                  { QStringLiteral("action"), QStringLiteral("accept") } });
        }
    }
}

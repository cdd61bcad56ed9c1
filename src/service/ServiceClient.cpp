#include "ServiceClient.h"

#include "service/PersistedStorage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace {
const QString kTokenKey = QStringLiteral("brisko_token");
const QString kUserKey = QStringLiteral("brisko_user");

// Any JSON text, scalars included; text that is not JSON is handed back as a string.
QJsonValue parseBody(const QByteArray &data)
{
    // An empty or blank body becomes JSON null, so a success without content is not mistaken for
    // an empty text.
    if (data.trimmed().isEmpty())
        return QJsonValue(QJsonValue::Null);
    QJsonParseError error;
    // The brackets let a bare scalar parse as a document: 42 becomes [42] and yields 42. The size
    // check below turns away text such as 1,2, which is a valid array once wrapped but not one
    // JSON value; it comes back as a string.
    const QJsonDocument wrapped = QJsonDocument::fromJson("[" + data + "]", &error);
    if (error.error == QJsonParseError::NoError && wrapped.array().size() == 1)
        return wrapped.array().first();
    return QJsonValue(QString::fromUtf8(data));
}
} // namespace

// One trailing slash is cut off because apiRoot() appends "/api"; a double slash would follow
// otherwise. The storage may be null, in which case requests go out without a token and a 401 has
// nothing to remove.
ServiceClient::ServiceClient(const QString &baseUrl, PersistedStorage *storage, QObject *parent)
    : QObject(parent)
    , m_baseUrl(baseUrl.endsWith(u'/') ? baseUrl.chopped(1) : baseUrl)
    , m_storage(storage)
    , m_network(new QNetworkAccessManager(this))
{
    qRegisterMetaType<ServiceError>();
}

ServiceClient::~ServiceClient() = default;

QString ServiceClient::encodeQueryComponent(const QString &text)
{
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = text.toUtf8();
    QString out;
    // Three characters per byte is the worst case, a %XX for each, so the text never outgrows the
    // reservation.
    out.reserve(utf8.size() * 3);
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z')
                                || (byte >= '0' && byte <= '9') || byte == '-' || byte == '_' || byte == '.'
                                || byte == '!' || byte == '~' || byte == '*' || byte == '\'' || byte == '('
                                || byte == ')';
        if (unreserved) {
            out += QLatin1Char(c);
        } else {
            // The high four bits give the first digit and the low four the second. A space (0x20)
            // becomes %20, not a plus sign, and ü, two bytes in UTF-8, becomes %C3%BC.
            out += u'%';
            out += QLatin1Char(hex[byte >> 4]);
            out += QLatin1Char(hex[byte & 0x0F]);
        }
    }
    return out;
}

QString ServiceClient::encodeQuery(const Query &query)
{
    QStringList parts;
    // Items keep their order and repeated names are all sent. The pairs a, 1 and b, x y give
    // a=1&b=x%20y.
    for (const auto &[name, value] : query)
        parts << encodeQueryComponent(name) + u'=' + encodeQueryComponent(value);
    return parts.join(u'&');
}

ServiceReply *ServiceClient::get(const QString &path, const Query &query)
{
    return send("GET", path, query, std::nullopt);
}

ServiceReply *ServiceClient::post(const QString &path, std::optional<QJsonObject> body)
{
    return send("POST", path, {}, body);
}

ServiceReply *ServiceClient::patch(const QString &path, const QJsonObject &body)
{
    return send("PATCH", path, {}, body);
}

ServiceReply *ServiceClient::deleteResource(const QString &path)
{
    return send("DELETE", path, {}, std::nullopt);
}

ServiceReply *ServiceClient::send(const QByteArray &method, const QString &path, const Query &query,
                                  const std::optional<QJsonObject> &body)
{
    // The path is appended as it stands, so it must begin with a slash and already be
    // percent-encoded; only the query is encoded here.
    QString address = apiRoot() + path;
    if (!query.isEmpty())
        address += u'?' + encodeQuery(query);
    // The text is already percent-encoded; StrictMode keeps QUrl from re-encoding it.
    QNetworkRequest request(QUrl::fromEncoded(address.toUtf8(), QUrl::StrictMode));
    request.setRawHeader("Accept", "application/json, text/plain, */*");
    // A redirect repeats the request with its headers and body, the token and a password among them:
    // it is followed only to the service's own origin.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    // Read at send time: a token stored a moment ago by any window goes out with this request.
    const QString token = m_storage ? m_storage->value(kTokenKey) : QString();
    if (!token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    // Without a body neither a payload nor a content type is sent, whereas an empty object still
    // goes out as {}.
    QByteArray payload;
    if (body) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        payload = QJsonDocument(*body).toJson(QJsonDocument::Compact);
    }

    auto *reply = new ServiceReply(this);
    QNetworkReply *networkReply =
        body ? m_network->sendCustomRequest(request, method, payload) : m_network->sendCustomRequest(request, method);

    // Counts the whole answer, not the idle time between bytes as the transfer time-out would.
    auto *timer = new QTimer(networkReply);
    timer->setSingleShot(true);
    // Shared by both lambdas below. It must be set before abort(), because abort() itself makes
    // the network reply emit finished(), and handleFinished() then has to see that the deadline
    // was the cause.
    auto timedOut = std::make_shared<bool>(false);
    connect(timer, &QTimer::timeout, networkReply, [networkReply, timedOut] {
        *timedOut = true;
        networkReply->abort();
    });
    connect(networkReply, &QNetworkReply::finished, this,
            [this, networkReply, reply, timedOut] { handleFinished(networkReply, reply, *timedOut); });
    timer->start(m_timeoutMs);
    return reply;
}

void ServiceClient::handleFinished(QNetworkReply *networkReply, ServiceReply *reply, bool timedOut)
{
    networkReply->deleteLater();
    const QVariant statusAttribute = networkReply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    int status = (!timedOut && statusAttribute.isValid()) ? statusAttribute.toInt() : 0;
    // A success whose body was cut off after the headers is no answer.
    if (status >= 200 && status < 300 && networkReply->error() != QNetworkReply::NoError)
        status = 0;

    if (status >= 200 && status < 300) {
        reply->complete(parseBody(networkReply->readAll()));
        return;
    }

    ServiceError error;
    if (status == 0) {
        error.message = timedOut ? tr("The service did not answer within %1 seconds.").arg(m_timeoutMs / 1000.0)
                                 : tr("Could not reach the service: %1").arg(networkReply->errorString());
    } else {
        error.status = status;
        error.body = parseBody(networkReply->readAll());
        // Only the seconds form: the service never sends a date, and a date would need this clock to agree.
        bool isNumber = false;
        const int retryAfter = networkReply->rawHeader("Retry-After").trimmed().toInt(&isNumber);
        if (isNumber && retryAfter > 0)
            error.retryAfterSecs = retryAfter;
        error.message = error.serviceText();
        if (error.message.isEmpty())
            error.message = tr("The service answered with HTTP %1.").arg(status);
    }

    if (status == 401) {
        if (m_storage) {
            m_storage->remove(kTokenKey);
            m_storage->remove(kUserKey);
        }
        emit authExpired();
    }
    reply->fail(error);
}

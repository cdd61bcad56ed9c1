/*
 * Signs requests with the session's bearer token when they go to the service's own origin.
 * QNetworkAccessManager calls createRequest() for each request it starts, and the token is read
 * there anew, so a changed token needs no new manager. Requests to other origins, or made while
 * the token is empty, pass through unaltered.
 */
#include "ServiceNetworkAccessManager.h"

#include "ServiceToken.h"

#include <QNetworkRequest>

namespace {
int portOf(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    // An address without a port gets its scheme's default, so https with no port matches https
    // with :443 but not :8443.
    return url.port(scheme == QLatin1String("https") || scheme == QLatin1String("wss") ? 443 : 80);
}
} // namespace

ServiceNetworkAccessManager::ServiceNetworkAccessManager(const QUrl &serviceBase,
                                                         std::shared_ptr<const ServiceToken> token, QObject *parent)
    : QNetworkAccessManager(parent)
    , m_serviceBase(serviceBase)
    , m_token(std::move(token))
{
}

bool ServiceNetworkAccessManager::sameOrigin(const QUrl &url, const QUrl &base)
{
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return false;
    return url.isValid() && base.isValid() && scheme == base.scheme().toLower()
           && url.host().compare(base.host(), Qt::CaseInsensitive) == 0 && !url.host().isEmpty()
           && portOf(url) == portOf(base);
}

QNetworkReply *ServiceNetworkAccessManager::createRequest(Operation op, const QNetworkRequest &request,
                                                          QIODevice *outgoingData)
{
    const QString token = m_token ? m_token->value() : QString();
    if (token.isEmpty() || !sameOrigin(request.url(), m_serviceBase))
        return QNetworkAccessManager::createRequest(op, request, outgoingData);
    // The caller's request is const, so the header and redirect policy go on a copy.
    QNetworkRequest signedRequest(request);
    signedRequest.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    // A redirect elsewhere must not carry the token along.
    signedRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    return QNetworkAccessManager::createRequest(op, signedRequest, outgoingData);
}

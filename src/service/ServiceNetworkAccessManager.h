#pragma once

#include <QNetworkAccessManager>
#include <QUrl>

#include <memory>

class ServiceToken;

/// A network access manager for pages that load the service's own addresses (profile pictures): it
/// adds the session's bearer token to requests for the service's origin, and to no other.
class ServiceNetworkAccessManager : public QNetworkAccessManager
{
    Q_OBJECT

public:
    /// \a serviceBase is the service's address, e.g. https://brisko.example; \a token may change later.
    ServiceNetworkAccessManager(const QUrl &serviceBase, std::shared_ptr<const ServiceToken> token,
                                QObject *parent = nullptr);

    /// Whether \a url has the scheme, host and port of \a base (default ports filled in).
    static bool sameOrigin(const QUrl &url, const QUrl &base);

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request, QIODevice *outgoingData) override;

private:
    QUrl m_serviceBase;
    std::shared_ptr<const ServiceToken> m_token;
};

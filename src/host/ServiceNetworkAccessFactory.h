#pragma once

#include <QQmlNetworkAccessManagerFactory>
#include <QString>
#include <QUrl>

#include <memory>

class ServiceToken;

/// Makes the network managers of one window's QML engine: each sends the session's token to the
/// service's own origin only and keeps what it loads (profile pictures) in a disk cache.
class ServiceNetworkAccessFactory : public QQmlNetworkAccessManagerFactory
{
public:
    /// \a cacheDirectory is shared by every manager made; \a token is read on the managers' threads.
    ServiceNetworkAccessFactory(const QUrl &serviceBase, std::shared_ptr<const ServiceToken> token,
                                const QString &cacheDirectory);

    /// The folder pictures are kept in: "pictures" in the user's cache folder.
    static QString defaultCacheDirectory();

    QNetworkAccessManager *create(QObject *parent) override;

private:
    const QUrl m_serviceBase;
    const std::shared_ptr<const ServiceToken> m_token;
    const QString m_cacheDirectory;
};

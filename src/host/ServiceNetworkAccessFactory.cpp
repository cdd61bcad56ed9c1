#include "ServiceNetworkAccessFactory.h"

#include "service/ServiceNetworkAccessManager.h"
#include "service/ServiceToken.h"

#include <QDir>
#include <QNetworkDiskCache>
#include <QStandardPaths>

namespace {
// Pictures are small and keep their address as long as they stay the same.
constexpr qint64 CacheBytes = 64 * 1024 * 1024;
} // namespace

ServiceNetworkAccessFactory::ServiceNetworkAccessFactory(const QUrl &serviceBase,
                                                         std::shared_ptr<const ServiceToken> token,
                                                         const QString &cacheDirectory)
    : m_serviceBase(serviceBase)
    , m_token(std::move(token))
    , m_cacheDirectory(cacheDirectory)
{
}

QString ServiceNetworkAccessFactory::defaultCacheDirectory()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath(QStringLiteral("pictures"));
}

QNetworkAccessManager *ServiceNetworkAccessFactory::create(QObject *parent)
{
    auto *manager = new ServiceNetworkAccessManager(m_serviceBase, m_token, parent);
    if (!m_cacheDirectory.isEmpty()) {
        auto *cache = new QNetworkDiskCache(manager);
        cache->setCacheDirectory(m_cacheDirectory);
        cache->setMaximumCacheSize(CacheBytes);
        manager->setCache(cache);
    }
    return manager;
}

#pragma once

#include "service/ServiceReply.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <optional>

class PersistedStorage;
class QNetworkAccessManager;
class QNetworkReply;

/// The HTTP client of one window, bound to the service's API root (base address + "/api").
class ServiceClient : public QObject
{
    Q_OBJECT
    /// The service base address (scheme, host, optional port; no trailing slash).
    Q_PROPERTY(QString baseUrl READ baseUrl CONSTANT)

public:
    /// Query items in order; names and values are percent-encoded when sent.
    using Query = QList<QPair<QString, QString>>;

    static constexpr int DefaultTimeoutMs = 15000;

    ServiceClient(const QString &baseUrl, PersistedStorage *storage, QObject *parent = nullptr);
    ~ServiceClient() override;

    QString baseUrl() const { return m_baseUrl; }
    QString apiRoot() const { return m_baseUrl + QStringLiteral("/api"); }

    /// Milliseconds within which the complete answer must arrive.
    int timeoutMs() const { return m_timeoutMs; }
    void setTimeoutMs(int timeoutMs) { m_timeoutMs = timeoutMs; }

    ServiceReply *get(const QString &path, const Query &query = {});
    ServiceReply *post(const QString &path, std::optional<QJsonObject> body = std::nullopt);
    ServiceReply *patch(const QString &path, const QJsonObject &body);
    ServiceReply *deleteResource(const QString &path);

    /// Percent-encodes \a text as a URI component: UTF-8, upper-case hex, letters, digits and
    /// - _ . ! ~ * ' ( ) kept.
    static QString encodeQueryComponent(const QString &text);
    /// The encoded query text without the leading "?".
    static QString encodeQuery(const Query &query);

signals:
    /// The service answered 401: the saved sign-in is already gone when this is emitted.
    void authExpired();

private:
    ServiceReply *send(const QByteArray &method, const QString &path, const Query &query,
                       const std::optional<QJsonObject> &body);
    void handleFinished(QNetworkReply *networkReply, ServiceReply *reply, bool timedOut);

    QString m_baseUrl;
    PersistedStorage *m_storage;
    QNetworkAccessManager *m_network;
    int m_timeoutMs = DefaultTimeoutMs;
};

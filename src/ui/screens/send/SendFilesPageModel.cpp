#include "SendFilesPageModel.h"

#include "common/Format.h"
#include "service/FriendsApi.h"
#include "service/ServiceReply.h"
#include "service/TransfersApi.h"
#include "transfer/IncomingOffer.h"

#include <QDebug>
#include <QJsonArray>

#include <memory>

SendFilesPageModel::SendFilesPageModel(QObject *parent)
    : SendToFriendModel({ QStringLiteral("Send error:"), NoticeMs, true }, parent)
{
}

void SendFilesPageModel::setSession(SessionStore *session)
{
    if (m_session == session)
        return;
    m_session = session;
    emit sessionChanged();
}

void SendFilesPageModel::load()
{
    setLoading(true);
    struct Pending {
        QJsonValue friends;
        QJsonValue history;
        int waiting = 2;
        QString error;
    };
    auto pending = std::make_shared<Pending>();
    const auto settle = [this, pending] {
        if (--pending->waiting > 0)
            return;
        if (pending->error.isEmpty()) {
            setFriends(pending->friends.toArray().toVariantList());
            setRecentTransfers(pending->history);
        }
        setLoadError(pending->error);
        setLoading(false);
    };
    const auto fail = [pending](const ServiceError &error) {
        // Only the first failure is reported; the load ends once both calls have answered.
        if (pending->error.isEmpty()) {
            qWarning().noquote() << "Dashboard load error:" << error.message;
            pending->error = error.message;
        }
    };

    ServiceReply *friends = friendsApi()->getFriends();
    ServiceReply *history = transfersApi()->getHistory(RecentLimit);
    connect(friends, &ServiceReply::finished, this, [pending, settle](const QJsonValue &value) {
        pending->friends = value;
        settle();
    });
    connect(friends, &ServiceReply::failed, this, [fail, settle](const ServiceError &error) {
        fail(error);
        settle();
    });
    connect(history, &ServiceReply::finished, this, [pending, settle](const QJsonValue &value) {
        pending->history = value;
        settle();
    });
    connect(history, &ServiceReply::failed, this, [fail, settle](const ServiceError &error) {
        fail(error);
        settle();
    });
}

void SendFilesPageModel::back()
{
    clearSelection();
}

QVariantMap SendFilesPageModel::describeRecord(const QJsonObject &record, const QString &userId)
{
    QVariantMap row = record.toVariantMap();
    const bool sent = !userId.isEmpty() && IncomingOffer::idText(record.value(QLatin1String("senderId"))) == userId;
    const QString other = record.value(sent ? QLatin1String("receiver") : QLatin1String("sender"))
                              .toObject()
                              .value(QLatin1String("username"))
                              .toString();
    row.insert(QStringLiteral("meta"), QStringLiteral("%1 %2 · %3")
                                           .arg(sent ? QStringLiteral("Sent to") : QStringLiteral("From"), other,
                                                Format::fileSize(record.value(QLatin1String("fileSize")).toDouble())));
    const QString status = record.value(QLatin1String("status")).toString();
    const bool done = status == QLatin1String("completed");
    const bool refused = status == QLatin1String("failed") || status == QLatin1String("declined");
    row.insert(QStringLiteral("statusIcon"), done ? QStringLiteral("check-circle")
                                            : refused ? QStringLiteral("cross-circle")
                                                      : QStringLiteral("clock"));
    row.insert(QStringLiteral("statusTone"), done ? QStringLiteral("success")
                                            : refused ? QStringLiteral("danger")
                                                      : QStringLiteral("muted"));
    return row;
}

void SendFilesPageModel::afterSend()
{
    ServiceReply *history = transfersApi()->getHistory(RecentLimit);
    connect(history, &ServiceReply::finished, this, [this](const QJsonValue &value) {
        setRecentTransfers(value);
        setSending(false);
    });
    connect(history, &ServiceReply::failed, this, [this](const ServiceError &error) {
        reportSendError(error.message);
        setSending(false);
    });
}

void SendFilesPageModel::setRecentTransfers(const QJsonValue &records)
{
    const QString userId =
        m_session ? IncomingOffer::idText(m_session->user().value(QLatin1String("id"))) : QString();
    QVariantList rows;
    for (const QJsonValue &record : records.toArray())
        rows.append(describeRecord(record.toObject(), userId));
    m_recentTransfers = rows;
    emit recentTransfersChanged();
}

void SendFilesPageModel::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    emit loadingChanged();
}

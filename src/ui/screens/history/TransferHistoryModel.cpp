#include "TransferHistoryModel.h"

#include "common/DateTexts.h"
#include "common/Format.h"
#include "service/TransfersApi.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcHistory, "brisko.ui.history")

namespace {
const QString kSenderId = QStringLiteral("senderId");
const QString kReceiverId = QStringLiteral("receiverId");

bool isOutgoing(const QJsonObject &record, const QString &userId)
{
    return record.value(kSenderId).toString() == userId;
}

QJsonObject otherParty(const QJsonObject &record, const QString &userId)
{
    return record.value(isOutgoing(record, userId) ? QStringLiteral("receiver") : QStringLiteral("sender")).toObject();
}
}

TransferHistoryModel::TransferHistoryModel(QObject *parent)
    : QAbstractListModel(parent)
    , m_recovery(new LoadRecovery(this))
{
    connect(m_recovery, &LoadRecovery::errorChanged, this, &TransferHistoryModel::loadErrorChanged);
    connect(m_recovery, &LoadRecovery::retryDue, this, &TransferHistoryModel::reload);
}

void TransferHistoryModel::setRealtime(RealtimeConnection *realtime)
{
    if (m_recovery->setRealtime(realtime))
        emit realtimeChanged();
}

void TransferHistoryModel::setSession(SessionStore *session)
{
    if (m_session == session)
        return;
    m_session = session;
    emit sessionChanged();
}

void TransferHistoryModel::setClient(ServiceClient *client)
{
    if (m_client == client)
        return;
    m_client = client;
    emit clientChanged();
}

void TransferHistoryModel::setFilter(const QString &filter)
{
    if (m_filter == filter)
        return;
    m_filter = filter;
    rebuildVisible();
    emit filterChanged();
}

int TransferHistoryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_visible.size());
}

QVariant TransferHistoryModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const QJsonObject &record = m_visible.at(index.row());
    const QString me = userId();
    switch (role) {
    case RecordIdRole:
        return record.value(QStringLiteral("id")).toVariant();
    case FileNameRole:
        return record.value(QStringLiteral("fileName")).toString();
    case OutgoingRole:
        return isOutgoing(record, me);
    case OtherUserRole:
        return otherParty(record, me).toVariantMap();
    case MetaRole:
        return metaText(record, me);
    case StatusRole:
        return record.value(QStringLiteral("status")).toString();
    default:
        return {};
    }
}

QHash<int, QByteArray> TransferHistoryModel::roleNames() const
{
    return {
        {RecordIdRole, "recordId"},
        {FileNameRole, "fileName"},
        {OutgoingRole, "outgoing"},
        {OtherUserRole, "otherUser"},
        {MetaRole, "meta"},
        {StatusRole, "status"},
    };
}

void TransferHistoryModel::componentComplete()
{
    load();
}

void TransferHistoryModel::load()
{
    if (m_started)
        return;
    m_started = true;
    if (!m_client) {
        setLoading(false);
        return;
    }
    fetch();
}

void TransferHistoryModel::reload()
{
    if (!m_started || !m_client)
        return;
    m_recovery->setError({});
    setLoading(true);
    fetch();
}

void TransferHistoryModel::fetch()
{
    ServiceReply *reply = TransfersApi(m_client).getHistory(HistoryLimit);
    connect(reply, &ServiceReply::finished, this, [this](const QJsonValue &transfers) {
        setHistory(transfers.toArray());
        m_recovery->setError({});
        setLoading(false);
    });
    connect(reply, &ServiceReply::failed, this, [this](const ServiceError &error) {
        qCWarning(lcHistory).noquote() << error.message;
        m_recovery->setError(error.message);
        setLoading(false);
    });
}

TransferHistoryModel::Counters TransferHistoryModel::countersOf(const QJsonArray &history, const QString &userId)
{
    Counters counters;
    for (const QJsonValue &value : history) {
        const QJsonObject record = value.toObject();
        ++counters.total;
        // A transfer to oneself is both sent and received.
        if (record.value(kSenderId).toString() == userId)
            ++counters.sent;
        if (record.value(kReceiverId).toString() == userId)
            ++counters.received;
        if (record.value(QStringLiteral("status")).toString() == u"completed")
            ++counters.completed;
    }
    return counters;
}

QString TransferHistoryModel::metaText(const QJsonObject &record, const QString &userId, const QLocale &locale)
{
    const bool outgoing = isOutgoing(record, userId);
    // Records whose other party is missing (an account removed since) still say which way the file
    // went; "unknown user" stands where the name would be, so the line keeps its shape.
    QString name = otherParty(record, userId).value(QStringLiteral("username")).toString();
    if (name.isEmpty())
        name = QStringLiteral("unknown user");
    const QString separator = QStringLiteral(" · ");
    return (outgoing ? QStringLiteral("To ") : QStringLiteral("From ")) + name + separator
        + Format::fileSize(record.value(QStringLiteral("fileSize")).toDouble()) + separator
        + DateTexts::monthDayTime(record.value(QStringLiteral("createdAt")).toString(), locale);
}

QString TransferHistoryModel::userId() const
{
    return m_session ? m_session->user().value(QStringLiteral("id")).toString() : QString();
}

void TransferHistoryModel::setHistory(const QJsonArray &history)
{
    m_history = history;
    const Counters counters = countersOf(m_history, userId());
    if (!(counters == m_counters)) {
        m_counters = counters;
        emit countersChanged();
    }
    rebuildVisible();
}

void TransferHistoryModel::rebuildVisible()
{
    const QString me = userId();
    const int before = count();
    beginResetModel();
    m_visible.clear();
    for (const QJsonValue &value : std::as_const(m_history)) {
        const QJsonObject record = value.toObject();
        const bool keep = m_filter == u"sent" ? record.value(kSenderId).toString() == me
                        : m_filter == u"received" ? record.value(kReceiverId).toString() == me
                        : true;
        if (keep)
            m_visible.append(record);
    }
    endResetModel();
    if (count() != before)
        emit countChanged();
}

void TransferHistoryModel::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    emit loadingChanged();
}

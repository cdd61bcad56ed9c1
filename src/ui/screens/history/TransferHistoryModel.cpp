#include "TransferHistoryModel.h"

#include "common/DateTexts.h"
#include "common/Format.h"
#include "service/TransfersApi.h"
#include "transfer/TransferStore.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcHistory, "brisko.ui.history")

namespace {
bool isOutgoing(const TransferRecord &record, const QString &userId)
{
    return record.senderId == userId;
}

User otherParty(const TransferRecord &record, const QString &userId)
{
    return isOutgoing(record, userId) ? record.receiver : record.sender;
}
} // namespace

TransferHistoryModel::TransferHistoryModel(QObject *parent)
    : QAbstractListModel(parent)
    , m_recovery(new LoadRecovery(this))
{
    connect(m_recovery, &LoadRecovery::errorChanged, this, &TransferHistoryModel::loadErrorChanged);
    connect(m_recovery, &LoadRecovery::retryDue, this, &TransferHistoryModel::reload);
}

void TransferHistoryModel::setContext(AppContext *context)
{
    if (m_context == context)
        return;
    if (m_context && m_context->transferStore())
        m_context->transferStore()->disconnect(this);
    m_context = context;
    m_recovery->setRealtime(realtime());
    // What the rows offer follows the files on this machine.
    if (TransferStore *store = m_context ? m_context->transferStore() : nullptr) {
        connect(store, &TransferStore::localFilesChanged, this, [this] {
            if (!m_visible.isEmpty())
                emit dataChanged(index(0), index(int(m_visible.size()) - 1),
                                 { OpenableRole, ResumableRole, DiscardableRole });
        });
    }
    emit contextChanged();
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
    const TransferRecord &record = m_visible.at(index.row());
    const QString me = userId();
    switch (role) {
    case RecordIdRole:
        return record.id;
    case FileNameRole:
        return record.fileName;
    case OutgoingRole:
        return isOutgoing(record, me);
    case OtherUserRole:
        return QVariant::fromValue(otherParty(record, me));
    case MetaRole:
        return metaText(record, me);
    case StatusRole:
        return record.status;
    case OpenableRole:
        // Only files received on this machine, and still where they were saved.
        return !isOutgoing(record, me) && m_context && m_context->fileActions()
               && m_context->fileActions()->canOpen(record.id);
    case ResumableRole:
        return record.status == QLatin1String("failed") && isOutgoing(record, me) && m_context
               && m_context->transferStore() && m_context->transferStore()->canResume(record.id);
    case DiscardableRole:
        return record.status == QLatin1String("failed") && !isOutgoing(record, me) && m_context
               && m_context->transferStore() && m_context->transferStore()->canDiscard(record.id);
    default:
        return {};
    }
}

QHash<int, QByteArray> TransferHistoryModel::roleNames() const
{
    return {
        { RecordIdRole, "recordId" },   { FileNameRole, "fileName" },   { OutgoingRole, "outgoing" },
        { OtherUserRole, "otherUser" }, { MetaRole, "meta" },           { StatusRole, "status" },
        { OpenableRole, "openable" },   { ResumableRole, "resumable" }, { DiscardableRole, "discardable" },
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
    if (!client()) {
        setLoading(false);
        return;
    }
    fetch();
}

void TransferHistoryModel::reload()
{
    if (!m_started || !client())
        return;
    m_recovery->setError({});
    setLoading(true);
    fetch();
}

void TransferHistoryModel::fetch()
{
    TransfersApi(client())
        .getHistory(HistoryLimit)
        .onFinished(this,
                    [this](const QList<TransferRecord> &transfers) {
                        setHistory(transfers);
                        m_recovery->setError({});
                        setLoading(false);
                    })
        .onFailed(this, [this](const ServiceError &error) {
            qCWarning(lcHistory).noquote() << error.message;
            m_recovery->setError(error.message);
            setLoading(false);
        });
}

TransferHistoryModel::Counters TransferHistoryModel::countersOf(const QList<TransferRecord> &history,
                                                                const QString &userId)
{
    Counters counters;
    for (const TransferRecord &record : history) {
        ++counters.total;
        // A transfer to oneself is both sent and received.
        if (record.senderId == userId)
            ++counters.sent;
        if (record.receiverId == userId)
            ++counters.received;
        if (record.status == u"completed")
            ++counters.completed;
    }
    return counters;
}

QString TransferHistoryModel::metaText(const TransferRecord &record, const QString &userId, const QLocale &locale)
{
    const bool outgoing = isOutgoing(record, userId);
    // Records whose other party is missing (an account removed since) still say which way the file
    // went; "unknown user" stands where the name would be, so the line keeps its shape.
    QString name = otherParty(record, userId).username;
    if (name.isEmpty())
        name = QStringLiteral("unknown user");
    const QString separator = QStringLiteral(" · ");
    return (outgoing ? QStringLiteral("To ") : QStringLiteral("From ")) + name + separator
           + Format::fileSize(double(record.fileSize)) + separator + DateTexts::monthDayTime(record.createdAt, locale);
}

QString TransferHistoryModel::userId() const
{
    return session() ? session()->user().id : QString();
}

void TransferHistoryModel::setHistory(const QList<TransferRecord> &history)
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
    for (const TransferRecord &record : std::as_const(m_history)) {
        const bool keep = m_filter == u"sent"       ? record.senderId == me
                          : m_filter == u"received" ? record.receiverId == me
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

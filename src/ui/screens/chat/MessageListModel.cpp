#include "MessageListModel.h"

#include "common/DateTexts.h"

namespace {
QString idOf(const QJsonObject &message)
{
    return message.value(QStringLiteral("id")).toString();
}
}

MessageListModel::MessageListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int MessageListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant MessageListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const QJsonObject &message = m_messages.at(index.row());
    switch (role) {
    case MessageIdRole:
        return idOf(message);
    case ContentRole:
        return message.value(QStringLiteral("content")).toString();
    case OwnRole:
        return !m_userId.isEmpty() && message.value(QStringLiteral("senderId")).toString() == m_userId;
    case SenderRole:
        return message.value(QStringLiteral("sender")).toObject().toVariantMap();
    case HasSenderRole:
        return message.value(QStringLiteral("sender")).isObject();
    case TimeRole:
        return DateTexts::clockTime(message.value(QStringLiteral("createdAt")).toString());
    default:
        return {};
    }
}

QHash<int, QByteArray> MessageListModel::roleNames() const
{
    return {
        {MessageIdRole, "messageId"},
        {ContentRole, "content"},
        {OwnRole, "own"},
        {SenderRole, "sender"},
        {HasSenderRole, "hasSender"},
        {TimeRole, "time"},
    };
}

void MessageListModel::setUserId(const QString &userId)
{
    if (m_userId == userId)
        return;
    m_userId = userId;
    if (!m_messages.isEmpty())
        emit dataChanged(index(0), index(count() - 1), {OwnRole});
}

void MessageListModel::clear()
{
    setMessages({});
}

void MessageListModel::setMessages(const QJsonArray &messages)
{
    const int before = count();
    beginResetModel();
    m_messages.clear();
    for (const QJsonValue &value : messages)
        m_messages.append(value.toObject());
    endResetModel();
    if (count() != before)
        emit countChanged();
}

bool MessageListModel::append(const QJsonObject &message)
{
    if (contains(idOf(message)))
        return false;
    beginInsertRows({}, count(), count());
    m_messages.append(message);
    endInsertRows();
    emit countChanged();
    return true;
}

bool MessageListModel::contains(const QString &messageId) const
{
    for (const QJsonObject &message : m_messages) {
        if (idOf(message) == messageId)
            return true;
    }
    return false;
}

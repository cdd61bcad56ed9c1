#include "MessageListModel.h"

#include "common/DateTexts.h"

#include <algorithm>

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
    const ChatMessage &message = m_messages.at(index.row());
    switch (role) {
    case MessageIdRole:
        return message.id;
    case ContentRole:
        return message.content;
    case OwnRole:
        return !m_userId.isEmpty() && message.senderId == m_userId;
    case SenderRole:
        return QVariant::fromValue(message.sender);
    case HasSenderRole:
        return !message.sender.isNull();
    case TimeRole:
        return DateTexts::clockTime(message.createdAt);
    default:
        return {};
    }
}

QHash<int, QByteArray> MessageListModel::roleNames() const
{
    return {
        { MessageIdRole, "messageId" }, { ContentRole, "content" },     { OwnRole, "own" },
        { SenderRole, "sender" },       { HasSenderRole, "hasSender" }, { TimeRole, "time" },
    };
}

void MessageListModel::setUserId(const QString &userId)
{
    if (m_userId == userId)
        return;
    m_userId = userId;
    if (!m_messages.isEmpty())
        emit dataChanged(index(0), index(count() - 1), { OwnRole });
}

void MessageListModel::clear()
{
    setMessages({});
}

void MessageListModel::setMessages(const QList<ChatMessage> &messages)
{
    const int before = count();
    beginResetModel();
    m_messages = messages;
    endResetModel();
    if (count() != before)
        emit countChanged();
}

void MessageListModel::setHistory(const QList<ChatMessage> &history)
{
    QList<ChatMessage> thread = history;
    for (const ChatMessage &message : std::as_const(m_messages)) {
        const bool held = std::any_of(history.cbegin(), history.cend(),
                                      [&](const ChatMessage &stored) { return stored.id == message.id; });
        if (!held)
            thread.append(message);
    }
    setMessages(thread);
}

bool MessageListModel::append(const ChatMessage &message)
{
    if (contains(message.id))
        return false;
    beginInsertRows({}, count(), count());
    m_messages.append(message);
    endInsertRows();
    emit countChanged();
    return true;
}

bool MessageListModel::contains(const QString &messageId) const
{
    for (const ChatMessage &message : m_messages) {
        if (message.id == messageId)
            return true;
    }
    return false;
}

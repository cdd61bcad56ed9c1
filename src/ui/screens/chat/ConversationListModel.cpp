/*
 * Serves a list of conversations to QML as a flat model with one row per conversation. The whole
 * list arrives through setConversations, after which setLastMessage changes one entry in place and
 * moves it to the top. The active mark is not stored in the rows: data() works it out against one
 * shared friend id, so changing that id only needs a notice for that role.
 */
#include "ConversationListModel.h"

ConversationListModel::ConversationListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int ConversationListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant ConversationListModel::data(const QModelIndex &index, int role) const
{
    // Rejects invalid, foreign or out-of-range indexes, so the at() below cannot run past the
    // list.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Conversation &conversation = m_conversations.at(index.row());
    switch (role) {
    case FriendIdRole:
        return conversation.friendId;
    case FriendRole:
        return QVariant::fromValue(conversation.peer);
    case PreviewRole:
        return previewOf(conversation.lastMessage);
    case ActiveRole:
        // An empty active id means no open conversation; without this test an entry with an empty
        // friendId would count as active.
        return !m_activeFriendId.isEmpty() && conversation.friendId == m_activeFriendId;
    default:
        return {};
    }
}

QHash<int, QByteArray> ConversationListModel::roleNames() const
{
    return {
        { FriendIdRole, "friendId" },
        { FriendRole, "friend" },
        { PreviewRole, "preview" },
        { ActiveRole, "active" },
    };
}

void ConversationListModel::setConversations(const QList<Conversation> &conversations)
{
    const int before = count();
    beginResetModel();
    m_conversations = conversations;
    endResetModel();
    if (count() != before)
        emit countChanged();
}

void ConversationListModel::setActiveFriendId(const QString &friendId)
{
    if (m_activeFriendId == friendId)
        return;
    m_activeFriendId = friendId;
    // With no rows, index(count() - 1) would be index(-1), which is not a valid end for the range.
    if (!m_conversations.isEmpty())
        emit dataChanged(index(0), index(count() - 1), { ActiveRole });
}

std::optional<Conversation> ConversationListModel::find(const QString &friendId) const
{
    const qsizetype at = indexOf(friendId);
    if (at < 0)
        return std::nullopt;
    return m_conversations.at(at);
}

bool ConversationListModel::setLastMessage(const QString &friendId, const ChatMessage &message)
{
    const qsizetype at = indexOf(friendId);
    if (at < 0)
        return false;
    // The preview change is announced while the entry still sits at its old row; after the move
    // that row number would name another conversation.
    m_conversations[at].lastMessage = message;
    emit dataChanged(index(int(at)), index(int(at)), { PreviewRole });
    // The service lists the most recent conversation first; a new message keeps it that way.
    if (at > 0) {
        // Moving row 3 to 0 shifts rows 0 to 2 down by one. Row 0 is left out because Qt does not
        // accept a move of a row onto itself.
        beginMoveRows({}, int(at), int(at), {}, 0);
        m_conversations.move(at, 0);
        endMoveRows();
    }
    return true;
}

QString ConversationListModel::previewOf(const ChatMessage &lastMessage)
{
    const QString &content = lastMessage.content;
    if (content.isEmpty())
        return QStringLiteral("Start chatting...");
    // Counted in whole characters, so a cut never splits an emoji into half a surrogate pair.
    qsizetype end = 0;
    // With 39 letters followed by an emoji, the 40th step adds 2 and end becomes 41. A high
    // surrogate in the very last position adds only 1, so end never passes the size.
    for (int taken = 0; taken < PreviewLength && end < content.size(); ++taken)
        end += (content.at(end).isHighSurrogate() && end + 1 < content.size()) ? 2 : 1;
    return content.left(end);
}

qsizetype ConversationListModel::indexOf(const QString &friendId) const
{
    // Scans from the top, so when a friend id occurs twice the most recent entry wins.
    for (qsizetype i = 0; i < m_conversations.size(); ++i) {
        if (m_conversations.at(i).friendId == friendId)
            return i;
    }
    return -1;
}

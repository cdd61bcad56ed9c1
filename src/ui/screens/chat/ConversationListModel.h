#pragma once

#include <QAbstractListModel>
#include "service/Conversation.h"

#include <QtQml/qqmlregistration.h>

#include <optional>

/// The chat screen's conversations, in the service's order, with the preview of each last message.
class ConversationListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Conversations belong to a ChatModel.")
    /// Number of conversations.
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        FriendIdRole = Qt::UserRole + 1,
        FriendRole,
        PreviewRole,
        ActiveRole,
    };
    Q_ENUM(Role)

    /// How many characters of the last message the preview shows.
    static constexpr int PreviewLength = 40;

    explicit ConversationListModel(QObject *parent = nullptr);

    int count() const { return int(m_conversations.size()); }
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setConversations(const QList<Conversation> &conversations);
    /// Marks the entries of \a friendId as the open conversation.
    void setActiveFriendId(const QString &friendId);
    /// The first conversation with \a friendId, or none.
    std::optional<Conversation> find(const QString &friendId) const;
    /// Makes \a message the last message of the first conversation with \a friendId and moves that
    /// conversation to the top, as the most recent; false when there is none.
    bool setLastMessage(const QString &friendId, const ChatMessage &message);

    /// The first 40 characters of the last message, or "Start chatting..." without one.
    static QString previewOf(const ChatMessage &lastMessage);

signals:
    void countChanged();

private:
    qsizetype indexOf(const QString &friendId) const;

    QList<Conversation> m_conversations;
    QString m_activeFriendId;
};

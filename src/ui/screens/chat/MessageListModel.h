#pragma once

#include <QAbstractListModel>
#include "service/ChatMessage.h"

#include <QLocale>
#include <QtQml/qqmlregistration.h>

/// The open chat thread: messages in the service's order, live ones appended, each id at most once.
class MessageListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Messages belong to a ChatModel.")
    /// Number of messages.
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        MessageIdRole = Qt::UserRole + 1,
        ContentRole,
        OwnRole,
        SenderRole,
        HasSenderRole,
        TimeRole,
    };
    Q_ENUM(Role)

    explicit MessageListModel(QObject *parent = nullptr);

    int count() const { return int(m_messages.size()); }
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    /// The signed-in user's id, which tells the user's own messages apart.
    void setUserId(const QString &userId);
    void clear();
    /// Replaces the whole thread.
    void setMessages(const QList<ChatMessage> &messages);
    /// Replaces the thread with \a history, keeping after it the messages added since that it does
    /// not hold: they arrived live while it was on its way.
    void setHistory(const QList<ChatMessage> &history);
    /// Appends \a message unless a message with its id is already there; returns whether it was added.
    bool append(const ChatMessage &message);
    bool contains(const QString &messageId) const;
    ChatMessage at(int row) const { return m_messages.at(row); }

signals:
    void countChanged();

private:
    QList<ChatMessage> m_messages;
    QString m_userId;
};

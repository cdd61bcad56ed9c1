#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include "shell/AppContext.h"

#include "ConversationListModel.h"
#include "common/LoadRecovery.h"
#include "MessageListModel.h"
#include "service/Conversation.h"
#include "service/ServiceClient.h"
#include "service/SessionStore.h"
#include "shell/Navigation.h"
#include "transfer/ChatChannel.h"
#include "transfer/RealtimeConnection.h"

#include <optional>

/// The chat screen: the conversations, the open thread, live messages and typing notices, and sending.
class ChatModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    /// The window the screen belongs to, with the stores it works with.
    Q_PROPERTY(AppContext *context READ context WRITE setContext NOTIFY contextChanged)
    /// The conversations in the service's order.
    Q_PROPERTY(ConversationListModel *conversations READ conversations CONSTANT)
    /// The open thread.
    Q_PROPERTY(MessageListModel *messages READ messages CONSTANT)
    /// True until the conversations have loaded or failed to, and again while a failed load is retried.
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    /// Why the conversations could not be loaded; empty while they loaded or are loading. A failed
    /// load is made again when the realtime connection connects.
    Q_PROPERTY(QString loadError READ loadError NOTIFY loadErrorChanged)
    /// The user id of the friend whose conversation is open; empty for none.
    Q_PROPERTY(QString openFriendId READ openFriendId NOTIFY openFriendIdChanged)
    /// Whether a conversation entry matches openFriendId, so that the thread is shown.
    Q_PROPERTY(bool hasOpenConversation READ hasOpenConversation NOTIFY openConversationChanged)
    /// The friend of the open conversation; a null user when none is shown.
    Q_PROPERTY(User openFriend READ openFriend NOTIFY openConversationChanged)
    /// The text of the input line.
    Q_PROPERTY(QString inputText READ inputText WRITE setInputText NOTIFY inputTextChanged)
    /// True while a message is being sent.
    Q_PROPERTY(bool sending READ sending NOTIFY sendingChanged)
    /// Whether the send button is usable: some text beyond blanks and no send running.
    Q_PROPERTY(bool canSend READ canSend NOTIFY canSendChanged)
    /// Whose typing notice is shown; empty for none.
    Q_PROPERTY(QString typingName READ typingName NOTIFY typingNameChanged)
    /// Why the last message was held back, e.g. "Too many messages — try again in 12 s",
    /// "Message is too long — at most 5000 characters" or "Message not sent — <reason>"; empty for none.
    Q_PROPERTY(QString sendNotice READ sendNotice NOTIFY sendNoticeChanged)

public:
    /// How long a typing notice stays after the last one, in milliseconds.
    static constexpr int TypingNoticeMs = 2000;
    /// The longest message the service takes, in characters.
    static constexpr int MaxMessageLength = 5000;
    /// How long the notice about a message too long stays, in milliseconds.
    static constexpr int TooLongNoticeMs = 5000;
    /// How long the notice about a message the service did not take stays, in milliseconds.
    static constexpr int NotSentNoticeMs = 5000;

    explicit ChatModel(QObject *parent = nullptr);
    AppContext *context() const { return m_context; }
    void setContext(AppContext *context);
    ~ChatModel() override;
    ConversationListModel *conversations() const { return m_conversations; }
    MessageListModel *messages() const { return m_messages; }
    bool loading() const { return m_loading; }
    QString loadError() const { return m_recovery->error(); }
    QString openFriendId() const { return m_openFriendId; }
    bool hasOpenConversation() const { return m_openConversation.has_value(); }
    User openFriend() const { return m_openConversation ? m_openConversation->peer : User(); }
    QString inputText() const { return m_inputText; }
    void setInputText(const QString &text);
    bool sending() const { return m_sending; }
    bool canSend() const;
    QString typingName() const { return m_typingName; }
    QString sendNotice() const { return m_sendNotice; }

    void classBegin() override { }
    void componentComplete() override;

    /// Reads the route's `friend` once and loads the conversations; called when the screen opens.
    Q_INVOKABLE void start();
    /// Loads the conversations again, after a failure.
    Q_INVOKABLE void reload();
    /// Opens the conversation with \a friendId and records it in the location (a new history entry).
    Q_INVOKABLE void openConversation(const QString &friendId);
    /// The user changed the input line to \a text: keeps it and tells the friend that the user types.
    Q_INVOKABLE void editInput(const QString &text);
    /// Sends the trimmed input, over the realtime connection while it is connected, else over HTTP.
    Q_INVOKABLE void send();

signals:
    void contextChanged();
    void loadingChanged();
    void loadErrorChanged();
    void openFriendIdChanged();
    void openConversationChanged();
    void inputTextChanged();
    void sendingChanged();
    void canSendChanged();
    void typingNameChanged();
    void sendNoticeChanged();
    /// The thread changed in some way; the view scrolls to its end.
    void threadChanged();

private:
    SessionStore *session() const { return m_context ? m_context->session() : nullptr; }
    ServiceClient *client() const { return m_context ? m_context->serviceClient() : nullptr; }
    RealtimeConnection *realtime() const { return m_context ? m_context->realtime() : nullptr; }
    Navigation *navigation() const { return m_context ? m_context->navigation() : nullptr; }
    /// The friend whose conversation the echo of one's own message belongs to; the send it answers stops waiting.
    QString takeEchoFriend(const ChatMessage &echo);
    QString userId() const;
    bool realtimeConnected() const;
    void setOpenFriendId(const QString &friendId);
    void updateOpenConversation();
    void loadMessages();
    void loadConversations();
    void setLoading(bool loading);
    void setSending(bool sending);
    void setTypingName(const QString &name);
    void onMessageSent(const ChatMessage &message);
    /// Puts the unsent \a text back into the input, when its thread (\a friendId) is still open.
    void giveBack(const QString &friendId, const QString &text);
    /// The service held back the message \a text to \a friendId for \a retryAfter seconds (0: unknown):
    /// the text goes back into the input and a notice says when to try again.
    void refuseSend(const QString &friendId, const QString &text, int retryAfter);
    void onSendRefused(const QString &reason, int retryAfter);
    void setSendNotice(const QString &notice);
    /// Shows \a notice for \a ms milliseconds.
    void showSendNotice(const QString &notice, int ms);
    void onMessageReceived(const ChatMessage &message);
    void onPeerTyping(const QString &username);

    ConversationListModel *m_conversations;
    MessageListModel *m_messages;
    LoadRecovery *m_recovery;
    bool m_started = false;
    bool m_loading = true;
    QString m_openFriendId;
    std::optional<Conversation> m_openConversation;
    QString m_inputText;
    bool m_sending = false;
    bool m_canSend = false;
    QString m_typingName;
    QTimer m_typingTimer;
    QString m_sendNotice;
    QTimer m_sendNoticeTimer;
    // Bumped whenever the open thread changes, so a late history answer for another friend is dropped.
    quint64 m_threadGeneration = 0;
    quint64 m_conversationsGeneration = 0; // the latest load of the list; earlier answers are dropped
    /// Made from the context's realtime connection while there is one.
    ChatChannel *m_channel = nullptr;
    /// Messages sent over the realtime connection whose echo has not come back: the echo names
    /// no receiver, so this is how it finds its conversation.
    struct PendingEcho {
        QString friendId;
        QString content;
    };
    QList<PendingEcho> m_pendingEchoes;
    QPointer<AppContext> m_context;
};

#include "ChatModel.h"

#include "service/ChatApi.h"

#include <QLoggingCategory>

#include <algorithm>
#include <QUrlQuery>

Q_LOGGING_CATEGORY(lcChat, "brisko.ui.chat")

ChatModel::ChatModel(QObject *parent)
    : QObject(parent)
    , m_conversations(new ConversationListModel(this))
    , m_messages(new MessageListModel(this))
    , m_recovery(new LoadRecovery(this))
{
    connect(m_recovery, &LoadRecovery::errorChanged, this, &ChatModel::loadErrorChanged);
    connect(m_recovery, &LoadRecovery::retryDue, this, &ChatModel::reload);
    m_typingTimer.setSingleShot(true);
    m_typingTimer.setInterval(TypingNoticeMs);
    connect(&m_typingTimer, &QTimer::timeout, this, [this] { setTypingName({}); });
    m_sendNoticeTimer.setSingleShot(true);
    connect(&m_sendNoticeTimer, &QTimer::timeout, this, [this] { setSendNotice({}); });
}

ChatModel::~ChatModel()
{
    // Before the members go: the channel's signals call into them.
    delete m_channel;
}

void ChatModel::setContext(AppContext *context)
{
    if (m_context == context)
        return;
    if (m_context && m_context->session())
        m_context->session()->disconnect(this);
    m_context = context;
    m_recovery->setRealtime(realtime());
    if (SessionStore *store = session())
        connect(store, &SessionStore::userChanged, this, [this] { m_messages->setUserId(userId()); });
    m_messages->setUserId(userId());
    delete m_channel;
    m_channel = nullptr;
    if (RealtimeConnection *link = realtime()) {
        m_channel = new ChatChannel(link, this);
        connect(m_channel, &ChatChannel::messageSent, this, &ChatModel::onMessageSent);
        connect(m_channel, &ChatChannel::messageReceived, this, &ChatModel::onMessageReceived);
        connect(m_channel, &ChatChannel::peerTyping, this, &ChatModel::onPeerTyping);
        connect(m_channel, &ChatChannel::sendRefused, this, &ChatModel::onSendRefused);
    }
    emit contextChanged();
}

void ChatModel::setInputText(const QString &text)
{
    if (m_inputText == text)
        return;
    m_inputText = text;
    emit inputTextChanged();
    const bool sendable = canSend();
    if (sendable != m_canSend) {
        m_canSend = sendable;
        emit canSendChanged();
    }
}

bool ChatModel::canSend() const
{
    return !m_sending && !m_inputText.trimmed().isEmpty();
}

void ChatModel::componentComplete()
{
    start();
}

void ChatModel::start()
{
    if (m_started)
        return;
    m_started = true;
    // The route's friend is read once; later changes of the query come from this screen itself.
    if (navigation())
        setOpenFriendId(navigation()->query().value(QStringLiteral("friend")).toString());
    if (!client()) {
        setLoading(false);
        return;
    }
    loadConversations();
}

void ChatModel::reload()
{
    if (!m_started || !client())
        return;
    m_recovery->setError({});
    setLoading(true);
    loadConversations();
    // A thread opened from the route asked for its messages while the list failed; they failed too.
    loadMessages();
}

void ChatModel::loadConversations()
{
    // Loads may overlap (two new friends write at once): only the latest answer is shown.
    const quint64 generation = ++m_conversationsGeneration;
    ChatApi(client())
        .getConversations()
        .onFinished(this,
                    [this, generation](const QList<Conversation> &conversations) {
                        if (generation != m_conversationsGeneration)
                            return;
                        m_conversations->setConversations(conversations);
                        m_recovery->setError({});
                        updateOpenConversation();
                        setLoading(false);
                    })
        .onFailed(this, [this, generation](const ServiceError &error) {
            qCWarning(lcChat).noquote() << error.message;
            if (generation != m_conversationsGeneration)
                return;
            m_recovery->setError(error.message);
            setLoading(false);
        });
}

void ChatModel::openConversation(const QString &friendId)
{
    setOpenFriendId(friendId);
    if (navigation()) {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("friend"), friendId);
        navigation()->push(QStringLiteral("/chat?") + query.toString(QUrl::FullyEncoded));
    }
}

void ChatModel::editInput(const QString &text)
{
    setInputText(text);
    if (!m_openFriendId.isEmpty() && realtimeConnected())
        m_channel->sendTyping(m_openFriendId);
}

void ChatModel::send()
{
    const QString text = m_inputText.trimmed();
    if (text.isEmpty() || m_openFriendId.isEmpty() || m_sending)
        return;
    if (text.size() > MaxMessageLength) {
        // Over the realtime link the service drops such a message without a word: it stays in the
        // input for the user to shorten.
        qCWarning(lcChat).noquote()
            << "Send error:" << QStringLiteral("Message is too long (at most %1 characters)").arg(MaxMessageLength);
        showSendNotice(QStringLiteral("Message is too long — at most %1 characters").arg(MaxMessageLength),
                       TooLongNoticeMs);
        return;
    }
    setInputText({});
    setSending(true);
    if (realtimeConnected()) {
        // The message joins the thread when the service echoes it back.
        m_pendingEchoes.append({ m_openFriendId, text });
        m_channel->sendMessage(m_openFriendId, text);
        setSending(false);
        return;
    }
    if (!client()) {
        qCWarning(lcChat).noquote() << "Send error:"
                                    << "no service client";
        setSending(false);
        return;
    }
    const quint64 generation = m_threadGeneration;
    const QString friendId = m_openFriendId;
    ChatApi(client())
        .sendMessage(friendId, text)
        .onFinished(this,
                    [this, generation, friendId](const ChatMessage &message) {
                        m_conversations->setLastMessage(friendId, message);
                        // A reply that arrives after the user switched threads belongs to the old one.
                        if (generation == m_threadGeneration && m_messages->append(message))
                            emit threadChanged();
                        setSending(false);
                    })
        .onFailed(this, [this, friendId, text](const ServiceError &error) {
            qCWarning(lcChat).noquote() << "Send error:" << error.message;
            setSending(false);
            if (error.status == 429) {
                refuseSend(friendId, text, error.retryAfterSecs);
                return;
            }
            giveBack(friendId, text);
            showSendNotice(QStringLiteral("Message not sent — %1").arg(error.message), NotSentNoticeMs);
        });
}

void ChatModel::onSendRefused(const QString &reason, int retryAfter)
{
    qCWarning(lcChat).noquote() << "Send error:" << reason;
    // Echoes come back in the order of sending, so the refused message is the oldest still waiting.
    if (m_pendingEchoes.isEmpty())
        return;
    const PendingEcho refused = m_pendingEchoes.takeFirst();
    refuseSend(refused.friendId, refused.content, retryAfter);
}

void ChatModel::giveBack(const QString &friendId, const QString &text)
{
    // The text is not lost: it goes back into the input of its own thread, before anything typed since.
    if (friendId == m_openFriendId)
        setInputText(m_inputText.isEmpty() ? text : text + u' ' + m_inputText);
}

void ChatModel::refuseSend(const QString &friendId, const QString &text, int retryAfter)
{
    giveBack(friendId, text);
    showSendNotice(retryAfter > 0 ? QStringLiteral("Too many messages — try again in %1 s").arg(retryAfter)
                                  : QStringLiteral("Too many messages — try again shortly"),
                   std::clamp(retryAfter, 3, 60) * 1000);
}

void ChatModel::showSendNotice(const QString &notice, int ms)
{
    setSendNotice(notice);
    m_sendNoticeTimer.start(ms);
}

void ChatModel::setSendNotice(const QString &notice)
{
    if (m_sendNotice == notice)
        return;
    m_sendNotice = notice;
    emit sendNoticeChanged();
}

QString ChatModel::userId() const
{
    return session() ? session()->user().id : QString();
}

bool ChatModel::realtimeConnected() const
{
    return m_channel && m_channel->isConnected();
}

void ChatModel::setOpenFriendId(const QString &friendId)
{
    if (m_openFriendId == friendId)
        return;
    m_openFriendId = friendId;
    ++m_threadGeneration;
    m_conversations->setActiveFriendId(friendId);
    // A typing notice belongs to the thread it was shown in.
    m_typingTimer.stop();
    setTypingName({});
    emit openFriendIdChanged();
    updateOpenConversation();
    loadMessages();
}

void ChatModel::updateOpenConversation()
{
    const std::optional<Conversation> conversation =
        m_openFriendId.isEmpty() ? std::nullopt : m_conversations->find(m_openFriendId);
    if (conversation == m_openConversation)
        return;
    m_openConversation = conversation;
    emit openConversationChanged();
}

void ChatModel::loadMessages()
{
    m_messages->clear();
    emit threadChanged();
    if (m_openFriendId.isEmpty() || !client())
        return;
    const quint64 generation = m_threadGeneration;
    ChatApi(client())
        .getMessages(m_openFriendId)
        .onFinished(this,
                    [this, generation](const QList<ChatMessage> &messages) {
                        if (generation != m_threadGeneration)
                            return;
                        m_messages->setHistory(messages);
                        emit threadChanged();
                    })
        .onFailed(this, [this, generation](const ServiceError &error) {
            qCWarning(lcChat).noquote() << error.message;
            // An empty thread would read as a conversation without messages.
            if (generation == m_threadGeneration)
                showSendNotice(QStringLiteral("Could not load the messages — %1").arg(error.message), NotSentNoticeMs);
        });
}

void ChatModel::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    emit loadingChanged();
}

void ChatModel::setSending(bool sending)
{
    if (m_sending == sending)
        return;
    m_sending = sending;
    emit sendingChanged();
    const bool sendable = canSend();
    if (sendable != m_canSend) {
        m_canSend = sendable;
        emit canSendChanged();
    }
}

void ChatModel::setTypingName(const QString &name)
{
    if (m_typingName == name)
        return;
    m_typingName = name;
    emit typingNameChanged();
}

void ChatModel::onMessageSent(const ChatMessage &message)
{
    const QString friendId = takeEchoFriend(message);
    m_conversations->setLastMessage(friendId, message);
    if (friendId == m_openFriendId && m_messages->append(message))
        emit threadChanged();
}

QString ChatModel::takeEchoFriend(const ChatMessage &echo)
{
    const QString &content = echo.content;
    // A service that names the receiver settles it: only that send stops waiting, and none is guessed.
    if (!echo.receiverId.isEmpty()) {
        const auto sent =
            std::find_if(m_pendingEchoes.cbegin(), m_pendingEchoes.cend(), [&](const PendingEcho &pending) {
                return pending.friendId == echo.receiverId && pending.content == content;
            });
        if (sent != m_pendingEchoes.cend()) {
            // Sends to the same friend before it that are still waiting were refused without a word
            // (a friendship ended meanwhile): they go with it, or a later refusal would be pinned on them.
            const qsizetype last = sent - m_pendingEchoes.cbegin();
            for (qsizetype i = last; i >= 0; --i) {
                if (m_pendingEchoes.at(i).friendId == echo.receiverId)
                    m_pendingEchoes.remove(i);
            }
        }
        return echo.receiverId;
    }
    // Echoes come back in the order of sending; a message the service refused has none, so the
    // entries before the match are dropped with it.
    for (qsizetype i = 0; i < m_pendingEchoes.size(); ++i) {
        if (m_pendingEchoes.at(i).content == content) {
            const QString friendId = m_pendingEchoes.at(i).friendId;
            m_pendingEchoes.remove(0, i + 1);
            return friendId;
        }
    }
    // Sent by this user elsewhere, or altered by the service: the oldest send is the best guess.
    return m_pendingEchoes.isEmpty() ? m_openFriendId : m_pendingEchoes.takeFirst().friendId;
}

void ChatModel::onMessageReceived(const ChatMessage &message)
{
    const QString &senderId = message.senderId;
    // Each message updates only its own sender's conversation, and joins the thread only when that
    // sender's conversation is the open one; a message from someone else never lands in the wrong thread.
    // A friend made since the list was loaded has no entry yet: the list comes again, with it.
    if (!m_conversations->setLastMessage(senderId, message) && !senderId.isEmpty() && !m_loading && client())
        loadConversations();
    if (!senderId.isEmpty() && senderId == m_openFriendId && m_messages->append(message))
        emit threadChanged();
}

void ChatModel::onPeerTyping(const QString &name)
{
    if (name.isEmpty() || name != openFriend().username)
        return;
    setTypingName(name);
    m_typingTimer.start();
}

#include "SendToFriendModel.h"

#include "FileSendJob.h"
#include "service/FriendsApi.h"
#include "service/TransfersApi.h"

#include <QDebug>

SendToFriendModel::SendToFriendModel(const Behaviour &behaviour, QObject *parent)
    : QObject(parent)
    , m_behaviour(behaviour)
    , m_files(new ChosenFileListModel(this))
    , m_drag(new FileDragTracker(this))
    , m_recovery(new LoadRecovery(this))
{
    connect(m_recovery, &LoadRecovery::errorChanged, this, &SendToFriendModel::loadErrorChanged);
    connect(m_recovery, &LoadRecovery::retryDue, this, &SendToFriendModel::reload);
    m_noticeTimer.setSingleShot(true);
    m_noticeTimer.setInterval(m_behaviour.noticeMs);
    connect(&m_noticeTimer, &QTimer::timeout, this, [this] { setSentNotice(false); });
    connect(m_files, &ChosenFileListModel::countChanged, this, &SendToFriendModel::updateCanSend);
    connect(this, &SendToFriendModel::selectedFriendChanged, this, &SendToFriendModel::updateDragEnabled);
    connect(this, &SendToFriendModel::sendingChanged, this, &SendToFriendModel::updateCanSend);
    connect(this, &SendToFriendModel::selectedFriendChanged, this, &SendToFriendModel::updateCanSend);
    updateDragEnabled();
}

SendToFriendModel::~SendToFriendModel() = default;

void SendToFriendModel::setContext(AppContext *context)
{
    if (m_context == context)
        return;
    m_context = context;
    delete m_friendsApi;
    delete m_transfersApi;
    m_friendsApi = client() ? new FriendsApi(client(), this) : nullptr;
    m_transfersApi = client() ? new TransfersApi(client(), this) : nullptr;
    m_recovery->setRealtime(realtime());
    emit contextChanged();
}

void SendToFriendModel::start()
{
    if (m_started || !m_friendsApi)
        return;
    m_started = true;
    load();
}

void SendToFriendModel::reload()
{
    if (!m_started || !m_friendsApi)
        return;
    setLoadError({});
    load();
}

QVariantList SendToFriendModel::friendList() const
{
    QVariantList list;
    list.reserve(m_friends.size());
    for (const Friendship &friendship : m_friends)
        list.append(QVariant::fromValue(friendship));
    return list;
}

Friendship SendToFriendModel::selectedFriend() const
{
    if (m_selectedIndex < 0 || m_selectedIndex >= m_friends.size())
        return {};
    return m_friends.at(m_selectedIndex);
}

bool SendToFriendModel::canSend() const
{
    return friendSelected() && m_files->rowCount() > 0 && !m_sending;
}

void SendToFriendModel::classBegin()
{
}

void SendToFriendModel::componentComplete()
{
    start();
}

void SendToFriendModel::selectFriend(int index)
{
    if (index < 0 || index >= m_friends.size())
        return;
    if (m_behaviour.clearFilesOnSelect)
        m_files->clear();
    if (m_selectedIndex == index)
        return;
    m_selectedIndex = index;
    emit selectedFriendChanged();
}

void SendToFriendModel::addFiles(const QList<QUrl> &urls)
{
    if (friendSelected())
        m_files->appendUrls(urls);
}

void SendToFriendModel::dropFiles(const QList<QUrl> &urls)
{
    if (m_drag->drop())
        m_files->appendUrls(urls);
}

void SendToFriendModel::removeFile(int row)
{
    m_files->removeAt(row);
}

void SendToFriendModel::send()
{
    if (!canSend() || !m_transfersApi)
        return;
    const User user = selectedFriend().user;
    setSending(true);
    // The job works on the list as it is now; rows added while it runs are not sent, and stay.
    auto *job = new FileSendJob(transferStore(), user.id, user.username, m_files->files(), this);
    connect(job, &FileSendJob::finished, this,
            [this, job, to = user.id](bool allOffered, const QList<ChosenFile> &begun) {
                job->deleteLater();
                // Each file whose transfer began has its card now. One refused before that has no card to
                // say so, and stays chosen; so does the list of a friend chosen since.
                if (friendSelected() && selectedFriend().user.id == to)
                    m_files->removeFiles(begun);
                // Files whose offer never left show as failed on their cards; "sent" would be untrue.
                if (allOffered) {
                    setSentNotice(true);
                    m_noticeTimer.start();
                }
                emit sent();
                afterSend();
            });
    connect(job, &FileSendJob::failed, this, [this, job](const QString &error) {
        job->deleteLater();
        reportSendError(error);
        setSending(false);
    });
    job->start();
}

void SendToFriendModel::setFriends(const QList<Friendship> &friends)
{
    m_friends = friends;
    emit friendsChanged();
}

void SendToFriendModel::clearSelection()
{
    m_files->clear();
    if (m_selectedIndex < 0)
        return;
    m_selectedIndex = -1;
    emit selectedFriendChanged();
}

void SendToFriendModel::setSending(bool sending)
{
    if (m_sending == sending)
        return;
    m_sending = sending;
    emit sendingChanged();
}

void SendToFriendModel::afterSend()
{
    setSending(false);
}

void SendToFriendModel::reportSendError(const QString &error) const
{
    qWarning().noquote() << m_behaviour.sendErrorPrefix << error;
}

void SendToFriendModel::setSentNotice(bool shown)
{
    if (m_sentNotice == shown)
        return;
    m_sentNotice = shown;
    emit sentNoticeChanged();
}

void SendToFriendModel::updateCanSend()
{
    const bool now = canSend();
    if (now == m_canSend)
        return;
    m_canSend = now;
    emit canSendChanged();
}

void SendToFriendModel::updateDragEnabled()
{
    m_drag->setEnabled(friendSelected());
}

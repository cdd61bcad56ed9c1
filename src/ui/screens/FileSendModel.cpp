/*
 * Holds the friend selection, the chosen files and the sending state, and runs a send through a
 * FileSendJob. componentComplete() starts the first load if a client is set by then; send() gives
 * the selected friend and the files to the job, whose outcome either clears the files or reports
 * an error. canSend() depends on the selection, the file count and m_sending, so a change in any
 * of them has to reach updateCanSend().
 */
#include "FileSendModel.h"

#include "FileSendJob.h"
#include "service/FriendsApi.h"
#include "service/TransfersApi.h"
#include "transfer/IncomingOffer.h"

#include <QDebug>
#include <QJsonObject>

FileSendModel::FileSendModel(const Behaviour &behaviour, QObject *parent)
    : QObject(parent),
      m_behaviour(behaviour),
      m_files(new ChosenFileListModel(this)),
      m_drag(new FileDragTracker(this)),
      m_recovery(new LoadRecovery(this))
{
    connect(m_recovery, &LoadRecovery::errorChanged, this, &FileSendModel::loadErrorChanged);
    connect(m_recovery, &LoadRecovery::retryDue, this, &FileSendModel::reload);
    m_noticeTimer.setSingleShot(true);
    m_noticeTimer.setInterval(m_behaviour.noticeMs);
    connect(&m_noticeTimer, &QTimer::timeout, this, [this] { setSentNotice(false); });
    connect(m_files, &ChosenFileListModel::countChanged, this, &FileSendModel::updateCanSend);
    connect(this, &FileSendModel::selectedFriendChanged, this, &FileSendModel::updateDragEnabled);
    connect(this, &FileSendModel::sendingChanged, this, &FileSendModel::updateCanSend);
    connect(this, &FileSendModel::selectedFriendChanged, this, &FileSendModel::updateCanSend);
    updateDragEnabled();
}

FileSendModel::~FileSendModel() = default;

void FileSendModel::setClient(ServiceClient *client)
{
    if (m_client == client)
        return;
    m_client = client;
    // The API objects are built on the old client, so both are replaced along with it. A null
    // client leaves them null, and start(), reload() and send() then return early.
    delete m_friendsApi;
    delete m_transfersApi;
    m_friendsApi = client ? new FriendsApi(client, this) : nullptr;
    m_transfersApi = client ? new TransfersApi(client, this) : nullptr;
    emit clientChanged();
}

void FileSendModel::setTransferStore(TransferStore *store)
{
    if (m_transferStore == store)
        return;
    m_transferStore = store;
    emit transferStoreChanged();
}

void FileSendModel::setRealtime(RealtimeConnection *realtime)
{
    if (m_recovery->setRealtime(realtime))
        emit realtimeChanged();
}

void FileSendModel::start()
{
    // Without a client m_started stays false, so a later call can still do the first load.
    if (m_started || !m_friendsApi)
        return;
    m_started = true;
    load();
}

void FileSendModel::reload()
{
    if (!m_started || !m_friendsApi)
        return;
    setLoadError({});
    load();
}

QVariantMap FileSendModel::selectedFriend() const
{
    if (m_selectedIndex < 0 || m_selectedIndex >= m_friends.size())
        return {};
    return m_friends.at(m_selectedIndex).toMap();
}

bool FileSendModel::canSend() const
{
    return friendSelected() && m_files->rowCount() > 0 && !m_sending;
}

void FileSendModel::classBegin()
{
}

void FileSendModel::componentComplete()
{
    start();
}

void FileSendModel::selectFriend(int index)
{
    if (index < 0 || index >= m_friends.size())
        return;
    // This comes before the same-index test, so with the behaviour set, picking the current friend
    // again also empties the list.
    if (m_behaviour.clearFilesOnSelect)
        m_files->clear();
    if (m_selectedIndex == index)
        return;
    m_selectedIndex = index;
    emit selectedFriendChanged();
}

void FileSendModel::addFiles(const QList<QUrl> &urls)
{
    if (friendSelected())
        m_files->appendUrls(urls);
}

void FileSendModel::dropFiles(const QList<QUrl> &urls)
{
    if (m_drag->drop())
        m_files->appendUrls(urls);
}

void FileSendModel::removeFile(int row)
{
    m_files->removeAt(row);
}

void FileSendModel::send()
{
    if (!canSend() || !m_transfersApi)
        return;
    const QJsonObject user = QJsonObject::fromVariantMap(selectedFriend().value(QStringLiteral("user")).toMap());
    setSending(true);
    // The job works on the list as it is now; rows added while it runs are not sent.
    auto *job = new FileSendJob(m_transfersApi, m_transferStore, IncomingOffer::idText(user.value(QLatin1String("id"))),
                                user.value(QLatin1String("username")).toString(), m_files->files(), this);
    connect(job, &FileSendJob::finished, this, [this, job](bool allOffered) {
        job->deleteLater();
        // Emptied while m_sending is still true: canSend() is false now and stays false once
        // sending ends, instead of turning true for a moment.
        m_files->clear();
        // Files whose offer never left show as failed on their cards; "sent" would be untrue.
        if (allOffered) {
            setSentNotice(true);
            // Starting a running timer begins its interval anew, so a second send during the
            // notice keeps it up for a full interval.
            m_noticeTimer.start();
        }
        emit sent();
        afterSend();
    });
    // The chosen files stay listed after a failure, so ending the sending state can make canSend()
    // true again for another try.
    connect(job, &FileSendJob::failed, this, [this, job](const QString &error) {
        job->deleteLater();
        reportSendError(error);
        setSending(false);
    });
    // Started after both connections are made, since a job without a store fails from within
    // start().
    job->start();
}

void FileSendModel::setFriends(const QVariantList &friends)
{
    m_friends = friends;
    emit friendsChanged();
}

void FileSendModel::clearSelection()
{
    m_files->clear();
    if (m_selectedIndex < 0)
        return;
    m_selectedIndex = -1;
    emit selectedFriendChanged();
}

void FileSendModel::setSending(bool sending)
{
    if (m_sending == sending)
        return;
    m_sending = sending;
    emit sendingChanged();
}

void FileSendModel::afterSend()
{
    setSending(false);
}

void FileSendModel::reportSendError(const QString &error) const
{
    qWarning().noquote() << m_behaviour.sendErrorPrefix << error;
}

void FileSendModel::setSentNotice(bool shown)
{
    if (m_sentNotice == shown)
        return;
    m_sentNotice = shown;
    emit sentNoticeChanged();
}

// canSend() computes the live value and m_canSend keeps the last one announced, so the signal
// marks a real flip. Going from one file to two changes the count but not the result, and nothing
// is emitted.
void FileSendModel::updateCanSend()
{
    const bool now = canSend();
    if (now == m_canSend)
        return;
    m_canSend = now;
    emit canSendChanged();
}

void FileSendModel::updateDragEnabled()
{
    m_drag->setEnabled(friendSelected());
}

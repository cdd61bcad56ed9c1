#pragma once

#include "ChosenFileListModel.h"
#include "FileDragTracker.h"
#include "common/LoadRecovery.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QTimer>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "service/Friendship.h"
#include "shell/AppContext.h"
#include "service/ServiceClient.h"
#include "transfer/TransferStore.h"

class FriendsApi;
class TransfersApi;

/// What the two sending screens share: the friends to choose from, the chosen friend and files,
/// the drag over the drop target and the send itself with its short success notice.
class SendToFriendModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_INTERFACES(QQmlParserStatus)
    /// The window the screen belongs to, with the stores it works with.
    Q_PROPERTY(AppContext *context READ context WRITE setContext NOTIFY contextChanged)
    /// Why the screen's lists could not be loaded; empty while they loaded or are loading.
    Q_PROPERTY(QString loadError READ loadError NOTIFY loadErrorChanged)
    /// The user's friends, each a `friendship` with its `user`.
    Q_PROPERTY(QVariantList friends READ friendList NOTIFY friendsChanged)
    /// The chosen friend; an empty friendship when none is chosen.
    Q_PROPERTY(Friendship selectedFriend READ selectedFriend NOTIFY selectedFriendChanged)
    /// The chosen friend's position in `friends`; -1 when none is chosen.
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectedFriendChanged)
    /// True while a friend is chosen.
    Q_PROPERTY(bool friendSelected READ friendSelected NOTIFY selectedFriendChanged)
    /// The files to send, in order.
    Q_PROPERTY(ChosenFileListModel *files READ files CONSTANT)
    /// The drag over the drop target; it takes drags only while a friend is chosen.
    Q_PROPERTY(FileDragTracker *drag READ drag CONSTANT)
    /// True while a send runs.
    Q_PROPERTY(bool sending READ sending NOTIFY sendingChanged)
    /// True while the short success notice is shown after a send.
    Q_PROPERTY(bool sentNotice READ sentNotice NOTIFY sentNoticeChanged)
    /// Whether "Send It" may be pressed: a friend chosen, files chosen, no send running.
    Q_PROPERTY(bool canSend READ canSend NOTIFY canSendChanged)

public:
    /// What differs between the sending screens.
    struct Behaviour {
        /// Opens the diagnostic line of a failed send.
        QString sendErrorPrefix;
        /// How long the success notice stays, in milliseconds.
        int noticeMs = 3000;
        /// Whether choosing a friend empties the file list.
        bool clearFilesOnSelect = true;
    };

    explicit SendToFriendModel(const Behaviour &behaviour, QObject *parent = nullptr);
    ~SendToFriendModel() override;

    AppContext *context() const { return m_context; }
    void setContext(AppContext *context);
    QString loadError() const { return m_recovery->error(); }
    QList<Friendship> friends() const { return m_friends; }
    QVariantList friendList() const;
    Friendship selectedFriend() const;
    int selectedIndex() const { return m_selectedIndex; }
    bool friendSelected() const { return m_selectedIndex >= 0; }
    ChosenFileListModel *files() const { return m_files; }
    FileDragTracker *drag() const { return m_drag; }
    bool sending() const { return m_sending; }
    bool sentNotice() const { return m_sentNotice; }
    bool canSend() const;
    int noticeMs() const { return m_behaviour.noticeMs; }

    void classBegin() override;
    void componentComplete() override;

    /// Loads what the screen shows, once; QML calls it when the screen is complete.
    Q_INVOKABLE void start();
    /// Loads what the screen shows again, after a failure.
    Q_INVOKABLE void reload();
    /// Chooses the friend at \a index of `friends`.
    Q_INVOKABLE void selectFriend(int index);
    /// Appends the local files among \a urls (from the file picker); only while a friend is chosen.
    Q_INVOKABLE void addFiles(const QList<QUrl> &urls);
    /// Ends the drag with a drop and appends the dropped local files; only while a friend is chosen.
    Q_INVOKABLE void dropFiles(const QList<QUrl> &urls);
    /// Removes the file row at \a row.
    Q_INVOKABLE void removeFile(int row);
    /// Sends every chosen file to the chosen friend, one record after another.
    Q_INVOKABLE void send();

signals:
    void contextChanged();
    void loadErrorChanged();
    void friendsChanged();
    void selectedFriendChanged();
    void sendingChanged();
    void sentNoticeChanged();
    void canSendChanged();
    /// Every file of a send has been handed over.
    void sent();

protected:
    SessionStore *session() const { return m_context ? m_context->session() : nullptr; }
    ServiceClient *client() const { return m_context ? m_context->serviceClient() : nullptr; }
    TransferStore *transferStore() const { return m_context ? m_context->transferStore() : nullptr; }
    RealtimeConnection *realtime() const { return m_context ? m_context->realtime() : nullptr; }
    /// Asks the service for what the screen shows; ends with setLoadError().
    virtual void load() = 0;
    /// Records how the load ended: \a error for a failure, empty for success.
    void setLoadError(const QString &error) { m_recovery->setError(error); }
    FriendsApi *friendsApi() const { return m_friendsApi; }
    TransfersApi *transfersApi() const { return m_transfersApi; }
    void setFriends(const QList<Friendship> &friends);
    void clearSelection();
    void setSending(bool sending);
    /// Runs after a successful hand-over of every file; ends the send unless overridden.
    virtual void afterSend();
    /// Writes the send failure to the diagnostic log.
    void reportSendError(const QString &error) const;

private:
    void setSentNotice(bool shown);
    void updateDragEnabled();
    void updateCanSend();

    Behaviour m_behaviour;
    FriendsApi *m_friendsApi = nullptr;
    TransfersApi *m_transfersApi = nullptr;
    QList<Friendship> m_friends;
    int m_selectedIndex = -1;
    ChosenFileListModel *m_files;
    FileDragTracker *m_drag;
    LoadRecovery *m_recovery;
    bool m_started = false;
    bool m_sending = false;
    bool m_sentNotice = false;
    bool m_canSend = false;
    // Part of the model, so no notice can fire on a screen that has been left.
    QTimer m_noticeTimer;
    QPointer<AppContext> m_context;
};

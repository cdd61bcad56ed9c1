#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include "shell/AppContext.h"

#include "common/LoadRecovery.h"
#include "PeopleListModel.h"
#include "service/ServiceClient.h"
#include "shell/Navigation.h"

struct ServiceError;

/// The friends screen: the friends list, the requests both ways, the user search, and the actions on
/// them with their short-lived toast.
class FriendsModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    /// The window the screen belongs to, with the stores it works with.
    Q_PROPERTY(AppContext *context READ context WRITE setContext NOTIFY contextChanged)
    /// The shown tab: "friends", "requests" or "search".
    Q_PROPERTY(QString tab READ tab WRITE setTab NOTIFY tabChanged)
    /// The friends, each identified by its friendship id.
    Q_PROPERTY(PeopleListModel *friends READ friends CONSTANT)
    /// Requests others sent to the user.
    Q_PROPERTY(PeopleListModel *incoming READ incoming CONSTANT)
    /// Requests the user sent.
    Q_PROPERTY(PeopleListModel *outgoing READ outgoing CONSTANT)
    /// Users found by the last completed search.
    Q_PROPERTY(PeopleListModel *results READ results CONSTANT)
    /// The search text, used exactly as typed.
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    /// True while a search call runs.
    Q_PROPERTY(bool searching READ searching NOTIFY searchingChanged)
    /// Whether the search button is usable: two characters or more and no search running.
    Q_PROPERTY(bool canSearch READ canSearch NOTIFY canSearchChanged)
    /// True until the first load has finished, and while a failed load is retried; the refreshes
    /// after an action leave it false.
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    /// Why the lists could not be loaded; empty once a load has succeeded, since a later failure
    /// leaves the lists it brought on screen.
    Q_PROPERTY(QString loadError READ loadError NOTIFY loadErrorChanged)
    /// The toast text; no toast is shown while it is empty.
    Q_PROPERTY(QString toast READ toast NOTIFY toastChanged)
    /// The user id whose removal waits for the user's answer; empty while no question is open.
    Q_PROPERTY(QString pendingRemoval READ pendingRemoval NOTIFY pendingRemovalChanged)

public:
    /// How long each toast text is kept, in milliseconds.
    static constexpr int ToastMs = 3000;
    /// The shortest query that is searched.
    static constexpr int MinimumQueryLength = 2;

    explicit FriendsModel(QObject *parent = nullptr);
    AppContext *context() const { return m_context; }
    void setContext(AppContext *context);
    QString tab() const { return m_tab; }
    void setTab(const QString &tab);
    PeopleListModel *friends() const { return m_friends; }
    PeopleListModel *incoming() const { return m_incoming; }
    PeopleListModel *outgoing() const { return m_outgoing; }
    PeopleListModel *results() const { return m_results; }
    QString query() const { return m_query; }
    void setQuery(const QString &query);
    bool searching() const { return m_searching; }
    bool canSearch() const;
    bool loading() const { return m_loading; }
    QString loadError() const { return m_loaded ? QString() : m_recovery->error(); }
    QString toast() const { return m_toast; }
    QString pendingRemoval() const { return m_pendingRemoval; }

    void classBegin() override { }
    void componentComplete() override;

    /// Loads the friends list and both request lists together.
    Q_INVOKABLE void load();
    /// Loads the lists again after a failure, showing the loading state meanwhile.
    Q_INVOKABLE void reload();
    /// Searches for the query when it has two characters or more, even while another search runs.
    Q_INVOKABLE void search();
    /// Sends a friend request to \a username.
    Q_INVOKABLE void addFriend(const QString &username);
    /// Answers the incoming request \a requestId with "accept" or "decline".
    Q_INVOKABLE void respond(const QString &requestId, const QString &action);
    /// Asks the user whether to end the friendship with \a userId; nothing is sent before the answer.
    Q_INVOKABLE void askRemove(const QString &userId);
    /// The user confirmed the open removal question.
    Q_INVOKABLE void confirmRemoval();
    /// The user cancelled the open removal question; nothing is sent.
    Q_INVOKABLE void cancelRemoval();
    /// Ends the friendship with the user \a userId (the user's id, not the friendship's).
    Q_INVOKABLE void removeFriend(const QString &userId);
    /// Opens the chat with the user \a userId.
    Q_INVOKABLE void openChat(const QString &userId);

signals:
    void contextChanged();
    void tabChanged();
    void queryChanged();
    void searchingChanged();
    void canSearchChanged();
    void loadingChanged();
    void loadErrorChanged();
    void toastChanged();
    void pendingRemovalChanged();
    /// The view shows the modal "Remove this friend?" question.
    void removalQuestionRequested();

private:
    ServiceClient *client() const { return m_context ? m_context->serviceClient() : nullptr; }
    Navigation *navigation() const { return m_context ? m_context->navigation() : nullptr; }
    RealtimeConnection *realtime() const { return m_context ? m_context->realtime() : nullptr; }
    void setSearching(bool searching);
    void setLoading(bool loading);
    void updateCanSearch();
    void showToast(const QString &text);
    /// Shows the service's own error text, or \a fallback when it sent none.
    void showFailure(const ServiceError &error, const QString &fallback);
    QString m_tab = QStringLiteral("friends");
    PeopleListModel *m_friends;
    PeopleListModel *m_incoming;
    PeopleListModel *m_outgoing;
    PeopleListModel *m_results;
    LoadRecovery *m_recovery;
    QString m_query;
    bool m_searching = false;
    bool m_canSearch = false;
    bool m_loading = true;
    bool m_loaded = false;
    quint64 m_loadGeneration = 0; // the latest load; earlier answers are dropped
    quint64 m_searchGeneration = 0; // likewise for searches
    bool m_started = false;
    QString m_toast;
    QString m_pendingRemoval;
    QPointer<AppContext> m_context;
};

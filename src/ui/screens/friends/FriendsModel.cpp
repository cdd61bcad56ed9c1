#include "FriendsModel.h"

#include "service/FriendsApi.h"

#include <QLoggingCategory>
#include <QTimer>
#include <QUrlQuery>

#include <memory>
#include <optional>

Q_LOGGING_CATEGORY(lcFriends, "brisko.ui.friends")

FriendsModel::FriendsModel(QObject *parent)
    : QObject(parent)
    , m_friends(new PeopleListModel(this))
    , m_incoming(new PeopleListModel(this))
    , m_outgoing(new PeopleListModel(this))
    , m_results(new PeopleListModel(this))
    , m_recovery(new LoadRecovery(this))
{
    connect(m_recovery, &LoadRecovery::errorChanged, this, &FriendsModel::loadErrorChanged);
    connect(m_recovery, &LoadRecovery::retryDue, this, &FriendsModel::reload);
}

void FriendsModel::setContext(AppContext *context)
{
    if (m_context == context)
        return;
    m_context = context;
    m_recovery->setRealtime(realtime());
    emit contextChanged();
}

void FriendsModel::setTab(const QString &tab)
{
    if (m_tab == tab)
        return;
    m_tab = tab;
    emit tabChanged();
}

void FriendsModel::setQuery(const QString &query)
{
    if (m_query == query)
        return;
    m_query = query;
    emit queryChanged();
    updateCanSearch();
}

bool FriendsModel::canSearch() const
{
    return !m_searching && m_query.size() >= MinimumQueryLength;
}

void FriendsModel::componentComplete()
{
    if (m_started)
        return;
    m_started = true;
    load();
}

void FriendsModel::load()
{
    if (!client()) {
        setLoading(false);
        return;
    }
    // Both lists are replaced together, and only when both arrived.
    struct Pending {
        QList<Friendship> friends;
        FriendsApi::Requests requests;
        std::optional<ServiceError> error;
        int outstanding = 2;
    };
    auto pending = std::make_shared<Pending>();
    // Loads may overlap (two answers in quick succession each reload): only the latest is shown.
    const quint64 generation = ++m_loadGeneration;
    auto settle = [this, pending, generation] {
        if (--pending->outstanding > 0 || generation != m_loadGeneration)
            return;
        m_recovery->setError(pending->error ? pending->error->message : QString());
        if (pending->error) {
            qCWarning(lcFriends).noquote() << "Load friends error:" << pending->error->message;
        } else {
            if (!m_loaded) {
                m_loaded = true;
                emit loadErrorChanged();
            }
            m_friends->setEntries(pending->friends);
            m_incoming->setEntries(pending->requests.incoming);
            m_outgoing->setEntries(pending->requests.outgoing);
        }
        setLoading(false);
    };
    auto fail = [pending, settle](const ServiceError &error) {
        if (!pending->error)
            pending->error = error;
        settle();
    };

    FriendsApi api(client());
    api.getFriends()
        .onFinished(this,
                    [pending, settle](const QList<Friendship> &friends) {
                        pending->friends = friends;
                        settle();
                    })
        .onFailed(this, fail);
    api.getRequests()
        .onFinished(this,
                    [pending, settle](const FriendsApi::Requests &requests) {
                        pending->requests = requests;
                        settle();
                    })
        .onFailed(this, fail);
}

void FriendsModel::reload()
{
    if (!m_started || !client())
        return;
    m_recovery->setError({});
    setLoading(true);
    load();
}

void FriendsModel::search()
{
    if (m_query.size() < MinimumQueryLength || !client())
        return;
    setSearching(true);
    // An earlier search that answers late is not the query on screen any more.
    const quint64 generation = ++m_searchGeneration;
    FriendsApi(client())
        .searchUsers(m_query)
        .onFinished(this,
                    [this, generation](const QList<User> &users) {
                        if (generation != m_searchGeneration)
                            return;
                        m_results->setEntries(PeopleListModel::fromUsers(users));
                        setSearching(false);
                    })
        .onFailed(this, [this, generation](const ServiceError &error) {
            qCWarning(lcFriends).noquote() << "Search error:" << error.message;
            if (generation == m_searchGeneration)
                setSearching(false);
        });
}

void FriendsModel::addFriend(const QString &username)
{
    if (!client())
        return;
    ServiceReply *reply = FriendsApi(client()).sendRequest(username).reply();
    connect(reply, &ServiceReply::finished, this, [this, username] {
        showToast(QStringLiteral("Friend request sent to ") + username + QStringLiteral("!"));
        m_results->removeUsername(username);
        load();
    });
    connect(reply, &ServiceReply::failed, this,
            [this](const ServiceError &error) { showFailure(error, QStringLiteral("Failed to send request")); });
}

void FriendsModel::respond(const QString &requestId, const QString &action)
{
    if (!client())
        return;
    ServiceReply *reply = FriendsApi(client()).respond(requestId, action);
    connect(reply, &ServiceReply::finished, this, [this, action] {
        showToast(action == u"accept" ? QStringLiteral("Request accepted!") : QStringLiteral("Request declined!"));
        load();
    });
    connect(reply, &ServiceReply::failed, this,
            [this](const ServiceError &error) { showFailure(error, QStringLiteral("Failed to respond")); });
}

void FriendsModel::askRemove(const QString &userId)
{
    if (m_pendingRemoval != userId) {
        m_pendingRemoval = userId;
        emit pendingRemovalChanged();
    }
    emit removalQuestionRequested();
}

void FriendsModel::confirmRemoval()
{
    const QString userId = m_pendingRemoval;
    cancelRemoval();
    if (!userId.isEmpty())
        removeFriend(userId);
}

void FriendsModel::cancelRemoval()
{
    if (m_pendingRemoval.isEmpty())
        return;
    m_pendingRemoval.clear();
    emit pendingRemovalChanged();
}

void FriendsModel::removeFriend(const QString &userId)
{
    if (!client())
        return;
    ServiceReply *reply = FriendsApi(client()).removeFriend(userId);
    connect(reply, &ServiceReply::finished, this, [this] {
        showToast(QStringLiteral("Friend removed"));
        load();
    });
    connect(reply, &ServiceReply::failed, this,
            [this](const ServiceError &error) { showFailure(error, QStringLiteral("Failed to remove")); });
}

void FriendsModel::openChat(const QString &userId)
{
    if (!navigation())
        return;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("friend"), userId);
    navigation()->push(QStringLiteral("/chat?") + query.toString(QUrl::FullyEncoded));
}

void FriendsModel::setSearching(bool searching)
{
    if (m_searching == searching)
        return;
    m_searching = searching;
    emit searchingChanged();
    updateCanSearch();
}

void FriendsModel::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    emit loadingChanged();
}

void FriendsModel::updateCanSearch()
{
    const bool can = canSearch();
    if (can == m_canSearch)
        return;
    m_canSearch = can;
    emit canSearchChanged();
}

void FriendsModel::showToast(const QString &text)
{
    if (m_toast != text) {
        m_toast = text;
        emit toastChanged();
    }
    // Every text starts its own timer and none is cancelled: the earliest pending one clears
    // whatever is shown when it fires.
    QTimer::singleShot(ToastMs, this, [this] {
        if (m_toast.isEmpty())
            return;
        m_toast.clear();
        emit toastChanged();
    });
}

void FriendsModel::showFailure(const ServiceError &error, const QString &fallback)
{
    const QString text = error.serviceText();
    showToast(text.isEmpty() ? fallback : text);
}

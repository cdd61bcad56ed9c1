#include "Navigation.h"

#include <QUrlQuery>

namespace {

const QString dashboardRoute = QStringLiteral("/dashboard");

struct RouteEntry {
    const char *path;
    bool guarded;
    bool nested; // shown in the signed-in frame's page area
};

constexpr RouteEntry routeTable[] = {
    { "/login", false, false },   { "/register", false, false }, { "/quick-transfer", true, false },
    { "/dashboard", true, true }, { "/transfers", true, true },  { "/chat", true, true },
    { "/friends", true, true },   { "/profile", true, true },    { "/settings", true, true },
};

const RouteEntry *findEntry(const QString &route)
{
    for (const RouteEntry &entry : routeTable) {
        if (route == QLatin1StringView(entry.path))
            return &entry;
    }
    return nullptr;
}

} // namespace

Navigation::Navigation(const QString &startLocation, QObject *parent)
    : QObject(parent)
{
    m_history.append(parse(startLocation));
    settle();
}

const Navigation::Location &Navigation::current() const
{
    return m_history.at(m_index);
}

QString Navigation::path() const
{
    return current().path;
}

QVariantMap Navigation::query() const
{
    return current().query;
}

QString Navigation::href() const
{
    const Location &location = current();
    if (location.query.isEmpty())
        return location.path;
    QUrlQuery query;
    for (auto it = location.query.cbegin(); it != location.query.cend(); ++it)
        query.addQueryItem(it.key(), it.value().toString());
    return location.path + QLatin1Char('?') + query.toString(QUrl::FullyEncoded);
}

QString Navigation::route() const
{
    return matchRoute(current().path);
}

bool Navigation::guarded() const
{
    const RouteEntry *entry = findEntry(route());
    return !entry || entry->guarded;
}

bool Navigation::nested() const
{
    const RouteEntry *entry = findEntry(route());
    return entry && entry->nested;
}

bool Navigation::canGoBack() const
{
    return m_index > 0;
}

void Navigation::push(const QString &location)
{
    const QString previousRoute = route();
    m_history.resize(m_index + 1);
    m_history.append(parse(location));
    ++m_index;
    if (m_history.size() > HistoryKept) {
        m_history.removeFirst();
        --m_index;
    }
    settle();
    announce(previousRoute);
}

void Navigation::replace(const QString &location)
{
    const QString previousRoute = route();
    m_history[m_index] = parse(location);
    settle();
    announce(previousRoute);
}

void Navigation::back()
{
    if (m_index == 0)
        return;
    const QString previousRoute = route();
    --m_index;
    announce(previousRoute);
}

bool Navigation::isActive(const QString &route) const
{
    return isActiveFor(current().path, route);
}

bool Navigation::isActiveFor(const QString &path, const QString &route)
{
    const QString currentPath = path.toLower();
    const QString wanted = route.toLower();
    return currentPath == wanted || currentPath.startsWith(wanted + QLatin1Char('/'));
}

QString Navigation::matchRoute(const QString &path)
{
    QString wanted = path.toLower();
    // A trailing slash names the same route, as it would in the page address it stands for.
    if (wanted.size() > 1 && wanted.endsWith(QLatin1Char('/')))
        wanted.chop(1);
    return findEntry(wanted) ? wanted : QString();
}

QStringList Navigation::routes()
{
    QStringList result;
    for (const RouteEntry &entry : routeTable)
        result << QString::fromLatin1(entry.path);
    return result;
}

Navigation::Location Navigation::parse(const QString &location)
{
    // Locations carry no fragment; anything after '#' is not part of them.
    const QString withoutFragment = location.section(QLatin1Char('#'), 0, 0);
    const qsizetype mark = withoutFragment.indexOf(QLatin1Char('?'));
    Location result;
    result.path = mark < 0 ? withoutFragment : withoutFragment.left(mark);
    if (!result.path.startsWith(QLatin1Char('/')))
        result.path.prepend(QLatin1Char('/'));
    if (mark >= 0) {
        const QUrlQuery query(withoutFragment.mid(mark + 1));
        const auto items = query.queryItems(QUrl::FullyDecoded);
        for (const auto &item : items)
            result.query.insert(item.first, item.second);
    }
    return result;
}

void Navigation::settle()
{
    // The index and every unknown path are replaced by the dashboard, so the history never keeps them.
    if (matchRoute(current().path).isEmpty())
        m_history[m_index] = Location { dashboardRoute, {} };
}

void Navigation::announce(const QString &previousRoute)
{
    // The history position changes even when the text does not, so location readers always refresh.
    emit locationChanged();
    if (route() != previousRoute)
        emit routeChanged();
}

#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

/// One window's location (path and query) and its history, with the route table's redirects applied.
class Navigation : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    /// Current path as it was asked for (letter case kept).
    Q_PROPERTY(QString path READ path NOTIFY locationChanged)
    /// Current query keys and their values.
    Q_PROPERTY(QVariantMap query READ query NOTIFY locationChanged)
    /// Current location written out: the path, then "?" and the query when there is one.
    Q_PROPERTY(QString href READ href NOTIFY locationChanged)
    /// The route table entry the path matches, in its canonical spelling (for example "/dashboard").
    Q_PROPERTY(QString route READ route NOTIFY routeChanged)
    /// Whether the current route is shown only to a signed-in user.
    Q_PROPERTY(bool guarded READ guarded NOTIFY routeChanged)
    /// Whether the current route is one of the pages inside the signed-in frame.
    Q_PROPERTY(bool nested READ nested NOTIFY routeChanged)
    /// Whether back() has an earlier entry to return to.
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY locationChanged)

public:
    /// Most entries the history keeps; a push beyond it forgets the oldest. A window open for days
    /// would otherwise hold every page it ever showed.
    static constexpr qsizetype HistoryKept = 100;

    /// Starts the history at \a startLocation, redirected like any other location.
    explicit Navigation(const QString &startLocation = QStringLiteral("/"), QObject *parent = nullptr);

    QString path() const;
    QVariantMap query() const;
    QString href() const;
    QString route() const;
    bool guarded() const;
    bool nested() const;
    bool canGoBack() const;

    /// Adds \a location (path with an optional "?query") after the current entry, dropping the
    /// oldest entry once the history holds HistoryKept.
    Q_INVOKABLE void push(const QString &location);
    /// Overwrites the current entry with \a location.
    Q_INVOKABLE void replace(const QString &location);
    /// Returns to the previous entry; does nothing at the first one.
    Q_INVOKABLE void back();
    /// Whether a sidebar entry for \a route is active: the path, ignoring letter case, equals it or
    /// continues it with "/".
    Q_INVOKABLE bool isActive(const QString &route) const;
    /// The same rule for an explicit \a path, so that bindings on `path` re-evaluate it.
    Q_INVOKABLE static bool isActiveFor(const QString &path, const QString &route);

    /// The canonical route \a path matches, or an empty text when the route table has none.
    static QString matchRoute(const QString &path);
    /// Every route of the table.
    static QStringList routes();

signals:
    void locationChanged();
    void routeChanged();

private:
    struct Location {
        QString path;
        QVariantMap query;
    };

    static Location parse(const QString &location);
    const Location &current() const;
    // Applies the index and catch-all redirects to the current entry, in place.
    void settle();
    void announce(const QString &previousRoute);

    QList<Location> m_history;
    qsizetype m_index = 0;
};

#pragma once

#include <QAbstractListModel>
#include "service/Friendship.h"
#include "service/User.h"

#include <QtQml/qqmlregistration.h>

/// A list of cards about people: friends, friend requests or search results, each with its own id
/// and the user record it shows (a request may lack one).
class PeopleListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("People lists belong to a FriendsModel.")
    /// Number of entries.
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        EntryIdRole = Qt::UserRole + 1,
        UserRole,
        HasUserRole,
        UserIdRole,
        UsernameRole,
        RoleRole,
        BioRole,
        InitialRole,
    };
    Q_ENUM(Role)

    /// One card: what identifies it (a friendship, a request or the user's own id) and whom it shows.
    using Entry = Friendship;

    explicit PeopleListModel(QObject *parent = nullptr);

    int count() const { return int(m_entries.size()); }
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setEntries(const QList<Entry> &entries);
    QList<Entry> entries() const { return m_entries; }
    /// Removes every entry whose user has \a username.
    void removeUsername(const QString &username);

    /// Search results: each identified by the user's own id.
    static QList<Entry> fromUsers(const QList<User> &users);

signals:
    void countChanged();

private:
    QList<Entry> m_entries;
};

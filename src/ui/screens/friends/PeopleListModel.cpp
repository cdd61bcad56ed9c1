/*
 * Presents cards about people to QML, the same way for friends, requests and search results. Lists
 * are replaced as a whole through setEntries, and search results are first turned into entries by
 * fromUsers. The only edit in place is removeUsername, which takes rows out one by one so that
 * views keep the remaining ones.
 */
#include "PeopleListModel.h"

#include "common/Format.h"

PeopleListModel::PeopleListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int PeopleListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant PeopleListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Entry &entry = m_entries.at(index.row());
    switch (role) {
    case EntryIdRole:
        return entry.id;
    case UserRole:
        return QVariant::fromValue(entry.user);
    case HasUserRole:
        // Lets a view tell an entry without a user record from one whose fields are merely empty.
        return !entry.user.isNull();
    case UserIdRole:
        return entry.user.id;
    case UsernameRole:
        return entry.user.username;
    case RoleRole:
        return entry.user.role;
    case BioRole:
        return entry.user.bio;
    case InitialRole:
        return Format::initial(entry.user.username);
    default:
        return {};
    }
}

QHash<int, QByteArray> PeopleListModel::roleNames() const
{
    return {
        { EntryIdRole, "entryId" },   { UserRole, "user" }, { HasUserRole, "hasUser" }, { UserIdRole, "userId" },
        { UsernameRole, "username" }, { RoleRole, "role" }, { BioRole, "bio" },         { InitialRole, "initial" },
    };
}

void PeopleListModel::setEntries(const QList<Entry> &entries)
{
    const int before = count();
    beginResetModel();
    m_entries = entries;
    endResetModel();
    // A new list of the same length resets the rows without a count signal.
    if (count() != before)
        emit countChanged();
}

void PeopleListModel::removeUsername(const QString &username)
{
    // Goes from the end so that a removal shifts only entries already checked. In [a, b, b],
    // removing b takes row 2, then row 1; each is announced separately while its row number is
    // still valid.
    for (qsizetype i = m_entries.size() - 1; i >= 0; --i) {
        if (m_entries.at(i).user.username != username)
            continue;
        beginRemoveRows({}, int(i), int(i));
        m_entries.removeAt(i);
        endRemoveRows();
        emit countChanged();
    }
}

QList<PeopleListModel::Entry> PeopleListModel::fromUsers(const QList<User> &users)
{
    QList<Entry> entries;
    for (const User &user : users) {
        Entry entry;
        // There is no friendship or request behind a search hit, so its entry id and its user id
        // are the same.
        entry.id = user.id;
        entry.user = user;
        entries.append(entry);
    }
    return entries;
}

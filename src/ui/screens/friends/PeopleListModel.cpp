#include "PeopleListModel.h"

#include "common/Format.h"

namespace {
const QString kUser = QStringLiteral("user");
const QString kId = QStringLiteral("id");
const QString kUsername = QStringLiteral("username");
}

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
        return entry.user.toVariantMap();
    case HasUserRole:
        return !entry.user.isEmpty();
    case UserIdRole:
        return entry.user.value(kId).toString();
    case UsernameRole:
        return entry.user.value(kUsername).toString();
    case RoleRole:
        return entry.user.value(QStringLiteral("role")).toString();
    case BioRole:
        return entry.user.value(QStringLiteral("bio")).toString();
    case InitialRole:
        return Format::initial(entry.user.value(kUsername).toString());
    default:
        return {};
    }
}

QHash<int, QByteArray> PeopleListModel::roleNames() const
{
    return {
        {EntryIdRole, "entryId"},
        {UserRole, "user"},
        {HasUserRole, "hasUser"},
        {UserIdRole, "userId"},
        {UsernameRole, "username"},
        {RoleRole, "role"},
        {BioRole, "bio"},
        {InitialRole, "initial"},
    };
}

void PeopleListModel::setEntries(const QList<Entry> &entries)
{
    const int before = count();
    beginResetModel();
    m_entries = entries;
    endResetModel();
    if (count() != before)
        emit countChanged();
}

void PeopleListModel::removeUsername(const QString &username)
{
    for (qsizetype i = m_entries.size() - 1; i >= 0; --i) {
        if (m_entries.at(i).user.value(kUsername).toString() != username)
            continue;
        beginRemoveRows({}, int(i), int(i));
        m_entries.removeAt(i);
        endRemoveRows();
        emit countChanged();
    }
}

QList<PeopleListModel::Entry> PeopleListModel::fromFriends(const QJsonArray &friends)
{
    QList<Entry> entries;
    for (const QJsonValue &value : friends) {
        const QJsonObject record = value.toObject();
        entries.append({record.value(QStringLiteral("friendshipId")).toString(), record.value(kUser).toObject()});
    }
    return entries;
}

QList<PeopleListModel::Entry> PeopleListModel::fromRequests(const QJsonArray &requests)
{
    QList<Entry> entries;
    for (const QJsonValue &value : requests) {
        const QJsonObject record = value.toObject();
        entries.append({record.value(kId).toString(), record.value(kUser).toObject()});
    }
    return entries;
}

QList<PeopleListModel::Entry> PeopleListModel::fromUsers(const QJsonArray &users)
{
    QList<Entry> entries;
    for (const QJsonValue &value : users) {
        const QJsonObject user = value.toObject();
        entries.append({user.value(kId).toString(), user});
    }
    return entries;
}

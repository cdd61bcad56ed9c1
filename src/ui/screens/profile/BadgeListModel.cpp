/*
 * Presents the entries of RoleTable as list rows and works out, whenever a view asks, whether the
 * held user has earned each one. The rows depend on the table alone, so setUser() adds and removes
 * nothing: it swaps the user and announces new earned values.
 */
#include "BadgeListModel.h"

#include "common/RoleTable.h"

BadgeListModel::BadgeListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int BadgeListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(RoleTable::all().size());
}

QVariant BadgeListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // checkIndex() has confirmed the row lies below rowCount(), which is the table's size, so at()
    // stays in range.
    const RoleTable::Role row = RoleTable::all().at(index.row());
    switch (role) {
    case KeyRole:
        return row.key;
    case LabelRole:
        return row.label;
    case ColorRole:
        return row.color;
    case GlyphRole:
        return row.glyph;
    case DescriptionRole:
        return row.description;
    case EarnedRole:
        return isEarned(m_user, row.key);
    default:
        return {};
    }
}

QHash<int, QByteArray> BadgeListModel::roleNames() const
{
    return {
        { KeyRole, "key" },
        { LabelRole, "label" },
        { ColorRole, "roleColor" },
        { GlyphRole, "glyph" },
        { DescriptionRole, "description" },
        { EarnedRole, "earned" },
    };
}

void BadgeListModel::setUser(const User &user)
{
    if (m_user == user)
        return;
    m_user = user;
    // With an empty table the last row would be -1, giving an invalid index, so nothing is
    // announced then.
    const int rows = rowCount();
    if (rows > 0)
        emit dataChanged(index(0), index(rows - 1), { EarnedRole });
}

bool BadgeListModel::isEarned(const User &user, const QString &key)
{
    return user.role == key || user.badges.contains(key);
}

#pragma once

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include "service/User.h"

/// The four role badges of the role table, in its order, each earned or locked for one user.
class BadgeListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Badges belong to a ProfileModel.")

public:
    enum Role {
        KeyRole = Qt::UserRole + 1,
        LabelRole,
        ColorRole,
        GlyphRole,
        DescriptionRole,
        EarnedRole,
    };
    Q_ENUM(Role)

    explicit BadgeListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    /// The user whose `badges` and `role` decide which badges are earned.
    void setUser(const User &user);

    /// A badge is earned when the user's `badges` list holds \a key or the user's `role` is \a key.
    static bool isEarned(const User &user, const QString &key);

private:
    User m_user;
};

#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

/// The roles a user can hold, with the label, colour, glyph and description each is shown with.
class RoleTable : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    /// Every row in its fixed order (owner, developer, moderator, user), each as returned by role().
    Q_PROPERTY(QVariantList rows READ rows CONSTANT)

public:
    /// One row of the table.
    struct Role {
        QString key;
        QString label;
        QColor color;
        QString iconKey; // the key the service side knows the icon by
        QString glyph; // icon name of the glyph table
        QString description;
    };

    explicit RoleTable(QObject *parent = nullptr);

    QVariantList rows() const;

    /// The row for \a key as a map (key, label, color, background, border, iconKey, glyph, description);
    /// any value that is not a key of the table, a missing one included, gives the "user" row.
    Q_INVOKABLE QVariantMap role(const QString &key) const;

    /// The row for \a key, with the same fallback as role().
    static Role find(const QString &key);
    /// All rows in order.
    static QList<Role> all();
    /// The role colour at \a alpha over transparent (the pill's tinted background and border).
    static QColor tinted(const QColor &color, qreal alpha);
};

/*
 * Holds the fixed table of roles and hands it out in two forms: Role values for C++ callers and
 * variant maps for QML. The list is built anew on each call to all(), and find, rows and role read
 * from it. The badge's background and border are not stored but derived from the role colour in
 * toMap.
 */
#include "RoleTable.h"

namespace {

constexpr qreal badgeBackgroundAlpha = 0.12;
constexpr qreal badgeBorderAlpha = 0.25;

// These key strings are what QML reads, so renaming one breaks its readers without a compile
// error.
QVariantMap toMap(const RoleTable::Role &role)
{
    return {
        { QStringLiteral("key"), role.key },
        { QStringLiteral("label"), role.label },
        { QStringLiteral("color"), role.color },
        { QStringLiteral("background"), RoleTable::tinted(role.color, badgeBackgroundAlpha) },
        { QStringLiteral("border"), RoleTable::tinted(role.color, badgeBorderAlpha) },
        { QStringLiteral("iconKey"), role.iconKey },
        { QStringLiteral("glyph"), role.glyph },
        { QStringLiteral("description"), role.description },
    };
}

} // namespace

RoleTable::RoleTable(QObject *parent)
    : QObject(parent)
{
}

QList<RoleTable::Role> RoleTable::all()
{
    // The "user" row must stay last, because find falls back to the last row. The colours are
    // plain RGB values, which QColor makes fully opaque.
    return {
        { QStringLiteral("owner"), QStringLiteral("Owner"), QColor(0xf59e0b), QStringLiteral("crown"),
          QStringLiteral("crown"), QStringLiteral("Platform owner with full system control") },
        { QStringLiteral("dev_admin"), QStringLiteral("Developer"), QColor(0x8b5cf6), QStringLiteral("code-2"),
          QStringLiteral("code-brackets"), QStringLiteral("Developer admin with advanced management access") },
        { QStringLiteral("moderator"), QStringLiteral("Moderator"), QColor(0x3b82f6), QStringLiteral("shield"),
          QStringLiteral("shield"), QStringLiteral("Community moderator with moderation tools") },
        { QStringLiteral("user"), QStringLiteral("User"), QColor(0x64748b), QStringLiteral("user"),
          QStringLiteral("person"), QStringLiteral("Regular platform user") },
    };
}

RoleTable::Role RoleTable::find(const QString &key)
{
    const QList<Role> roles = all();
    for (const Role &role : roles) {
        if (role.key == key)
            return role;
    }
    return roles.constLast();
}

QColor RoleTable::tinted(const QColor &color, qreal alpha)
{
    QColor result = color;
    // Replaces the alpha instead of scaling it; 0 is transparent and 1 opaque, so 0.25 lets a
    // quarter of the colour through.
    result.setAlphaF(float(alpha));
    return result;
}

QVariantList RoleTable::rows() const
{
    QVariantList result;
    const QList<Role> roles = all();
    for (const Role &role : roles)
        result << toMap(role);
    return result;
}

QVariantMap RoleTable::role(const QString &key) const
{
    return toMap(find(key));
}

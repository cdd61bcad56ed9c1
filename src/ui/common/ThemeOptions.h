#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

/// The three theme preferences with their glyph and label, and the order the sidebar cycles through them.
class ThemeOptions : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    /// The options in screen order (system, light, dark), each a map of value, label and icon.
    Q_PROPERTY(QVariantList options READ options CONSTANT)

public:
    explicit ThemeOptions(QObject *parent = nullptr);

    QVariantList options() const;

    /// Label shown for a stored preference; unknown values show as "Dark".
    Q_INVOKABLE static QString label(const QString &preference);
    /// Glyph name shown for a stored preference; unknown values show the moon.
    Q_INVOKABLE static QString icon(const QString &preference);
    /// The preference one click of the sidebar's theme button moves to: system → light → dark → system.
    Q_INVOKABLE static QString next(const QString &preference);
};

#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

/// Maps each icon the interface draws, named by what it shows, to its glyph in the embedded icon font.
class Glyphs : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    /// Family name of the icon font that draws the glyphs.
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)

public:
    explicit Glyphs(QObject *parent = nullptr);

    QString fontFamily() const;

    /// The text drawing the icon \a name, or an empty text for an unknown name.
    Q_INVOKABLE QString glyph(const QString &name) const;
    /// Whether \a name is one of the known icons.
    Q_INVOKABLE bool contains(const QString &name) const;

    /// The icon font code point of \a name, 0 when unknown.
    static char32_t codepoint(QStringView name);
    /// Every known icon name, in table order.
    static QStringList names();
};

#include "Typography.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>

bool Typography::installApplicationFonts()
{
    static const char *const interFaces[] = {
        ":/fonts/Inter-Regular.otf",
        ":/fonts/Inter-Medium.otf",
        ":/fonts/Inter-SemiBold.otf",
        ":/fonts/Inter-Bold.otf",
    };
    bool interLoaded = false;
    for (const char *face : interFaces)
        interLoaded |= QFontDatabase::addApplicationFont(QString::fromLatin1(face)) >= 0;
    QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/MaterialIcons-Regular.ttf"));

    // Families are resolved per glyph along this list, so a missing Inter keeps every size and
    // weight and only changes the face.
    QFont font = QGuiApplication::font();
    font.setFamilies(fallbackFamilies());
    font.setPixelSize(rootPixelSize);
    font.setHintingPreference(QFont::PreferNoHinting);
    QGuiApplication::setFont(font);
    return interLoaded;
}

QStringList Typography::fallbackFamilies()
{
    // The Apple system names of the web chain have no meaning to the platforms this runs on.
    return { QStringLiteral("Inter"), QStringLiteral("Segoe UI"), QStringLiteral("sans-serif") };
}

QString Typography::iconFamily()
{
    return QStringLiteral("Material Icons");
}

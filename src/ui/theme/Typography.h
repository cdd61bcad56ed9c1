#pragma once

#include <QStringList>

/// Loads the embedded typefaces and makes Inter, with its fallback chain, the application's default font.
class Typography
{
public:
    /// Registers the embedded faces and sets the default font; call once after the application object exists.
    /// Returns false when the Inter faces could not be loaded (the fallback faces are used then).
    static bool installApplicationFonts();

    /// The families tried in order for all text: Inter first, then the platform faces.
    static QStringList fallbackFamilies();

    /// The family name of the embedded icon font.
    static QString iconFamily();

    /// Default text size in pixels, the root size every rem-based token is derived from.
    static constexpr int rootPixelSize = 16;
};

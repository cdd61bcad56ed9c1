#pragma once

#include <QIcon>

/// The application icon in every size it is drawn at: windows, tray and task bar.
class AppIcon
{
public:
    static QIcon icon();
    /// The sizes rendered from the icon's source drawing, in pixels.
    static QList<int> sizes();
};

/*
 * Builds one icon from an embedded PNG per entry of sizes(), so each size needs its own resource.
 */
#include "AppIcon.h"

QIcon AppIcon::icon()
{
    QIcon icon;
    for (int size : sizes())
        icon.addFile(QStringLiteral(":/icons/brisko-%1.png").arg(size), QSize(size, size));
    return icon;
}

QList<int> AppIcon::sizes()
{
    return { 16, 24, 32, 48, 64, 256 };
}

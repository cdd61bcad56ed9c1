/*
 * Looks up the extension in Qt's MIME database, turning its application/octet-stream fallback into
 * empty text.
 */
#include "transfer/FileKind.h"

#include <QMimeDatabase>

QString FileKind::ofPath(const QString &path)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    return type.isDefault() ? QString() : type.name();
}

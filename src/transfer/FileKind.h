#pragma once

#include <QString>

/// The kind of a file as offers and transfer records carry it.
class FileKind
{
public:
    /// The MIME type of the file at \a path judged by its name alone, as file pickers report it (the
    /// file is not read); empty when the name says nothing.
    static QString ofPath(const QString &path);
};

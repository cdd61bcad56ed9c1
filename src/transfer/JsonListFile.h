#pragma once

#include <QJsonArray>
#include <QString>

/// A small JSON file that holds one list under one key, read whole and written whole, so that a
/// crash never leaves half of it. The local indexes of files keep their entries in such files.
class JsonListFile
{
public:
    /// The file \a fileName in the user's data folder, where the local indexes live.
    static QString inDataFolder(const QString &fileName);
    /// The list under \a key in the file at \a path; empty when there is no file, or when it cannot
    /// be read or parsed (which is logged).
    static QJsonArray read(const QString &path, const QString &key);
    /// Replaces the file at \a path (creating its folder) with \a list under \a key; false, logged,
    /// when it could not be written.
    static bool write(const QString &path, const QString &key, const QJsonArray &list);
};

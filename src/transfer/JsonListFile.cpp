#include "transfer/JsonListFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QStandardPaths>

Q_LOGGING_CATEGORY(lcJsonListFile, "brisko.transfer.index")

QString JsonListFile::inDataFolder(const QString &fileName)
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(fileName);
}

QJsonArray JsonListFile::read(const QString &path, const QString &key)
{
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcJsonListFile).noquote() << "Cannot read" << path << "-" << file.errorString();
        return {};
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError)
        qCWarning(lcJsonListFile).noquote() << "Cannot read" << path << "-" << error.errorString();
    return document.object().value(key).toArray();
}

bool JsonListFile::write(const QString &path, const QString &key, const QJsonArray &list)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Written whole to a new file that replaces the old one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(QJsonDocument(QJsonObject { { key, list } }).toJson(QJsonDocument::Compact)) < 0
        || !file.commit()) {
        qCWarning(lcJsonListFile).noquote() << "Cannot write" << path << "-" << file.errorString();
        return false;
    }
    return true;
}

/*
 * Keeps a JSON array under one key of a file. write() serializes the list in the calling thread
 * and queues the disk work for a single pool thread, where superseded lists are skipped. read()
 * goes straight to the disk, so it is sure to see a list just handed to write() only after
 * flush().
 */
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

JsonListFile::JsonListFile(const QString &path, const QString &key)
    : m_path(path)
    , m_key(key)
{
    // One thread, so that writes reach the disk in the order they were handed over.
    m_writer.setMaxThreadCount(1);
    m_writer.setObjectName(QStringLiteral("brisko-index-writer"));
}

JsonListFile::~JsonListFile()
{
    // Queued writes use this object's members, so they have to finish before those are destroyed.
    flush();
}

QString JsonListFile::inDataFolder(const QString &fileName)
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(fileName);
}

QJsonArray JsonListFile::read() const
{
    QFile file(m_path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcJsonListFile).noquote() << "Cannot read" << m_path << "-" << file.errorString();
        return {};
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError)
        qCWarning(lcJsonListFile).noquote() << "Cannot read" << m_path << "-" << error.errorString();
    // A document that did not parse, a missing key and a value of another type all come out as an
    // empty array.
    return document.object().value(m_key).toArray();
}

void JsonListFile::write(const QJsonArray &list)
{
    const QByteArray contents = QJsonDocument(QJsonObject { { m_key, list } }).toJson(QJsonDocument::Compact);
    // If lists 1, 2 and 3 are handed over before the first task runs, tasks 1 and 2 find the
    // counter at 3 and return, and only list 3 is written.
    const quint64 number = ++m_handedOver;
    m_writer.start([this, contents, number] {
        // A newer list is queued behind this one and replaces the file anyway.
        if (number != m_handedOver.load())
            return;
        writeNow(m_path, contents);
    });
}

void JsonListFile::flush()
{
    m_writer.waitForDone();
}

void JsonListFile::writeNow(const QString &path, const QByteArray &contents)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Written whole to a new file that replaces the old one.
    QSaveFile file(path);
    // When a step fails the previous file stays in place, and the caller learns of it only through
    // the log.
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) < 0 || !file.commit())
        qCWarning(lcJsonListFile).noquote() << "Cannot write" << path << "-" << file.errorString();
}

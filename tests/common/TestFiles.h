#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <QString>

#include <algorithm>

/// Files for transfer tests: random content of a given size, and a digest to compare copies by.
namespace TestFiles {

/// The SHA-256 of the file at \a path, or of its first \a length bytes; empty when it cannot be read.
inline QByteArray sha256Of(const QString &path, qint64 length = -1)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (length < 0) {
        hash.addData(&file);
        return hash.result();
    }
    for (qint64 left = length; left > 0;) {
        const QByteArray block = file.read(std::min<qint64>(left, 1 << 20));
        if (block.isEmpty())
            return {};
        hash.addData(block);
        left -= block.size();
    }
    return hash.result();
}

/// Writes \a size random bytes to \a path; returns the path, or an empty text on failure.
inline QString writeRandomFile(const QString &path, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (qint64 written = 0; written < size;) {
        const qint64 length = std::min<qint64>(block.size(), size - written);
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(block.data()), block.size() / 4);
        if (file.write(block.constData(), length) != length)
            return {};
        written += length;
    }
    return path;
}

} // namespace TestFiles

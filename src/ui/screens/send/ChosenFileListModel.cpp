#include "ChosenFileListModel.h"

#include "common/Format.h"
#include "transfer/FileKind.h"

#include <QFileInfo>

#include <algorithm>

ChosenFile ChosenFile::describe(const QString &path)
{
    const QFileInfo info(path);
    return { info.absoluteFilePath(), info.fileName(), info.size(), FileKind::ofPath(path) };
}

ChosenFileListModel::ChosenFileListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int ChosenFileListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_files.size());
}

QVariant ChosenFileListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_files.size())
        return {};
    const ChosenFile &file = m_files.at(index.row());
    switch (role) {
    case NameRole:
        return file.name;
    case SizeRole:
        return file.size;
    case SizeTextRole:
        return Format::fileSize(double(file.size));
    case TypeRole:
        return file.type;
    case PathRole:
        return file.path;
    default:
        return {};
    }
}

QHash<int, QByteArray> ChosenFileListModel::roleNames() const
{
    return { { NameRole, "name" },
             { SizeRole, "size" },
             { SizeTextRole, "sizeText" },
             { TypeRole, "type" },
             { PathRole, "path" } };
}

qint64 ChosenFileListModel::totalSize() const
{
    qint64 total = 0;
    for (const ChosenFile &file : m_files)
        total += file.size;
    return total;
}

QString ChosenFileListModel::summary() const
{
    return summaryText(int(m_files.size()), totalSize());
}

QString ChosenFileListModel::summaryText(int count, qint64 totalBytes)
{
    return QStringLiteral("%1 %2 · %3")
        .arg(count)
        .arg(count > 1 ? QStringLiteral("files") : QStringLiteral("file"))
        .arg(Format::fileSize(double(totalBytes)));
}

void ChosenFileListModel::appendUrls(const QList<QUrl> &urls)
{
    QList<ChosenFile> files;
    for (const QUrl &url : urls) {
        // Only regular local files can be read and sent; folders and remote links cannot.
        if (!url.isLocalFile() || !QFileInfo(url.toLocalFile()).isFile())
            continue;
        files.append(ChosenFile::describe(url.toLocalFile()));
    }
    append(files);
}

void ChosenFileListModel::append(const QList<ChosenFile> &files)
{
    if (files.isEmpty())
        return;
    beginInsertRows({}, int(m_files.size()), int(m_files.size() + files.size() - 1));
    m_files.append(files);
    endInsertRows();
    emit countChanged();
}

void ChosenFileListModel::removeAt(int row)
{
    if (row < 0 || row >= m_files.size())
        return;
    beginRemoveRows({}, row, row);
    m_files.removeAt(row);
    endRemoveRows();
    emit countChanged();
}

void ChosenFileListModel::removeFiles(const QList<ChosenFile> &files)
{
    for (const ChosenFile &file : files) {
        const auto row = std::find_if(m_files.cbegin(), m_files.cend(),
                                      [&](const ChosenFile &chosen) { return chosen.path == file.path; });
        if (row != m_files.cend())
            removeAt(int(row - m_files.cbegin()));
    }
}

void ChosenFileListModel::clear()
{
    if (m_files.isEmpty())
        return;
    beginResetModel();
    m_files.clear();
    endResetModel();
    emit countChanged();
}

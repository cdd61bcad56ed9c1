#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

/// One local file chosen for sending, described when it was chosen.
struct ChosenFile {
    QString path;
    QString name;
    qint64 size = 0;
    /// The MIME type named by the file's extension; empty when the extension says nothing.
    QString type;

    /// Describes the local file at \a path.
    static ChosenFile describe(const QString &path);
};

/// The files chosen for sending, in the order they were picked or dropped; the same file may be listed twice.
class ChosenFileListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The chosen files belong to their screen's model.")
    /// Number of rows.
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
    /// Sum of the sizes, in bytes.
    Q_PROPERTY(qint64 totalSize READ totalSize NOTIFY countChanged)
    /// The count and total size in one line, for example "2 files · 1.5 MB".
    Q_PROPERTY(QString summary READ summary NOTIFY countChanged)

public:
    enum Role {
        NameRole = Qt::UserRole + 1,
        SizeRole,
        SizeTextRole,
        TypeRole,
        PathRole,
    };
    Q_ENUM(Role)

    explicit ChosenFileListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    qint64 totalSize() const;
    QString summary() const;
    const QList<ChosenFile> &files() const { return m_files; }

    /// Appends the local files among \a urls in their order; anything else is passed over.
    void appendUrls(const QList<QUrl> &urls);
    void append(const QList<ChosenFile> &files);
    /// Removes the row at \a row; nothing happens for a row that does not exist.
    void removeAt(int row);
    /// Removes one row for each of \a files: the first one with its path.
    void removeFiles(const QList<ChosenFile> &files);
    void clear();

    /// The summary line for \a count files of \a totalBytes in all.
    static QString summaryText(int count, qint64 totalBytes);

signals:
    void countChanged();

private:
    QList<ChosenFile> m_files;
};

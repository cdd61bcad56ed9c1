#pragma once

#include "transfer/TimedNotice.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>

class LocalFileIndex;

/// Opens the files this machine received, or shows them in the file manager, by transfer id; the
/// index of saved files says where each one is.
class FileActions : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("FileActions belongs to the host; use app.fileActions.")
    /// Why the last action could not be done, for a few seconds; empty otherwise.
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)

public:
    /// Hands a file: URL to the desktop; returns whether that succeeded.
    using Opener = std::function<bool(const QUrl &)>;
    /// Asks the file manager to show \a path selected, then answers \a done with whether it did.
    using Selector = std::function<void(const QString &path, std::function<void(bool shown)> done)>;

    /// How long an error stays up.
    static constexpr int ErrorShowMs = 5000;

    /// Uses QDesktopServices::openUrl and the desktop's file manager unless \a opener and \a selector are given.
    explicit FileActions(LocalFileIndex *index, QObject *parent = nullptr, Opener opener = {}, Selector selector = {});

    QString errorText() const { return m_error->text(); }

    /// Whether the file received as \a transferId is still where it was saved.
    Q_INVOKABLE bool canOpen(const QString &transferId) const;
    /// Opens the file received as \a transferId with the desktop's default application.
    Q_INVOKABLE bool open(const QString &transferId);
    /// Has the file manager show the file received as \a transferId selected, or opens its folder
    /// where the file manager cannot do that.
    Q_INVOKABLE void showInFolder(const QString &transferId);

    /// The freedesktop file manager's ShowItems call on the session bus.
    static void selectWithFileManager(const QString &path, std::function<void(bool shown)> done);

signals:
    void errorTextChanged();

private:
    /// The saved file of \a transferId, or an empty text with the error shown.
    QString existingFile(const QString &transferId);
    void showError(const QString &text);

    LocalFileIndex *m_index;
    Opener m_opener;
    Selector m_selector;
    TimedNotice *m_error;
};

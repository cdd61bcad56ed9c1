#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

/// Asks the user for files, or for a folder, through Qt Quick's dialogs; when the dialog cannot be
/// built on this machine it reports a readable error instead of opening.
class FileChooser : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    /// Title of the dialog window.
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    /// Whether several files may be chosen at once.
    Q_PROPERTY(bool multiple READ multiple WRITE setMultiple NOTIFY multipleChanged)
    /// Whether the user chooses one folder instead of files; fixed once the dialog has opened.
    Q_PROPERTY(bool selectFolder READ selectFolder WRITE setSelectFolder NOTIFY selectFolderChanged)
    /// The folder the dialog opens in; the last one chosen from, at first the home folder.
    Q_PROPERTY(QUrl folder READ folder WRITE setFolder NOTIFY folderChanged)
    /// Filters in the dialog's "Label (*.ext ...)" form; empty for all files.
    Q_PROPERTY(QStringList nameFilters READ nameFilters WRITE setNameFilters NOTIFY nameFiltersChanged)
    /// Why the last open() showed no dialog; empty again after a few seconds or a successful open.
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)

public:
    explicit FileChooser(QObject *parent = nullptr);
    ~FileChooser() override;

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    bool multiple() const { return m_multiple; }
    void setMultiple(bool multiple);
    bool selectFolder() const { return m_selectFolder; }
    void setSelectFolder(bool selectFolder);
    QUrl folder() const { return m_folder; }
    void setFolder(const QUrl &folder);
    QStringList nameFilters() const { return m_nameFilters; }
    void setNameFilters(const QStringList &filters);
    QString errorText() const { return m_errorText; }

    /// Shows the dialog, or sets errorText when it cannot be shown.
    Q_INVOKABLE void open();

    /// How long an error stays readable before errorText clears (ms).
    static constexpr int ErrorShownMs = 8000;

signals:
    /// The user chose \a files (one or more local file addresses), or the one folder.
    void accepted(const QList<QUrl> &files);
    void selectFolderChanged();
    void folderChanged();
    void titleChanged();
    void multipleChanged();
    void nameFiltersChanged();
    void errorTextChanged();

private slots:
    void onDialogAccepted();

private:
    /// Builds the dialog once; returns the reason when it cannot be built.
    QString ensureDialog();

    void setErrorText(const QString &text);

    QString m_title;
    bool m_multiple = false;
    bool m_selectFolder = false;
    QStringList m_nameFilters;
    QString m_errorText;
    QUrl m_folder;
    QPointer<QObject> m_dialog;
    QTimer m_errorTimer;
};

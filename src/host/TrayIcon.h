#pragma once

#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>

class QAction;

/// The notification-area icon and its menu; it only reports what the user chose.
class TrayIcon : public QObject
{
    Q_OBJECT

public:
    explicit TrayIcon(QObject *parent = nullptr);

    /// Puts the icon in the notification area.
    void show();
    /// Shows a notice balloon from the icon; clicking it emits noticeClicked().
    void notify(const QString &title, const QString &text);

    QMenu *menu() { return &m_menu; }
    QSystemTrayIcon *icon() { return &m_icon; }
    /// The menu entry with the id \a id (`open`, `quick_transfer`, `logout`, `quit`), or nullptr.
    QAction *action(const QString &id) const;

signals:
    /// "Open Brisko", or a left click on the icon.
    void openRequested();
    void quickTransferRequested();
    void logoutRequested();
    void quitRequested();
    /// A notice balloon was clicked.
    void noticeClicked();
    /// notify() put up a notice.
    void noticeShown(const QString &title, const QString &text);

private:
    QAction *addEntry(const QString &id, const QString &label, void (TrayIcon::*signal)());

    // Declared first, so the icon that refers to it goes before it.
    QMenu m_menu;
    QSystemTrayIcon m_icon;
};

#include "TrayIcon.h"

#include <QAction>
#include <QCursor>

#include "AppIcon.h"
#include "service/BuildInfo.h"

TrayIcon::TrayIcon(QObject *parent)
    : QObject(parent)
{
    addEntry(QStringLiteral("open"), QStringLiteral("Open %1").arg(BuildInfo::productName()), &TrayIcon::openRequested);
    addEntry(QStringLiteral("quick_transfer"), QStringLiteral("Quick Transfer"), &TrayIcon::quickTransferRequested);
    m_menu.addSeparator();
    addEntry(QStringLiteral("logout"), QStringLiteral("Logout"), &TrayIcon::logoutRequested);
    addEntry(QStringLiteral("quit"), QStringLiteral("Exit"), &TrayIcon::quitRequested);

    m_icon.setIcon(AppIcon::icon());
    m_icon.setToolTip(BuildInfo::productName());
    m_icon.setContextMenu(&m_menu);
    // A right click opens the menu on its own. A left click opens it too, and brings the main window
    // back; Qt reports the left button only once it is released, so both happen then.
    connect(&m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason != QSystemTrayIcon::Trigger)
            return;
        m_menu.popup(QCursor::pos());
        emit openRequested();
    });
    connect(&m_icon, &QSystemTrayIcon::messageClicked, this, &TrayIcon::noticeClicked);
}

void TrayIcon::show()
{
    m_icon.show();
}

void TrayIcon::notify(const QString &title, const QString &text)
{
    m_icon.showMessage(title, text, m_icon.icon());
    emit noticeShown(title, text);
}

QAction *TrayIcon::action(const QString &id) const
{
    for (QAction *action : m_menu.actions()) {
        if (action->objectName() == id)
            return action;
    }
    return nullptr;
}

QAction *TrayIcon::addEntry(const QString &id, const QString &label, void (TrayIcon::*signal)())
{
    QAction *action = m_menu.addAction(label);
    action->setObjectName(id);
    connect(action, &QAction::triggered, this, signal);
    return action;
}

#include "HostWindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QScreen>

#include "AppIcon.h"
#include "WindowContext.h"

HostWindow::HostWindow(const QString &label, CloseRule rule, QWindow *parent)
    : QQuickView(parent)
    , m_label(label)
    , m_closeRule(rule)
{
    setFlags(Qt::Window | Qt::FramelessWindowHint);
    setResizeMode(QQuickView::SizeRootObjectToView);
    setIcon(AppIcon::icon());
    // The QML modules are compiled in under qrc:/<URI path>/, which is not a default import path.
    engine()->addImportPath(QStringLiteral("qrc:/"));
}

HostWindow::~HostWindow()
{
    // The page goes first, so that no binding outlives the context it reads.
    setSource(QUrl());
    m_context.reset();
}

QString HostWindow::load(std::unique_ptr<WindowContext> context, const QUrl &source)
{
    m_context = std::move(context);
    rootContext()->setContextProperty(QStringLiteral("app"), m_context.get());
    setSource(source);
    if (status() != QQuickView::Error)
        return {};
    QStringList messages;
    for (const QQmlError &error : errors())
        messages << error.toString();
    return messages.join(u'\n');
}

void HostWindow::centerOnPrimaryScreen()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    setScreen(screen);
    QRect frame(QPoint(), size());
    frame.moveCenter(screen->availableGeometry().center());
    setPosition(frame.topLeft());
}

void HostWindow::bringForward()
{
    show();
    raise();
    requestActivate();
}

void HostWindow::closeEvent(QCloseEvent *event)
{
    if (m_closeRule == CloseRule::Hide) {
        event->ignore();
        hide();
        return;
    }
    QQuickView::closeEvent(event);
    if (event->isAccepted())
        emit closed();
}

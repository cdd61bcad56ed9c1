#include "HostWindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QScreen>

#include "AppIcon.h"
#include "ServiceNetworkAccessFactory.h"
#include "WindowContext.h"
#include "service/ServiceClient.h"
#include "service/ServiceToken.h"
#include "service/SessionStore.h"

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
    installNetworkAccess();
    setInitialProperties({ { QStringLiteral("app"), QVariant::fromValue<AppContext *>(m_context.get()) } });
    setSource(source);
    if (status() != QQuickView::Error)
        return {};
    QStringList messages;
    for (const QQmlError &error : errors())
        messages << error.toString();
    return messages.join(u'\n');
}

void HostWindow::installNetworkAccess()
{
    if (!m_context->serviceClient() || !m_context->session() || engine()->networkAccessManagerFactory())
        return;
    auto token = std::make_shared<ServiceToken>();
    SessionStore *session = m_context->session();
    token->set(session->token());
    connect(session, &SessionStore::tokenChanged, this, [token, session] { token->set(session->token()); });
    // The engine asks the factory for managers on its loader threads until it is gone, so the
    // factory goes with the engine rather than with this window.
    auto *factory = new ServiceNetworkAccessFactory(QUrl(m_context->serviceClient()->baseUrl()), token,
                                                    ServiceNetworkAccessFactory::defaultCacheDirectory());
    engine()->setNetworkAccessManagerFactory(factory);
    connect(engine(), &QObject::destroyed, [factory] { delete factory; });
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
    // show() would be showNormal(): a maximized window would come back at its normal size.
    if (windowStates() & Qt::WindowMinimized)
        setWindowStates(windowStates() & ~Qt::WindowMinimized);
    setVisible(true);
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

#include "TestContexts.h"
#include "TestRecords.h"
#include "theme/Typography.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QtQuickTest>

// Statically linked QML plugins must be imported explicitly, or the engine cannot load their
// modules.
Q_IMPORT_QML_PLUGIN(BriskoPlugin)
Q_IMPORT_QML_PLUGIN(BriskoHostPlugin)

class Setup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        Typography::installApplicationFonts();
        // Stops the whole run through qFatal, as this slot has no test result to fail.
        if (!m_service.start())
            qFatal("The test service did not start: %s", qPrintable(m_service.errorText()));
    }
    // The module lives at qrc:/Brisko, so its qmldir is found from the resource root.
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
        engine->rootContext()->setContextProperty(QStringLiteral("records"), new TestRecords(engine));
        // Every engine's contexts object receives the same service, so accounts created there
        // outlast a single engine.
        engine->rootContext()->setContextProperty(QStringLiteral("contexts"), new TestContexts(&m_service, engine));
    }

private:
    TestService m_service;
};

QUICK_TEST_MAIN_WITH_SETUP(brisko_ui, Setup)

#include "tst_ui_qml.moc"

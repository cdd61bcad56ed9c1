#include <QApplication>
#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>
#include <QQuickView>
#include <cstdio>

#include "service/BuildInfo.h"

Q_IMPORT_QML_PLUGIN(BriskoPlugin)

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(BuildInfo::productName());
    QApplication::setApplicationVersion(BuildInfo::version());
    QApplication::setDesktopFileName(BuildInfo::appId());

    QQuickView view;
    view.setTitle(BuildInfo::productName());
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setSource(QUrl(QStringLiteral("qrc:/Brisko/Main.qml")));
    if (view.status() == QQuickView::Error) {
        std::fprintf(stderr, "error while running Brisko: %s\n", qPrintable(view.errors().value(0).toString()));
        return 1;
    }
    view.resize(1200, 800);
    view.show();
    return app.exec();
}

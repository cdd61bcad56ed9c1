#pragma once

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <functional>

/// Opens web, e-mail and telephone links with the system's default handler; refuses anything else.
class LinkOpener : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("LinkOpener belongs to the host; use app.linkOpener.")

public:
    /// Hands an address to the system; returns whether that succeeded.
    using Opener = std::function<bool(const QUrl &)>;

    /// Uses QDesktopServices::openUrl unless \a opener is given.
    explicit LinkOpener(QObject *parent = nullptr, Opener opener = {});

    /// True when \a url was handed on; false for refused schemes and when the system could not open it.
    Q_INVOKABLE bool open(const QUrl &url);

    static bool isAllowed(const QUrl &url);

private:
    Opener m_opener;
};

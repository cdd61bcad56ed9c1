#include "LinkOpener.h"

#include <QDesktopServices>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcLinks, "brisko.host.links")

LinkOpener::LinkOpener(QObject *parent, Opener opener)
    : QObject(parent)
    , m_opener(opener ? std::move(opener) : Opener(&QDesktopServices::openUrl))
{
}

bool LinkOpener::open(const QUrl &url)
{
    if (!isAllowed(url)) {
        // Other schemes (file:, custom handlers) could start local programs, so they never leave the app.
        qCWarning(lcLinks) << "Refused to open a link that is not web, e-mail or telephone:" << url.scheme();
        return false;
    }
    return m_opener(url);
}

bool LinkOpener::isAllowed(const QUrl &url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == u"http" || scheme == u"https" || scheme == u"mailto" || scheme == u"tel";
}

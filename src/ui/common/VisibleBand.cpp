#include "VisibleBand.h"

#include <algorithm>

VisibleBand::VisibleBand(QObject *parent)
    : QObject(parent)
{
}

void VisibleBand::setItem(QQuickItem *item)
{
    if (m_item == item)
        return;
    m_item = item;
    follow();
    emit itemChanged();
}

void VisibleBand::follow()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_chain.clear();
    for (QQuickItem *link = m_item; link; link = link->parentItem()) {
        m_chain.append(link);
        // A scroll moves the view's content item; a layout moves the items between it and ours.
        m_connections << connect(link, &QQuickItem::yChanged, this, &VisibleBand::update)
                      << connect(link, &QQuickItem::heightChanged, this, &VisibleBand::update)
                      << connect(link, &QQuickItem::parentChanged, this, &VisibleBand::follow);
        if (link != m_item && link->clip())
            break;
    }
    update();
}

void VisibleBand::update()
{
    // Out of a window nothing shows; and an item on its way out, taken off the scene before it is
    // destroyed, must not ask its list for every row on the way.
    if (!m_item || !m_item->window()
        || std::any_of(m_chain.cbegin(), m_chain.cend(), [](const auto &link) { return !link; }))
        return;
    // Positions at rest: the entry motions' transforms pass, the rows a user scrolls to do not.
    qreal offset = 0;
    for (qsizetype i = 0; i + 1 < m_chain.size(); ++i)
        offset += m_chain.at(i)->y();
    const qreal viewHeight = m_chain.constLast()->height();
    const qreal top = std::clamp(-offset, 0.0, m_item->height());
    const qreal bottom = std::clamp(viewHeight - offset, top, m_item->height());
    if (qFuzzyCompare(top, m_top) && qFuzzyCompare(bottom, m_bottom))
        return;
    m_top = top;
    m_bottom = bottom;
    emit bandChanged();
}

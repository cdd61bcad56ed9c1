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
    qreal top = 0;
    qreal bottom = m_item ? m_item->height() : 0;
    if (m_chain.size() > 1 && std::all_of(m_chain.cbegin(), m_chain.cend(), [](const auto &link) { return link; })) {
        // Positions at rest: the entry motions' transforms pass, the rows a user scrolls to do not.
        qreal offset = 0;
        for (qsizetype i = 0; i + 1 < m_chain.size(); ++i)
            offset += m_chain.at(i)->y();
        const qreal viewHeight = m_chain.constLast()->height();
        top = std::clamp(-offset, 0.0, bottom);
        bottom = std::clamp(viewHeight - offset, top, bottom);
    }
    if (qFuzzyCompare(top, m_top) && qFuzzyCompare(bottom, m_bottom))
        return;
    m_top = top;
    m_bottom = bottom;
    emit bandChanged();
}

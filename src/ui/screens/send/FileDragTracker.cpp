/*
 * Turns enter, leave and drop notices into a nesting depth and an active flag. The flag is raised
 * by an entry that carries files and falls when the depth returns to 0, on a drop, or when the
 * tracker is disabled.
 */
#include "FileDragTracker.h"

#include <algorithm>

FileDragTracker::FileDragTracker(QObject *parent)
    : QObject(parent)
{
}

void FileDragTracker::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    if (!enabled) {
        // leave() ignores notices while disabled, so a drag under way must be cleared here or its
        // depth would remain after enabling again.
        setDragDepth(0);
        setDragActive(false);
    }
    emit enabledChanged();
}

bool FileDragTracker::carriesFiles(const QList<QUrl> &urls)
{
    return std::any_of(urls.cbegin(), urls.cend(), [](const QUrl &url) { return url.isLocalFile(); });
}

bool FileDragTracker::enter(bool carriesFiles)
{
    if (!m_enabled)
        return false;
    setDragDepth(m_dragDepth + 1);
    // Text or links dragged over the target only move the count.
    if (carriesFiles)
        setDragActive(true);
    return true;
}

void FileDragTracker::leave()
{
    if (!m_enabled)
        return;
    // Entering a part before leaving its parent moves the depth 1, 2, 1, so the drag stays active.
    // A surplus leave at 0 stays at 0.
    if (m_dragDepth - 1 <= 0) {
        setDragDepth(0);
        setDragActive(false);
        return;
    }
    setDragDepth(m_dragDepth - 1);
}

bool FileDragTracker::drop()
{
    if (!m_enabled)
        return false;
    setDragDepth(0);
    setDragActive(false);
    return true;
}

void FileDragTracker::setDragActive(bool active)
{
    if (m_dragActive == active)
        return;
    m_dragActive = active;
    emit dragActiveChanged();
}

void FileDragTracker::setDragDepth(int depth)
{
    if (m_dragDepth == depth)
        return;
    m_dragDepth = depth;
    emit dragDepthChanged();
}

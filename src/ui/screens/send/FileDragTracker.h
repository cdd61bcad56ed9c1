#pragma once

#include <QList>
#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

/// Follows a drag over a drop target made of nested parts: enter and leave notices of the target
/// and of each part are counted, so that moving from one part to another keeps the drag active.
class FileDragTracker : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A drag tracker belongs to its screen's model.")
    /// True while a drag that carries files is over the target.
    Q_PROPERTY(bool dragActive READ dragActive NOTIFY dragActiveChanged)
    /// Enter notices minus leave notices received; never below 0.
    Q_PROPERTY(int dragDepth READ dragDepth NOTIFY dragDepthChanged)
    /// Whether the target takes drags at all; a disabled target refuses them and counts nothing.
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)

public:
    explicit FileDragTracker(QObject *parent = nullptr);

    bool dragActive() const { return m_dragActive; }
    int dragDepth() const { return m_dragDepth; }
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    /// Whether a drag with \a urls brings files: local ones. Links dragged from a browser bring none.
    Q_INVOKABLE static bool carriesFiles(const QList<QUrl> &urls);
    /// A drag entered the target or one of its parts; returns whether the drop is allowed.
    Q_INVOKABLE bool enter(bool carriesFiles);
    /// A drag left the target or one of its parts.
    Q_INVOKABLE void leave();
    /// The drag ended in a drop; returns whether the drop is taken.
    Q_INVOKABLE bool drop();

signals:
    void dragActiveChanged();
    void dragDepthChanged();
    void enabledChanged();

private:
    void setDragActive(bool active);
    void setDragDepth(int depth);

    bool m_dragActive = false;
    int m_dragDepth = 0;
    bool m_enabled = true;
};

import QtQuick

// Row entry: from 12 px to the left and transparent to its place over 0.3 s. No exit.
Item {
    id: motion

    /// Position in its group's stagger order; -1 starts at once.
    property int staggerIndex: -1
    /// Delay before the motion starts, in milliseconds.
    property int delay: staggerIndex < 0 ? 0 : 80 + 70 * staggerIndex

    implicitWidth: childrenRect.width
    implicitHeight: childrenRect.height
    opacity: 0
    transform: Translate { id: shift; x: -12 }

    SequentialAnimation {
        // A page is built out of sight before it is shown; the motion waits until it can be seen.
        running: motion.visible
        alwaysRunToEnd: true
        PauseAnimation { duration: motion.delay }
        ParallelAnimation {
            EntryTween { target: motion; property: "opacity"; to: 1; duration: 300 }
            EntryTween { target: shift; property: "x"; to: 0; duration: 300 }
        }
    }
}

import QtQuick

// Row entry: from 12 px to the left and transparent to its place over 0.3 s. No exit.
Item {
    id: motion

    /// Position in its group's stagger order; -1 starts at once.
    property int staggerIndex: -1
    /// Delay before the motion starts, in milliseconds.
    property int delay: staggerIndex < 0 ? 0 : 80 + 70 * staggerIndex
    /// Whether the entry plays; a row that is only scrolled into sight is shown in place at once.
    property bool moving: true

    implicitWidth: childrenRect.width
    implicitHeight: childrenRect.height
    opacity: 0
    transform: Translate { id: shift; x: -12 }
    // Read once: a motion under way runs to its end whatever the flag does meanwhile.
    Component.onCompleted: if (!moving) { opacity = 1; shift.x = 0 }

    SequentialAnimation {
        // A page is built out of sight before it is shown; the motion waits until it can be seen.
        running: motion.visible && motion.moving
        alwaysRunToEnd: true
        PauseAnimation { duration: motion.delay }
        ParallelAnimation {
            EntryTween { target: motion; property: "opacity"; to: 1; duration: 300 }
            EntryTween { target: shift; property: "x"; to: 0; duration: 300 }
        }
    }
}

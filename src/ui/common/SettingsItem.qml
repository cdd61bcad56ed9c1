import QtQuick
import QtQuick.Layouts

// One item of a SettingsStagger column: fades in from 20 px lower over 0.35 s, after its turn.
Item {
    id: motion

    /// Position among the column's items.
    property int staggerIndex: 0
    /// Delay before this item starts, in milliseconds.
    property int delay: 50 + 80 * staggerIndex

    Layout.fillWidth: true
    implicitWidth: childrenRect.width
    implicitHeight: childrenRect.height
    opacity: 0
    transform: Translate { id: shift; y: 20 }

    SequentialAnimation {
        // A page is built out of sight before it is shown; the motion waits until it can be seen.
        running: motion.visible
        alwaysRunToEnd: true
        PauseAnimation { duration: motion.delay }
        ParallelAnimation {
            EntryTween { target: motion; property: "opacity"; to: 1; duration: 350 }
            EntryTween { target: shift; property: "y"; to: 0; duration: 350 }
        }
    }
}

import QtQuick
import QtQuick.Layouts

// Settings page motion: the column fades in from 20 px lower and its SettingsItem children follow
// one after another (0.05 s after the column, 0.08 s apart). It has no exit, so leave() ends at once.
ColumnLayout {
    id: motion

    /// Emitted when the page may be replaced; immediately, as this page has no exit motion.
    signal exited()
    /// Delay before the first item starts, in milliseconds.
    readonly property int childDelay: 50
    /// Gap between the starts of consecutive items, in milliseconds.
    readonly property int childStep: 80

    function leave() { exited() }

    opacity: 0
    transform: Translate { id: shift; y: 20 }

    ParallelAnimation {
        // A page is built out of sight before it is shown; the motion waits until it can be seen.
        running: motion.visible
        alwaysRunToEnd: true
        DefaultTween { target: motion; property: "opacity"; to: 1 }
        MoveSpring { target: shift; property: "y"; to: 0 }
    }
}

import QtQuick

// Card entry: from 22 px lower, scale 0.97 and transparent to its place over 0.38 s. No exit.
// Wraps one child, which takes the wrapper's width. The software renderer would rasterize the text
// afresh at every step of the scale, so there the card only rises and fades in.
Item {
    id: motion

    /// Position in its page's stagger order; -1 starts at once.
    property int staggerIndex: -1
    /// Delay before the motion starts, in milliseconds.
    property int delay: staggerIndex < 0 ? 0 : 80 + 70 * staggerIndex

    implicitWidth: childrenRect.width
    implicitHeight: childrenRect.height
    opacity: 0
    scale: GraphicsInfo.api === GraphicsInfo.Software ? 1 : 0.97
    transform: Translate { id: shift; y: 22 }

    SequentialAnimation {
        // A page is built out of sight before it is shown; the motion waits until it can be seen.
        running: motion.visible
        alwaysRunToEnd: true
        PauseAnimation { duration: motion.delay }
        ParallelAnimation {
            EntryTween { target: motion; properties: "opacity,scale"; to: 1; duration: 380 }
            EntryTween { target: shift; property: "y"; to: 0; duration: 380 }
        }
    }
}

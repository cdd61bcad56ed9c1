import QtQuick

// Page entry and exit: rises 16 px while fading in over 0.4 s; leaves 10 px upward while fading out
// over 0.25 s. The blur of the original motion is left out. Use it as the root of a page; the page
// switcher calls leave() and waits for exited().
Item {
    id: motion

    /// Height along the window's bottom edge taken by controls of the page (a message composer, say)
    /// that floating cards must leave uncovered.
    property real bottomClearance: 0

    /// Emitted once the leaving motion has ended.
    signal exited()
    /// Delay after which children with a stagger index start, in milliseconds.
    readonly property int childDelay: 80
    /// Gap between the starts of consecutive children, in milliseconds.
    readonly property int childStep: 70

    /// Plays the leaving motion; exited() follows when it ends.
    function leave() { state = "leaving" }

    opacity: 0
    transform: Translate { id: shift; y: 16 }
    // A page is built out of sight before it is shown; the motion waits until it can be seen.
    Component.onCompleted: if (visible) state = "shown"
    onVisibleChanged: if (visible && state === "") state = "shown"

    states: [
        State {
            name: "shown"
            PropertyChanges { target: motion; opacity: 1 }
            PropertyChanges { target: shift; y: 0 }
        },
        State {
            name: "leaving"
            PropertyChanges { target: motion; opacity: 0 }
            PropertyChanges { target: shift; y: -10 }
        }
    ]
    transitions: [
        Transition {
            to: "shown"
            EntryTween { properties: "opacity,y"; duration: 400 }
        },
        Transition {
            to: "leaving"
            SequentialAnimation {
                NumberAnimation {
                    properties: "opacity,y"
                    duration: 250
                    easing.type: Easing.BezierSpline
                    easing.bezierCurve: [0.55, 0, 1, 0.45, 1, 1]
                }
                ScriptAction { script: motion.exited() }
            }
        }
    ]
}

import QtQuick

// Banner and notice motion: pops from scale 0.92 and transparent on the shared spring while `shown`;
// shrinks back and fades over 0.2 s (ease-in) when `shown` turns false, and stays hidden afterwards.
// Under the software renderer it only fades: a scale there rasterizes the text afresh at every step.
Item {
    id: motion

    /// Whether the content is shown.
    property bool shown: true

    implicitWidth: childrenRect.width
    implicitHeight: childrenRect.height
    visible: shown || leaving.running
    opacity: 0
    scale: GraphicsInfo.api === GraphicsInfo.Software ? 1 : 0.92

    states: State {
        name: "shown"
        when: motion.shown
        PropertyChanges { target: motion; opacity: 1; scale: 1 }
    }
    transitions: [
        Transition {
            to: "shown"
            SpringTransition { properties: "opacity,scale" }
        },
        Transition {
            id: leaving
            from: "shown"
            NumberAnimation {
                properties: "opacity,scale"
                duration: 200
                easing.type: Easing.BezierSpline
                easing.bezierCurve: [0.42, 0, 1, 1, 1, 1]
            }
        }
    ]
}

pragma ComponentBehavior: Bound
import QtQuick
import Brisko

/// "Name is typing" with three dots pulsing one after another; fades in when a name is set.
Row {
    id: line

    /// Whose notice is shown; empty hides the line.
    property string name

    spacing: Theme.spacingSm
    visible: name.length > 0
    opacity: visible ? 1 : 0

    Behavior on opacity { NumberAnimation { duration: Theme.durationControlFade } }

    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: line.name + " is typing"
        textFormat: Text.PlainText
        color: Theme.textMuted
        font.pixelSize: Theme.fontSizeSm
        font.italic: true
    }
    Repeater {
        model: 3
        delegate: Rectangle {
            id: dot
            required property int index
            anchors.verticalCenter: parent.verticalCenter
            width: ChatMetrics.typingDotSize
            height: width
            radius: width / 2
            color: Theme.textMuted
            opacity: ChatMetrics.typingDotDim

            // Each dot starts its pulse a step after its left neighbour, then pulses on its own.
            SequentialAnimation {
                running: line.visible
                PauseAnimation { duration: dot.index * ChatMetrics.typingDotStepMs }
                SequentialAnimation {
                    loops: Animation.Infinite
                    NumberAnimation { target: dot; property: "opacity"; to: 1; duration: ChatMetrics.typingPulseMs / 2 }
                    NumberAnimation { target: dot; property: "opacity"; to: ChatMetrics.typingDotDim; duration: ChatMetrics.typingPulseMs / 2 }
                }
            }
        }
    }
}

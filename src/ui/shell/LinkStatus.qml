import QtQuick
import Brisko

/// The realtime link in a word with a coloured dot: online, reconnecting or offline. Shows nothing
/// while signed out.
Row {
    id: status

    /// The link state as the realtime connection names it.
    property string linkState: "none"
    /// The colour of the dot for the state's tone.
    readonly property color toneColor: LinkStates.tone(linkState) === "success" ? Theme.success
                                     : LinkStates.tone(linkState) === "warning" ? Theme.warning
                                     : LinkStates.tone(linkState) === "danger" ? Theme.danger
                                     : Theme.textMuted

    objectName: "linkStatus"
    visible: linkState !== "none"
    spacing: Theme.spacingSm
    Accessible.role: Accessible.StaticText
    Accessible.name: "Connection: " + label.text

    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: Theme.statusDotSize
        height: width
        radius: width / 2
        color: status.toneColor
        Behavior on color { ColorAnimation { duration: Theme.durationControlFade } }
    }
    Text {
        id: label
        objectName: "linkStatusText"
        anchors.verticalCenter: parent.verticalCenter
        text: LinkStates.label(status.linkState)
        textFormat: Text.PlainText
        color: Theme.textSecondary
        font.pixelSize: Theme.fontSizeXs
        font.weight: Theme.weightMedium
    }
}

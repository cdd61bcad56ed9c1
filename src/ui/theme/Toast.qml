import QtQuick
import Brisko

/// The floating notice: accent (or success) pill with white text, an optional icon and the large shadow.
Item {
    id: toast

    property alias text: label.text
    /// Icon before the text; empty for none.
    property string iconName
    /// Success colouring instead of accent.
    property bool success: false

    implicitWidth: body.implicitWidth
    implicitHeight: body.implicitHeight

    Shadow {
        target: surface
        radius: Theme.radiusMd
    }
    Rectangle {
        id: surface
        anchors.fill: parent
        radius: Theme.radiusMd
        color: toast.success ? Theme.success : Theme.accent
    }
    Row {
        id: body
        spacing: Theme.spacingMd
        padding: Theme.padMd
        leftPadding: Theme.padXl
        rightPadding: Theme.padXl

        Icon {
            anchors.verticalCenter: parent.verticalCenter
            visible: toast.iconName.length > 0
            name: toast.iconName
            size: Theme.iconMedium
            color: Theme.textOnAccent
        }
        Text {
            id: label
            anchors.verticalCenter: parent.verticalCenter
            color: Theme.textOnAccent
            font.pixelSize: Theme.fontSizeControl
            font.weight: Theme.weightMedium
        }
    }
}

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
    /// Danger colouring instead of accent, for errors.
    property bool danger: false
    /// Width beyond which the text wraps.
    property real maximumWidth: Theme.toastMaxWidth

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
        color: toast.danger ? Theme.danger : toast.success ? Theme.success : Theme.accent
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
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, toast.maximumWidth - body.leftPadding - body.rightPadding
                            - (toast.iconName.length > 0 ? Theme.iconMedium + body.spacing : 0))
            wrapMode: Text.Wrap
            color: Theme.textOnAccent
            font.pixelSize: Theme.fontSizeControl
            font.weight: Theme.weightMedium
        }
    }
}

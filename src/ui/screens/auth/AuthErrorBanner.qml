import QtQuick
import Brisko

/// The error banner of the sign-in and registration cards: a warning glyph and the text in danger colours.
Rectangle {
    id: banner

    property alias text: label.text

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight
    radius: Theme.radiusMd
    color: Theme.dangerBg
    border.width: Theme.borderWidth
    border.color: Theme.errorBannerBorder

    Row {
        id: row
        width: banner.width
        spacing: Theme.spacingMd
        padding: Theme.padMd

        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: "exclamation-circle"
            size: Theme.iconBase
            color: Theme.danger
        }
        Text {
            id: label
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            width: row.width - 2 * row.padding - Theme.iconBase - row.spacing
            color: Theme.danger
            font.pixelSize: Theme.fontSizeLabel
            wrapMode: Text.Wrap
        }
    }
}

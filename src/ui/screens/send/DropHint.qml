import QtQuick
import Brisko

/// The dashed box of an empty send card: an upload glyph and the invitation to drop or browse.
Item {
    id: hint

    /// The box was clicked.
    signal clicked()

    implicitHeight: row.implicitHeight + 2 * Theme.pad2xl
    Accessible.role: Accessible.Button
    Accessible.name: label.text

    DashedFrame {
        anchors.fill: parent
        stroke: hover.hovered ? Theme.accent : Theme.borderLight
        fill: hover.hovered ? Theme.accentLight : Theme.transparent
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: Theme.spacingMd

        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: "upload"
            size: Theme.iconLarge
            color: hover.hovered ? Theme.accent : Theme.textMuted
        }
        Text {
            id: label
            anchors.verticalCenter: parent.verticalCenter
            text: "Drag & drop files here, or click to browse"
            textFormat: Text.PlainText
            color: hover.hovered ? Theme.accent : Theme.textSecondary
            font.pixelSize: Theme.fontSizeControl
        }
    }

    HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
    TapHandler { onTapped: hint.clicked() }
}

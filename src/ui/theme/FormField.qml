import QtQuick
import QtQuick.Layouts
import Brisko

/// A form group: a label row above its field, with the gap below the group.
ColumnLayout {
    id: group

    /// The field (and anything else) below the label.
    default property alias field: slot.data
    property alias label: caption.text
    /// Extra items placed after the label text (validity marks and hints).
    property alias labelExtras: extras.data

    spacing: Theme.padFormLabel
    Layout.fillWidth: true
    Layout.bottomMargin: Theme.padLg

    Row {
        spacing: 0
        Text {
            id: caption
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            color: Theme.textSecondary
            font.pixelSize: Theme.fontSizeLabel
            font.weight: Theme.weightMedium
        }
        Row {
            id: extras
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    ColumnLayout {
        id: slot
        spacing: 0
        Layout.fillWidth: true
    }
}

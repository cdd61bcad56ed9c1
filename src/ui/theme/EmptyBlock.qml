import QtQuick
import QtQuick.Layouts
import Brisko

/// The empty-state block: a large muted icon, a line of text and optional actions, centred.
ColumnLayout {
    id: block

    property alias text: label.text
    /// Icon above the text; empty for none.
    property string iconName
    /// Optional heading between icon and text.
    property alias title: heading.text
    /// Items below the text (for example a button).
    default property alias actions: actionRow.data

    spacing: Theme.padLg
    Layout.fillWidth: true

    Item { implicitHeight: Theme.pad5xl - Theme.padLg }
    Icon {
        Layout.alignment: Qt.AlignHCenter
        visible: block.iconName.length > 0
        name: block.iconName
        size: Theme.iconEmpty
        color: Theme.textMuted
    }
    Heading {
        id: heading
        level: 3
        visible: text.length > 0
        horizontalAlignment: Text.AlignHCenter
        Layout.fillWidth: true
    }
    BodyText {
        id: label
        tone: "muted"
        visible: text.length > 0
        horizontalAlignment: Text.AlignHCenter
        Layout.fillWidth: true
    }
    Row {
        id: actionRow
        Layout.alignment: Qt.AlignHCenter
        spacing: Theme.spacingMd
    }
    Item { implicitHeight: Theme.pad5xl - Theme.padLg }
}

import QtQuick
import QtQuick.Layouts
import Brisko

/// A compact card about one person: the small initial circle, the name, an optional role badge and
/// whatever the caller puts at the right (request answers, "Pending", "Add Friend").
Rectangle {
    id: row

    property string initial: "?"
    property string username
    property string role
    property bool withBadge: true
    /// Items at the right end of the row.
    default property alias actions: actionRow.data

    implicitHeight: line.implicitHeight + 2 * Theme.padMd
    radius: Theme.radiusMd
    color: Theme.bgCard
    border.width: Theme.borderWidth
    border.color: Theme.border

    RowLayout {
        id: line
        x: Theme.padLg
        y: Theme.padMd
        width: row.width - 2 * Theme.padLg
        spacing: Theme.spacingXl

        InitialCircle { initial: row.initial; size: Theme.avatarThread }
        Text {
            text: row.username
            textFormat: Text.PlainText
            color: Theme.textPrimary
            font.pixelSize: Theme.fontSizeControl
            font.weight: Theme.weightSemiBold
        }
        RoleBadge { visible: row.withBadge; role: row.role }
        Item { Layout.fillWidth: true }
        Row {
            id: actionRow
            spacing: Theme.spacingMd
        }
    }
}

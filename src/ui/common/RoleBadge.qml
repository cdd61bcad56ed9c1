import QtQuick
import QtQuick.Controls.Basic
import Brisko

/// The pill showing a user's role: glyph and label in the role colour on a tinted, bordered background.
Rectangle {
    id: badge

    /// The user's role value; unknown or missing values show as "User".
    property string role
    /// "sm" (default), "md" or "lg".
    property string size: "sm"

    readonly property var row: RoleTable.role(role)
    readonly property real glyphSize: size === "lg" ? Theme.iconMedium : size === "md" ? Theme.iconSmall : Theme.iconTiny
    readonly property real textSize: size === "lg" ? Theme.fontSizeControl : size === "md" ? Theme.fontSizeSm : Theme.fontSizeXs
    readonly property real padV: size === "lg" ? Theme.spacingXs : size === "md" ? Theme.spacingTiny : Theme.spacingHair
    readonly property real padH: size === "lg" ? Theme.spacingXl : size === "md" ? Theme.spacingMd : Theme.spacingSm

    implicitWidth: content.implicitWidth
    implicitHeight: content.implicitHeight
    radius: height / 2
    color: row.background
    border.width: Theme.borderWidth
    border.color: row.border

    Accessible.role: Accessible.StaticText
    Accessible.name: row.label
    ToolTip.visible: hover.hovered
    ToolTip.text: row.description

    HoverHandler { id: hover }

    Row {
        id: content
        spacing: Theme.spacingXs
        topPadding: badge.padV + Theme.borderWidth
        bottomPadding: topPadding
        leftPadding: badge.padH + Theme.borderWidth
        rightPadding: leftPadding

        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: badge.row.glyph
            size: badge.glyphSize
            color: badge.row.color
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: badge.row.label
            textFormat: Text.PlainText
            color: badge.row.color
            font.pixelSize: badge.textSize
            font.weight: Theme.weightSemiBold
            wrapMode: Text.NoWrap
        }
    }
}

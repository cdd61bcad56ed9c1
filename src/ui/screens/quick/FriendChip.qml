import QtQuick
import Brisko

/// A friend as a pill to choose in the quick-transfer window: small avatar and name.
Rectangle {
    id: chip

    /// The friend's user record.
    property user user
    /// Whether this friend is the chosen one.
    property bool active: false

    signal clicked()

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight
    radius: height / 2
    color: active ? Theme.accentLight : Theme.bgSecondary
    border.width: Theme.borderWidth
    border.color: active || hover.hovered ? Theme.accent : Theme.border
    Accessible.role: Accessible.Button
    Accessible.name: chip.user.username

    Behavior on color { ColorAnimation { duration: Theme.durationControlFade } }
    Behavior on border.color { ColorAnimation { duration: Theme.durationControlFade } }

    HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
    TapHandler { onTapped: chip.clicked() }

    Row {
        id: row
        spacing: Theme.spacingSm
        leftPadding: Theme.spacingXs
        rightPadding: Theme.spacingLg
        topPadding: Theme.spacingXs
        bottomPadding: Theme.spacingXs

        UserAvatar {
            anchors.verticalCenter: parent.verticalCenter
            user: chip.user
            size: Theme.avatarChip
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: chip.user.username
            textFormat: Text.PlainText
            color: chip.active ? Theme.accent : hover.hovered ? Theme.textPrimary : Theme.textSecondary
            font.pixelSize: Theme.fontSizeButtonSm
            font.weight: Theme.weightMedium
        }
    }
}

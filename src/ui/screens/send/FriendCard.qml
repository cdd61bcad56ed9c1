import QtQuick
import QtQuick.Layouts
import Brisko

/// A friend in the Send Files grid: avatar, name and role badge; grows and lifts under the pointer.
Rectangle {
    id: card

    /// The friend's user record.
    property user user

    /// The card was clicked.
    signal clicked()

    implicitHeight: column.implicitHeight + 2 * Theme.padXl
    radius: Theme.radiusLg
    color: Theme.bgCard
    border.width: Theme.borderWidth
    border.color: hover.hovered ? Theme.accent : Theme.border
    scale: tap.pressed ? 0.97 : hover.hovered ? 1.03 : 1
    transform: Translate { y: hover.hovered && !tap.pressed ? -3 : 0; Behavior on y { QuickEase {} } }
    Accessible.role: Accessible.Button
    Accessible.name: card.user.username

    Behavior on scale { ScaleSpring {} }
    Behavior on border.color { ColorAnimation { duration: Theme.durationControlFade } }

    HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
    TapHandler { id: tap; onTapped: card.clicked() }

    ColumnLayout {
        id: column
        anchors.centerIn: parent
        width: parent.width - 2 * Theme.padLg
        spacing: Theme.spacingMd

        UserAvatar {
            Layout.alignment: Qt.AlignHCenter
            user: card.user
            size: Theme.avatarCard
        }
        Text {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: card.user.username
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: Theme.textPrimary
            font.pixelSize: Theme.fontSizeControl
            font.weight: Theme.weightSemiBold
        }
        RoleBadge {
            Layout.alignment: Qt.AlignHCenter
            role: card.user.role
            size: "sm"
        }
    }
}

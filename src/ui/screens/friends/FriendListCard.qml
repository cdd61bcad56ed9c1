import QtQuick
import QtQuick.Layouts
import Brisko

/// A card on the friends page: initial circle, name with role badge, bio, and the optional chat and remove buttons.
Rectangle {
    id: card

    required property string userId
    required property string username
    required property string role
    required property string bio
    required property string initial
    /// Whether the chat and remove buttons are shown.
    property bool withChat: true
    property bool withRemove: true

    signal chatRequested(string userId)
    signal removeRequested(string userId)

    implicitHeight: line.implicitHeight + 2 * Theme.padLg
    radius: Theme.radiusLg
    color: Theme.bgCard
    border.width: Theme.borderWidth
    border.color: hover.hovered ? Theme.borderLight : Theme.border
    scale: hover.hovered ? FriendsMetrics.cardHoverScale : 1
    transform: Translate { y: hover.hovered ? -FriendsMetrics.cardHoverRise : 0; Behavior on y { QuickEase {} } }

    Behavior on scale { QuickEase {} }

    HoverHandler { id: hover }

    RowLayout {
        id: line
        x: Theme.padXl
        y: Theme.padLg
        width: card.width - 2 * Theme.padXl
        spacing: Theme.spacingXl

        InitialCircle { initial: card.initial; size: Theme.avatarMd }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingTiny
            // Fills the column even without a bio, so the name stays beside the circle and the
            // buttons at the right end.
            Row {
                Layout.fillWidth: true
                spacing: Theme.spacingMd
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.username
                    textFormat: Text.PlainText
                    color: Theme.textPrimary
                    font.pixelSize: Theme.fontSizeEmphasis
                    font.weight: Theme.weightSemiBold
                }
                RoleBadge { anchors.verticalCenter: parent.verticalCenter; role: card.role }
            }
            Text {
                Layout.fillWidth: true
                visible: card.bio.length > 0
                text: card.bio
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Theme.textMuted
                font.pixelSize: Theme.fontSizeSm
            }
        }
        IconButton {
            visible: card.withChat
            variant: "primary"
            iconName: "speech-bubble"
            toolTip: "Send message"
            onClicked: card.chatRequested(card.userId)
        }
        IconButton {
            visible: card.withRemove
            variant: "danger"
            iconName: "person-minus"
            toolTip: "Remove friend"
            onClicked: card.removeRequested(card.userId)
        }
    }
}

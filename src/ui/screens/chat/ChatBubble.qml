import QtQuick
import QtQuick.Layouts
import Brisko

/// One message of the open thread: the user's own at the right in accent, others at the left with
/// the sender's avatar, name and badge.
Item {
    id: message

    required property string content
    required property bool own
    required property user sender
    required property bool hasSender
    required property string time

    readonly property bool showsSender: !own && hasSender
    readonly property real maxBubbleWidth: width * ChatMetrics.bubbleWidthShare

    implicitHeight: layout.implicitHeight
    opacity: 0
    // Without the scale under the software renderer, which would rasterize the text at every step.
    scale: GraphicsInfo.api === GraphicsInfo.Software ? 1 : ChatMetrics.bubbleEntryScale
    transform: Translate { id: rise; y: ChatMetrics.bubbleEntryRise }

    ParallelAnimation {
        running: true
        NumberAnimation { target: message; properties: "opacity,scale"; to: 1; duration: ChatMetrics.bubbleEntryMs; easing.type: Easing.OutCubic }
        NumberAnimation { target: rise; property: "y"; to: 0; duration: ChatMetrics.bubbleEntryMs; easing.type: Easing.OutCubic }
    }

    RowLayout {
        id: layout
        width: Math.min(message.maxBubbleWidth, implicitWidth)
        anchors.right: message.own ? parent.right : undefined
        anchors.left: message.own ? undefined : parent.left
        layoutDirection: message.own ? Qt.RightToLeft : Qt.LeftToRight
        spacing: Theme.spacingMd

        UserAvatar {
            Layout.alignment: Qt.AlignBottom
            visible: message.showsSender
            user: message.sender
            size: Theme.avatarSm
        }
        ColumnLayout {
            spacing: Theme.spacingXs
            Layout.maximumWidth: message.maxBubbleWidth - (message.showsSender ? Theme.avatarSm + Theme.spacingMd : 0)

            Row {
                visible: message.showsSender
                spacing: Theme.spacingSm
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: message.sender.username
                    textFormat: Text.PlainText
                    color: Theme.textSecondary
                    font.pixelSize: Theme.fontSizeSm
                    font.weight: Theme.weightSemiBold
                }
                RoleBadge {
                    anchors.verticalCenter: parent.verticalCenter
                    role: message.sender.role
                }
            }

            Rectangle {
                id: bubble
                objectName: "bubble"
                Layout.alignment: message.own ? Qt.AlignRight : Qt.AlignLeft
                Layout.fillWidth: true
                Layout.preferredWidth: body.implicitWidth + 2 * Theme.padMd
                implicitHeight: body.implicitHeight + 2 * Theme.padSm
                radius: Theme.radiusLg
                color: message.own ? Theme.accent : Theme.bgTertiary
                border.width: message.own ? 0 : Theme.borderWidth
                border.color: Theme.border

                // The lower outer corner is sharper: a small square with its own radius covers the round one.
                Rectangle {
                    width: bubble.radius
                    height: bubble.radius
                    x: message.own ? bubble.width - width : 0
                    y: bubble.height - height
                    radius: Theme.radiusSm // the sharper lower outer corner
                    color: bubble.color
                    border.width: bubble.border.width
                    border.color: bubble.border.color
                }
                Rectangle {
                    // Hides the small square's inner border lines (its top and its inner side) where it
                    // meets the bubble's body; only the bubble's own outer border stays.
                    visible: !message.own
                    x: bubble.border.width
                    y: bubble.height - bubble.radius
                    width: bubble.radius - bubble.border.width
                    height: bubble.radius - bubble.border.width
                    color: bubble.color
                }

                ColumnLayout {
                    id: body
                    x: Theme.padMd
                    y: Theme.padSm
                    width: bubble.width - 2 * Theme.padMd
                    spacing: Theme.spacingTiny

                    Text {
                        Layout.fillWidth: true
                        text: message.content
                        textFormat: Text.PlainText
                        wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                        color: message.own ? Theme.textOnAccent : Theme.textPrimary
                        font.pixelSize: Theme.fontSizeControl
                    }
                    Text {
                        Layout.alignment: Qt.AlignRight
                        text: message.time
                        textFormat: Text.PlainText
                        opacity: 0.7
                        color: message.own ? Theme.textOnAccent : Theme.textMuted
                        font.pixelSize: Theme.fontSizeXxs
                    }
                }
            }
        }
    }
}

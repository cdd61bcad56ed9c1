import QtQuick
import QtQuick.Layouts
import Brisko

/// One conversation in the chat list: the friend's avatar, name and the last message's preview.
Rectangle {
    id: entry

    required property string friendId
    required property user friend
    required property string preview
    required property bool active

    signal chosen(string friendId)

    implicitHeight: line.implicitHeight + 2 * Theme.padMd
    radius: Theme.radiusMd
    color: active ? Theme.accentLight : hover.hovered ? Theme.bgHover : Theme.transparent

    Behavior on color { ColorAnimation { duration: Theme.durationControlFade } }

    HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
    TapHandler { onTapped: entry.chosen(entry.friendId) }

    RowLayout {
        id: line
        x: Theme.padMd + (hover.hovered ? ChatMetrics.conversationHoverShift : 0)
        y: Theme.padMd
        width: entry.width - 2 * Theme.padMd
        spacing: Theme.spacingXl

        Behavior on x { QuickEase {} }

        UserAvatar {
            user: entry.friend
            size: Theme.avatarMd
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingTiny

            Text {
                Layout.fillWidth: true
                text: entry.friend.username
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Theme.textPrimary
                font.pixelSize: Theme.fontSizeControl
                font.weight: Theme.weightSemiBold
            }
            Text {
                Layout.fillWidth: true
                text: entry.preview
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Theme.textMuted
                font.pixelSize: Theme.fontSizeSm
            }
        }
    }
}

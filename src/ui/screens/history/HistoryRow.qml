import QtQuick
import QtQuick.Layouts
import Brisko

/// One recorded transfer: direction mark, the other party's avatar, file name, meta line and status.
SlideIn {
    id: row

    required property bool outgoing
    required property user otherUser
    required property string fileName
    required property string meta
    required property string status
    /// Whether the received file is still where it was saved, so that it can be opened.
    required property bool openable
    /// A failed send that can go on, or a failed reception whose kept part can be thrown away.
    required property bool resumable
    required property bool discardable
    /// Whether a hairline follows the row.
    property bool separated: false

    /// "Open" or "Show in folder" was pressed.
    signal openRequested()
    signal showInFolderRequested()
    /// "Resume" or "Discard" was pressed.
    signal resumeRequested()
    signal discardRequested()

    // Every row as tall as one with buttons, so that a long list knows its height before it builds it.
    implicitHeight: Math.max(line.implicitHeight, Theme.iconButtonSize) + 2 * Theme.padMd

    RowLayout {
        id: line
        x: Theme.pad2xl
        y: Theme.padMd
        width: row.width - 2 * Theme.pad2xl
        spacing: Theme.spacingXl

        Icon {
            name: row.outgoing ? "arrow-up" : "arrow-down"
            size: Theme.iconBase
            color: row.outgoing ? Theme.accent : Theme.success
        }
        UserAvatar {
            user: row.otherUser
            size: Theme.avatarSm
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingTiny

            Text {
                Layout.fillWidth: true
                text: row.fileName
                textFormat: Text.PlainText
                elide: Text.ElideMiddle
                color: Theme.textPrimary
                font.pixelSize: Theme.fontSizeControl
                font.weight: Theme.weightSemiBold
            }
            Text {
                Layout.fillWidth: true
                text: row.meta
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Theme.textMuted
                font.pixelSize: Theme.fontSizeMeta
            }
        }
        HistoryAction { name: "historyOpenButton"; active: row.openable; iconName: "open-outside"; toolTip: "Open"; onTriggered: row.openRequested() }
        HistoryAction { name: "historyShowInFolderButton"; active: row.openable; iconName: "folder"; toolTip: "Show in folder"; onTriggered: row.showInFolderRequested() }
        HistoryAction { name: "historyResumeButton"; active: row.resumable; iconName: "refresh"; toolTip: "Resume"; onTriggered: row.resumeRequested() }
        HistoryAction { name: "historyDiscardButton"; active: row.discardable; iconName: "trash"; toolTip: "Discard the part received"; onTriggered: row.discardRequested() }
        StatusPill {
            status: row.status
        }
    }
    Divider {
        visible: row.separated
        y: row.height - height
        width: row.width
    }
}

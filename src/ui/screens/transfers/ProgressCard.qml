import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brisko

/// One transfer's progress: direction and name, the gliding bar and the status line.
Item {
    id: card

    property string fileName
    property real fileSize
    /// Transfer.Send or Transfer.Receive.
    property int direction
    /// Fraction done, 0 to 1.
    property real progress
    property real bytesTransferred
    /// Transfer.Connecting, Transfer.Transferring, Transfer.Completed or Transfer.Failed.
    property int status
    /// Bytes per second.
    property real speed
    /// Failed only: why it ended, in words for the user.
    property string error
    /// Whether the received file can be opened and shown in its folder.
    property bool openable
    /// Failed sends: whether the file is still as sent, so that the transfer can go on.
    property bool resumable
    /// Failed receptions: whether a part is kept for the sender to go on from.
    property bool discardable
    /// Whether the bytes go through a relay server rather than straight to the other user.
    property bool relayed
    /// The other user.
    property string peerName

    readonly property bool finished: ProgressText.finished(status)
    // The engine finds Transfer's enums; qmllint 6.4 does not, as it looks up no value type by an
    // upper-case name (Qt's own StandardKey neither).
    readonly property bool failed: status === Transfer.Failed // qmllint disable unqualified
    /// Longest the file name gets before it is cut.
    readonly property int fileNameWidth: 200

    /// The dismiss cross was pressed.
    signal dismissRequested()
    /// "Cancel" was pressed while the transfer runs.
    signal cancelRequested()
    /// "Open" or "Show in folder" was pressed on a received file.
    signal openRequested()
    signal showInFolderRequested()
    /// "Resume" or "Discard" was pressed on a transfer that broke off.
    signal resumeRequested()
    signal discardRequested()

    implicitHeight: column.implicitHeight + 2 * Theme.spacingLg

    Shadow {
        target: surface
        radius: Theme.radiusLg
        offsetY: Theme.progressShadowOffset
        blur: Theme.progressShadowBlur
        color: Theme.progressCardShadow
    }
    Rectangle {
        id: surface
        anchors.fill: parent
        radius: Theme.radiusLg
        color: Theme.bgSecondary
        border.width: Theme.borderWidth
        border.color: Theme.border

        HoverHandler {}
        TapHandler {}
    }

    ColumnLayout {
        id: column
        x: Theme.spacingXxl
        y: Theme.spacingLg
        width: parent.width - 2 * Theme.spacingXxl
        spacing: Theme.spacingSm

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingSm

            Icon {
                // Transfer's enums are unknown to qmllint 6.4, as above.
                name: card.direction === Transfer.Send ? "arrow-up" : "arrow-down" // qmllint disable unqualified
                size: Theme.iconSmall
                color: card.direction === Transfer.Send ? Theme.accent : Theme.success // qmllint disable unqualified
            }
            Text {
                Layout.maximumWidth: card.fileNameWidth
                text: card.fileName
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Theme.textPrimary
                font.pixelSize: Theme.fontSizeLabel
                font.weight: Theme.weightBold

                HoverHandler { id: nameHover }
                PlainToolTip {
                    visible: nameHover.hovered
                    text: card.fileName
                }
            }
            Item { Layout.fillWidth: true }
            // The received file's actions sit in the header, so that the card keeps its height.
            CardAction {
                name: "openButton"
                active: card.openable
                iconName: "open-outside"
                toolTip: "Open"
                accessibleName: "Open"
                onTriggered: card.openRequested()
            }
            CardAction {
                name: "showInFolderButton"
                active: card.openable
                iconName: "folder"
                toolTip: "Show in folder"
                accessibleName: "Show in folder"
                onTriggered: card.showInFolderRequested()
            }
            CardAction {
                name: "resumeButton"
                active: card.failed && card.resumable
                iconName: "refresh"
                toolTip: "Resume"
                accessibleName: "Resume"
                onTriggered: card.resumeRequested()
            }
            CardAction {
                name: "discardButton"
                active: card.failed && card.discardable
                iconName: "trash"
                toolTip: "Discard the part received"
                accessibleName: "Discard"
                onTriggered: card.discardRequested()
            }
            AppButton {
                objectName: "cancelButton"
                visible: !card.finished
                variant: "plain"
                small: true
                text: "Cancel"
                onClicked: card.cancelRequested()
            }
            // Built once the transfer has finished, as the actions above are.
            Loader {
                id: dismissHolder
                active: card.finished
                visible: active
                sourceComponent: Component {
                    AppButton {
                        objectName: "dismissButton"
                        variant: "plain"
                        small: true
                        leftPadding: 0
                        rightPadding: 0
                        topPadding: 0
                        bottomPadding: 0
                        implicitWidth: Theme.iconTiny
                        implicitHeight: Theme.iconTiny
                        hoverScale: 1.15
                        pressScale: 0.9
                        Accessible.name: "Dismiss"
                        contentItem: Icon {
                            name: "cross"
                            size: Theme.iconTiny
                            color: Theme.textMuted
                        }
                        background: Item {}
                    }
                }
            }
            // Outside a bound file, qmllint follows no id out of a component, and Qt 6.4's Loader
            // builds no bound component: the press is forwarded from here.
            Connections {
                target: dismissHolder.item
                function onClicked() { card.dismissRequested() }
            }
        }

        // The track and its fill, which grows from nothing and glides to each new width.
        Rectangle {
            id: track
            Layout.fillWidth: true
            implicitHeight: Theme.spacingXs
            radius: Theme.spacingTiny
            color: Theme.bgTertiary

            Rectangle {
                objectName: "progressFill"
                height: parent.height
                radius: parent.radius
                width: shown ? track.width * ProgressText.percent(card.progress) / 100 : 0
                color: card.failed ? Theme.danger : Theme.accent
                gradient: card.failed ? null : accentGradient

                property bool shown: false
                Component.onCompleted: shown = true

                Behavior on width { NumberAnimation { duration: Theme.durationProgress; easing.type: Easing.OutQuad } }
            }
            Gradient {
                id: accentGradient
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: Theme.accentGradientStart }
                GradientStop { position: 1; color: Theme.accentGradientEnd }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingSm

            Icon {
                visible: card.finished
                name: card.failed ? "exclamation-circle" : "check"
                size: Theme.iconSmall
                color: card.failed ? Theme.danger : Theme.success
            }
            Icon {
                visible: !card.finished
                name: "loader-ring"
                size: Theme.iconSmall
                color: Theme.accent

                RotationAnimator on rotation {
                    from: 0
                    to: 360
                    duration: Theme.durationTransferSpin
                    loops: Animation.Infinite
                    running: !card.finished
                }
            }
            Text {
                id: statusText
                objectName: "statusLine"
                Layout.fillWidth: true
                text: ProgressText.statusLine(card.status, card.progress, card.bytesTransferred, card.fileSize,
                                              card.error)
                textFormat: Text.PlainText
                // Why a transfer failed is worth a second line; what is cut still shows on hover.
                wrapMode: card.failed ? Text.Wrap : Text.NoWrap
                maximumLineCount: card.failed ? 2 : 1
                elide: Text.ElideRight
                color: Theme.textMuted
                font.pixelSize: Theme.fontSizeStatus

                HoverHandler { id: statusHover }
                PlainToolTip {
                    visible: statusHover.hovered && statusText.truncated
                    text: statusText.text
                }
            }
            RelayMark {
                objectName: "relayMark"
                visible: card.relayed
                peerName: card.peerName
            }
            // Figures of equal width, so that a changing speed keeps still.
            TabularText {
                objectName: "sideText"
                text: ProgressText.sideText(card.status, card.speed, card.fileSize)
                color: Theme.textMuted
                pixelSize: Theme.fontSizeStatus
            }
        }
    }
}

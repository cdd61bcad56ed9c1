pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Brisko

// The quick-transfer window's content at /quick-transfer: friend chips, the drop zone and the send.
Rectangle {
    id: screen

    /// The window this screen belongs to.
    required property AppContext app

    color: Theme.bgPrimary

    QuickTransferModel {
        id: quickSend
        context: screen.app
    }

    FileChooser {
        id: picker
        title: "Choose files to send"
        multiple: true
        onAccepted: (files) => quickSend.addFiles(files)
    }

    QuickTitleBar {
        id: titleBar
        app: screen.app
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
    }

    OfflineBanner {
        id: offlineBanner
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: titleBar.bottom
        text: "You're offline. Still trying…"
        shown: screen.app.realtime?.linkState === "offline"
        onRetryRequested: screen.app.realtime.retryNow()
    }

    ScrollArea {
        id: body
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: offlineBanner.bottom
        anchors.bottom: parent.bottom
        contentHeight: column.implicitHeight + 2 * Theme.padLg

        ColumnLayout {
            id: column
            x: Theme.padXl
            y: Theme.padLg
            width: body.width - 2 * Theme.padXl
            height: Math.max(implicitHeight, body.height - 2 * Theme.padLg)
            spacing: Theme.padLg

            Text {
                text: "Send to"
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.capitalization: Font.AllUppercase
                font.pixelSize: Theme.fontSizeSm
                font.weight: Theme.weightBold
                font.letterSpacing: 0.05 * Theme.fontSizeSm
            }

            Flow {
                Layout.fillWidth: true
                spacing: Theme.spacingSm

                Repeater {
                    model: quickSend.friends
                    delegate: FriendChip {
                        required property var modelData
                        required property int index
                        objectName: "friendChip"
                        user: modelData.user
                        active: quickSend.selectedIndex === index
                        onClicked: quickSend.selectFriend(index)
                    }
                }
                Text {
                    visible: quickSend.friends.length === 0 && quickSend.loadError === ""
                    text: "No friends yet"
                    textFormat: Text.PlainText
                    color: Theme.textMuted
                    font.pixelSize: Theme.fontSizeSm
                }
            }

            // The window is too small for the full failure block: one line and the retry.
            RowLayout {
                objectName: "loadErrorBlock"
                visible: quickSend.loadError !== ""
                Layout.fillWidth: true
                spacing: Theme.spacingMd

                Icon {
                    name: "cloud-off"
                    size: Theme.iconBase
                    color: Theme.danger
                }
                Text {
                    Layout.fillWidth: true
                    text: "Couldn't load your friends: " + quickSend.loadError
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.textSecondary
                    font.pixelSize: Theme.fontSizeSm
                }
                AppButton {
                    objectName: "retryLoadButton"
                    variant: "ghost"
                    small: true
                    text: "Try again"
                    onClicked: quickSend.reload()
                }
            }

            QuickDropZone {
                objectName: "quickDropZone"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.minimumHeight: minimumHeight
                screenModel: quickSend
                onBrowseRequested: picker.open()
            }

            AppButton {
                objectName: "quickSendButton"
                Layout.fillWidth: true
                text: "Send It"
                iconName: "paper-plane"
                iconSize: Theme.iconMedium
                busy: quickSend.sending
                enabled: quickSend.canSend
                hoverScale: 1.02
                pressScale: 0.97
                onClicked: quickSend.send()
            }

            Text {
                objectName: "sentLine"
                Layout.alignment: Qt.AlignHCenter
                text: "Sent!"
                textFormat: Text.PlainText
                color: Theme.success
                font.pixelSize: Theme.fontSizeSm
                font.weight: Theme.weightBold
                visible: opacity > 0
                opacity: quickSend.sentNotice ? 1 : 0
                transform: Translate { y: quickSend.sentNotice ? 0 : 6; Behavior on y { QuickEase {} } }

                Behavior on opacity { QuickEase {} }
            }
        }
    }

    // The chooser's error, else what an accept or a resume could not do where no card says it.
    ErrorNotice {
        objectName: "chooserError"
        message: picker.errorText || (screen.app.transferStore?.noticeText ?? "")
    }
}

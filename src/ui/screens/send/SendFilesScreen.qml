pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Brisko

// The Send Files screen at /dashboard: the friend picker with the recent transfers, or the send
// view for the chosen friend.
PageMotion {
    id: page

    /// The window this screen belongs to.
    required property AppContext app
    /// Where the screen's notices float: the frame's notice layer, or the window where there is none.
    property Item noticeLayer: null

    implicitHeight: views.implicitHeight

    SendFilesPageModel {
        id: sendFilesModel
        context: page.app
    }

    FileChooser {
        id: picker
        title: "Choose files to send"
        multiple: true
        onAccepted: (files) => sendFilesModel.addFiles(files)
    }

    // The picker or the send view, built afresh each time it shows. Repeaters of none or one build
    // it rather than a Loader: Qt 6.4's Loader builds no component of a bound file.
    Item {
        id: views
        width: Math.min(page.width, Theme.pageMaxWidth)
        implicitHeight: childrenRect.height
        anchors.horizontalCenter: parent.horizontalCenter

        Repeater {
            model: sendFilesModel.friendSelected ? 0 : 1
            delegate: pickerView
        }
        Repeater {
            model: sendFilesModel.friendSelected ? 1 : 0
            delegate: sendView
        }
    }

    Component {
        id: pickerView

        ColumnLayout {
            width: views.width
            spacing: Theme.pad2xl

            RiseIn {
                staggerIndex: 0
                Layout.fillWidth: true

                ColumnLayout {
                    width: parent.width
                    spacing: Theme.padSm

                    Row {
                        spacing: Theme.spacingMd
                        Icon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "lightning"
                            size: Theme.iconXxl
                            color: Theme.accent
                        }
                        Heading {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "Send Files"
                        }
                    }
                    BodyText {
                        Layout.fillWidth: true
                        tone: "secondary"
                        text: "Select a friend to start sending files."
                    }
                }
            }

            LoadingBlock {
                visible: sendFilesModel.loading
            }
            RiseIn {
                staggerIndex: 1
                visible: !sendFilesModel.loading && sendFilesModel.loadError !== ""
                Layout.fillWidth: true

                Card {
                    width: parent.width
                    LoadErrorBlock {
                        what: "your friends"
                        error: sendFilesModel.loadError
                        onRetryRequested: sendFilesModel.reload()
                    }
                }
            }
            RiseIn {
                staggerIndex: 1
                visible: !sendFilesModel.loading && sendFilesModel.loadError === "" && sendFilesModel.friends.length === 0
                Layout.fillWidth: true

                Card {
                    width: parent.width
                    EmptyBlock {
                        iconName: "two-people"
                        title: "No friends yet"
                        text: "Add friends to start sending files"
                    }
                }
            }
            FriendGrid {
                objectName: "friendGrid"
                visible: !sendFilesModel.loading && sendFilesModel.friends.length > 0
                Layout.fillWidth: true
                friends: sendFilesModel.friends
                onFriendClicked: (index) => sendFilesModel.selectFriend(index)
            }

            RiseIn {
                staggerIndex: 2
                visible: sendFilesModel.loadError === ""
                Layout.fillWidth: true

                Card {
                    width: parent.width

                    CardHeader {
                        iconName: "history"
                        text: "Recent Transfers"
                    }
                    // Until records are held, loading included.
                    ColumnLayout {
                        objectName: "recentEmpty"
                        visible: sendFilesModel.recentTransfers.length === 0
                        Layout.fillWidth: true
                        Layout.topMargin: Theme.padLg
                        Layout.bottomMargin: Theme.padLg
                        spacing: Theme.padSm

                        Icon {
                            Layout.alignment: Qt.AlignHCenter
                            name: "paper-plane"
                            size: Theme.iconHuge
                            color: Theme.textMuted
                        }
                        BodyText {
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignHCenter
                            tone: "muted"
                            text: "No transfers yet. Select a friend above!"
                        }
                    }
                    Repeater {
                        model: sendFilesModel.recentTransfers
                        delegate: ColumnLayout {
                            id: recentEntry
                            required property var modelData
                            required property int index
                            Layout.fillWidth: true
                            spacing: Theme.padMd

                            Divider {
                                visible: recentEntry.index > 0
                                Layout.fillWidth: true
                            }
                            RecentTransferRow {
                                Layout.fillWidth: true
                                Layout.bottomMargin: Theme.padMd
                                record: recentEntry.modelData
                            }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: sendView

        ColumnLayout {
            width: views.width
            spacing: Theme.padLg

            RiseIn {
                staggerIndex: 0
                AppButton {
                    objectName: "backButton"
                    variant: "ghost"
                    text: "Back"
                    onClicked: sendFilesModel.back()
                    contentItem: Row {
                        spacing: Theme.spacingMd
                        Icon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "arrow-up"
                            rotation: -90
                            size: Theme.iconMedium
                            color: Theme.textSecondary
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "Back"
                            textFormat: Text.PlainText
                            color: Theme.textSecondary
                            font.pixelSize: Theme.fontSizeControl
                            font.weight: Theme.weightMedium
                        }
                    }
                }
            }

            RiseIn {
                staggerIndex: 1
                Layout.fillWidth: true

                SendCard {
                    objectName: "sendCard"
                    width: parent.width
                    sendFiles: sendFilesModel
                    onBrowseRequested: picker.open()
                }
            }
        }
    }

    // The notice floats over the window, not over the scrolling page, on the frame's notice layer.
    PopIn {
        objectName: "sentNotice"
        parent: page.noticeLayer ? page.noticeLayer : page.Window.contentItem
        x: parent ? parent.width - width - Theme.pad2xl : 0
        y: Theme.pad2xl
        shown: sendFilesModel.sentNotice

        Toast {
            success: true
            iconName: "check-circle"
            text: "Files sent!"
        }
    }

    ErrorNotice {
        objectName: "chooserError"
        parent: page.noticeLayer ? page.noticeLayer : page.Window.contentItem
        message: picker.errorText
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Brisko

/// The send view's card for one friend. The whole card takes file drops; it shows the friend,
/// the drop hint or the chosen files, and the send action.
Rectangle {
    id: card

    /// The screen's model.
    property SendFilesPageModel sendFiles

    readonly property user user: sendFiles ? sendFiles.selectedFriend.user : noModel.user
    readonly property bool dragActive: sendFiles ? sendFiles.drag.dragActive : false
    readonly property bool hasFiles: sendFiles ? sendFiles.files.count > 0 : false

    /// The system file picker should open.
    signal browseRequested()

    QtObject {
        id: noModel
        /// A null user, shown while no model is set.
        property user user
    }

    implicitHeight: column.implicitHeight + 2 * Theme.pad3xl
    radius: Theme.radiusLg
    color: dragActive ? Theme.accentLight : Theme.bgCard
    border.width: dragActive ? Theme.borderWidthThick : Theme.borderWidth
    border.color: dragActive ? Theme.accent : Theme.border

    Behavior on color { ColorAnimation { duration: Theme.durationSendCard } }
    Behavior on border.color { ColorAnimation { duration: Theme.durationSendCard } }

    DropArea {
        objectName: "sendDropArea"
        anchors.fill: parent
        onEntered: (drag) => drag.accepted = card.sendFiles.drag.enter(card.sendFiles.drag.carriesFiles(drag.urls))
        onExited: card.sendFiles.drag.leave()
        onDropped: (drop) => { card.sendFiles.dropFiles(drop.urls); drop.accept() }
    }

    ColumnLayout {
        id: column
        anchors.top: parent.top
        anchors.topMargin: Theme.pad3xl
        anchors.horizontalCenter: parent.horizontalCenter
        width: parent.width - 2 * Theme.pad3xl
        spacing: Theme.padLg

        AvatarDropZone {
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: Theme.padSm
            user: card.user
            dragActive: card.dragActive
        }
        Heading {
            Layout.alignment: Qt.AlignHCenter
            level: 2
            text: card.user.username
        }
        RoleBadge {
            Layout.alignment: Qt.AlignHCenter
            role: card.user.role
            size: "md"
        }
        BodyText {
            Layout.fillWidth: true
            visible: text.length > 0
            horizontalAlignment: Text.AlignHCenter
            tone: "secondary"
            font.pixelSize: Theme.fontSizeLabel
            text: card.user.bio
        }

        DropHint {
            objectName: "dropHint"
            Layout.fillWidth: true
            Layout.topMargin: Theme.padLg
            visible: !card.hasFiles
            onClicked: card.browseRequested()
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.topMargin: Theme.padLg
            visible: card.hasFiles
            spacing: Theme.padSm

            Repeater {
                model: card.sendFiles ? card.sendFiles.files : null
                delegate: ChosenFileRow {
                    required property int index
                    required name
                    required sizeText
                    Layout.fillWidth: true
                    onRemoveRequested: card.sendFiles.removeFile(index)
                }
            }
            Row {
                Layout.alignment: Qt.AlignHCenter
                spacing: Theme.spacingMd
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Drop more files or"
                    textFormat: Text.PlainText
                    color: Theme.textMuted
                    font.pixelSize: Theme.fontSizeLabel
                }
                AppButton {
                    objectName: "browseButton"
                    anchors.verticalCenter: parent.verticalCenter
                    variant: "ghost"
                    small: true
                    text: "Browse"
                    onClicked: card.browseRequested()
                }
            }
        }

        // The action area rises into place while files are chosen.
        ColumnLayout {
            id: actions
            Layout.fillWidth: true
            Layout.topMargin: Theme.padLg
            spacing: Theme.padMd
            visible: opacity > 0
            opacity: card.hasFiles ? 1 : 0
            transform: Translate { y: card.hasFiles ? 0 : 10; Behavior on y { QuickEase {} } }

            Behavior on opacity { QuickEase {} }

            Text {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: card.sendFiles ? card.sendFiles.files.summary : ""
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.pixelSize: Theme.fontSizeLabel
            }
            AppButton {
                objectName: "sendButton"
                Layout.alignment: Qt.AlignHCenter
                text: "Send It"
                iconName: "paper-plane"
                iconSize: Theme.iconLarge
                font.pixelSize: Theme.fontSizeBody
                leftPadding: Theme.pad3xl
                rightPadding: Theme.pad3xl
                topPadding: Theme.padMd
                bottomPadding: Theme.padMd
                busy: card.sendFiles ? card.sendFiles.sending : false
                enabled: card.sendFiles ? card.sendFiles.canSend : false
                hoverScale: 1.03
                pressScale: 0.97
                onClicked: card.sendFiles.send()
            }
        }
    }
}

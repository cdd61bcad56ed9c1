pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Brisko

/// The chat page, edge to edge: the conversations at the left, the open thread and its input at the right.
PageMotion {
    id: page

    /// The window this screen belongs to.
    required property AppContext app

    bottomClearance: chat.hasOpenConversation ? composer.height : 0

    ChatModel {
        id: chat
        context: page.app
    }

    // The page gives up the page area's margins.
    Item {
        x: -Theme.pad3xl
        y: -Theme.pad3xl
        width: page.width + 2 * Theme.pad3xl
        height: page.height + 2 * Theme.pad3xl

        Rectangle {
            id: listPane
            width: ChatMetrics.chatPaneWidth
            height: parent.height
            color: Theme.bgSecondary

            Divider {
                anchors.right: parent.right
                height: parent.height
            }

            ColumnLayout {
                anchors.fill: parent
                anchors.rightMargin: Theme.borderWidth
                spacing: 0

                RowLayout {
                    Layout.margins: Theme.padXl
                    spacing: Theme.spacingLg
                    Icon { name: "speech-bubble"; size: Theme.iconLarge; color: Theme.accent }
                    Heading { level: 3; text: "Messages" }
                }
                Divider { Layout.fillWidth: true }

                LoadErrorBlock {
                    Layout.leftMargin: Theme.padLg
                    Layout.rightMargin: Theme.padLg
                    visible: !chat.loading && chat.loadError !== ""
                    what: "your conversations"
                    error: chat.loadError
                    onRetryRequested: chat.reload()
                }
                BodyText {
                    Layout.fillWidth: true
                    Layout.topMargin: Theme.pad2xl
                    visible: !chat.loading && chat.loadError === "" && chat.conversations.count === 0
                    horizontalAlignment: Text.AlignHCenter
                    tone: "muted"
                    text: "No conversations yet"
                }
                ListView {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.margins: Theme.padSm
                    clip: true
                    spacing: Theme.spacingXs
                    model: chat.loading ? null : chat.conversations
                    delegate: ConversationEntry {
                        objectName: "conversationEntry"
                        width: ListView.view.width
                        onChosen: (friendId) => chat.openConversation(friendId)
                    }
                }
            }
        }

        Item {
            id: threadPane
            anchors.left: listPane.right
            anchors.right: parent.right
            height: parent.height

            EmptyBlock {
                anchors.centerIn: parent
                width: parent.width
                visible: !chat.hasOpenConversation
                iconName: "speech-bubble"
                title: "Select a conversation"
                text: "Choose a friend from the left to start chatting"
            }

            ColumnLayout {
                anchors.fill: parent
                visible: chat.hasOpenConversation
                spacing: 0

                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: header.implicitHeight + 2 * Theme.padMd
                    color: Theme.bgSecondary
                    RowLayout {
                        id: header
                        x: Theme.padXl
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: Theme.spacingLg
                        UserAvatar { user: chat.openFriend; size: Theme.avatarThread }
                        Text {
                            text: chat.openFriend.username
                            textFormat: Text.PlainText
                            color: Theme.textPrimary
                            font.pixelSize: Theme.fontSizeEmphasis
                            font.weight: Theme.weightSemiBold
                        }
                        RoleBadge { role: chat.openFriend.role }
                    }
                    Divider { anchors.bottom: parent.bottom; width: parent.width }
                }

                ScrollArea {
                    id: thread
                    objectName: "chatThread"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    contentHeight: messagesColumn.implicitHeight + 2 * Theme.padXl
                    onContentHeightChanged: scrollToEnd()

                    // The end is read as the scroll starts: a binding on contentHeight would still
                    // hold the old height inside this very change's handler.
                    function scrollToEnd() { scroller.to = Math.max(0, contentHeight - height); scroller.restart() }

                    NumberAnimation {
                        id: scroller
                        target: thread
                        property: "contentY"
                        duration: Theme.durationDefault
                        easing.type: Easing.OutCubic
                    }
                    Connections {
                        target: chat
                        function onThreadChanged() { thread.scrollToEnd() }
                    }

                    Column {
                        id: messagesColumn
                        x: Theme.padXl
                        y: Theme.padXl
                        width: thread.width - 2 * Theme.padXl
                        spacing: Theme.padSm

                        Repeater {
                            model: chat.messages
                            delegate: ChatBubble { width: messagesColumn.width }
                        }
                        TypingLine { name: chat.typingName }
                        Text {
                            objectName: "sendNotice"
                            visible: chat.sendNotice.length > 0
                            text: chat.sendNotice
                            textFormat: Text.PlainText
                            color: Theme.danger
                            font.pixelSize: Theme.fontSizeSm
                        }
                    }
                }

                Rectangle {
                    id: composer
                    objectName: "composer"
                    Layout.fillWidth: true
                    implicitHeight: inputRow.implicitHeight + 2 * Theme.padMd
                    color: Theme.bgSecondary
                    Divider { width: parent.width }
                    RowLayout {
                        id: inputRow
                        x: Theme.padXl
                        width: parent.width - 2 * Theme.padXl
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: Theme.spacingLg

                        AppTextField {
                            id: input
                            placeholderText: "Type a message..."
                            text: chat.inputText
                            onTextEdited: chat.editInput(text)
                            Keys.onReturnPressed: (event) => { event.accepted = !(event.modifiers & Qt.ShiftModifier); if (event.accepted) chat.send() }
                            Keys.onEnterPressed: (event) => { event.accepted = !(event.modifiers & Qt.ShiftModifier); if (event.accepted) chat.send() }
                        }
                        IconButton {
                            iconName: "paper-plane"
                            iconSize: Theme.iconMedium
                            toolTip: "Send"
                            enabled: chat.canSend
                            hoverScale: ChatMetrics.sendHoverScale
                            pressScale: ChatMetrics.sendPressScale
                            onClicked: chat.send()
                        }
                    }
                }
            }
        }
    }
}

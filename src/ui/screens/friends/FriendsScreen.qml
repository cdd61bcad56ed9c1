pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Dialogs
import QtQuick.Layouts
import Brisko

/// The friends page: friends, requests both ways and the user search, with a toast for every result.
PageMotion {
    id: page

    /// The window this screen belongs to.
    required property AppContext app
    /// Where the screen's notices float: the frame's notice layer, or the window where there is none.
    property Item noticeLayer: null

    implicitHeight: column.implicitHeight

    FriendsModel {
        id: friends
        context: page.app
    }

    MessageDialog {
        id: confirmRemoval
        text: "Remove this friend?"
        buttons: MessageDialog.Ok | MessageDialog.Cancel
        modality: Qt.ApplicationModal
        onAccepted: friends.confirmRemoval()
        onRejected: friends.cancelRemoval()
    }
    Connections {
        target: friends
        function onRemovalQuestionRequested() { confirmRemoval.open() }
    }

    // Fixed near the window's top right corner, above the page.
    PopIn {
        objectName: "friendsNotice"
        parent: page.noticeLayer ? page.noticeLayer : (page.Window.window ? page.Window.window.contentItem : page)
        anchors.top: parent ? parent.top : undefined
        anchors.right: parent ? parent.right : undefined
        anchors.topMargin: Theme.pad2xl
        anchors.rightMargin: Theme.pad2xl
        shown: friends.toast.length > 0
        Toast { id: toast }
        // The text stays while the toast leaves.
        Binding { target: toast; property: "text"; value: friends.toast; when: friends.toast.length > 0; restoreMode: Binding.RestoreNone }
    }

    ColumnLayout {
        id: column
        width: Math.min(page.width, Theme.pageMaxWidth)
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 0

        RiseIn {
            Layout.fillWidth: true
            Layout.bottomMargin: Theme.pad2xl
            Heading { width: parent.width; text: "Friends" }
        }

        TabBarRow {
            TabButtonItem {
                text: "Friends (" + friends.friends.count + ")"
                iconName: "two-people"
                iconSize: Theme.iconBase
                active: friends.tab === "friends"
                onClicked: friends.tab = "friends"
            }
            TabButtonItem {
                text: "Requests (" + friends.incoming.count + ")"
                iconName: "clock"
                iconSize: Theme.iconBase
                active: friends.tab === "requests"
                onClicked: friends.tab = "requests"
            }
            TabButtonItem {
                text: "Find Users"
                iconName: "magnifier"
                iconSize: Theme.iconBase
                active: friends.tab === "search"
                onClicked: friends.tab = "search"
            }
        }

        // The open tab, built afresh each time it opens. Repeaters of none or one build it rather
        // than a Loader: Qt 6.4's Loader builds no component of a bound file.
        Repeater {
            model: friends.tab !== "requests" && friends.tab !== "search" ? 1 : 0
            delegate: friendsTab
        }
        Repeater {
            model: friends.tab === "requests" ? 1 : 0
            delegate: requestsTab
        }
        Repeater {
            model: friends.tab === "search" ? 1 : 0
            delegate: searchTab
        }
    }

    Component {
        id: friendsTab
        RiseIn {
            Layout.fillWidth: true
            ColumnLayout {
                width: parent.width
                spacing: Theme.padMd

                LoadingBlock { visible: friends.loading }
                LoadErrorBlock {
                    visible: !friends.loading && friends.loadError !== ""
                    what: "your friends"
                    error: friends.loadError
                    onRetryRequested: friends.reload()
                }
                EmptyBlock {
                    visible: !friends.loading && friends.loadError === "" && friends.friends.count === 0
                    iconName: "two-people"
                    text: "No friends yet. Search for people to connect!"
                    AppButton {
                        text: " Find Users"
                        iconName: "magnifier"
                        onClicked: friends.tab = "search"
                    }
                }
                Repeater {
                    model: friends.loading || friends.loadError !== "" ? null : friends.friends
                    delegate: FriendListCard {
                        objectName: "friendListCard"
                        Layout.fillWidth: true
                        onChatRequested: (userId) => friends.openChat(userId)
                        onRemoveRequested: (userId) => friends.askRemove(userId)
                    }
                }
            }
        }
    }

    Component {
        id: requestsTab
        RiseIn {
            Layout.fillWidth: true
            ColumnLayout {
                width: parent.width
                spacing: Theme.padMd

                LoadingBlock { visible: friends.loading }
                LoadErrorBlock {
                    visible: !friends.loading && friends.loadError !== ""
                    what: "your requests"
                    error: friends.loadError
                    onRetryRequested: friends.reload()
                }
                EmptyBlock {
                    visible: !friends.loading && friends.loadError === "" && friends.incoming.count === 0 && friends.outgoing.count === 0
                    iconName: "person-check"
                    text: "No pending requests"
                }
                Heading {
                    visible: friends.incoming.count > 0
                    level: 3
                    text: "Incoming Requests"
                }
                Repeater {
                    model: friends.incoming
                    delegate: SlideIn {
                        id: incomingEntry
                        required property string entryId
                        required property string username
                        required property string role
                        required property string initial
                        required property bool hasUser
                        Layout.fillWidth: true
                        PersonRow {
                            width: incomingEntry.width
                            initial: incomingEntry.initial
                            username: incomingEntry.username
                            role: incomingEntry.role
                            withBadge: incomingEntry.hasUser
                            AppButton {
                                variant: "success"
                                small: true
                                text: " Accept"
                                iconName: "check"
                                iconSize: Theme.iconSmall
                                onClicked: friends.respond(incomingEntry.entryId, "accept")
                            }
                            AppButton {
                                variant: "danger"
                                small: true
                                text: " Decline"
                                iconName: "cross"
                                iconSize: Theme.iconSmall
                                onClicked: friends.respond(incomingEntry.entryId, "decline")
                            }
                        }
                    }
                }
                Heading {
                    visible: friends.outgoing.count > 0
                    Layout.topMargin: friends.incoming.count > 0 ? Theme.padLg : 0
                    level: 3
                    text: "Sent Requests"
                }
                Repeater {
                    model: friends.outgoing
                    delegate: PersonRow {
                        required username
                        required initial
                        Layout.fillWidth: true
                        withBadge: false
                        BodyText { tone: "secondary"; font.pixelSize: Theme.fontSizeSm; text: "Pending" }
                    }
                }
            }
        }
    }

    Component {
        id: searchTab
        RiseIn {
            Layout.fillWidth: true
            ColumnLayout {
                width: parent.width
                spacing: Theme.padMd

                RowLayout {
                    Layout.fillWidth: true
                    spacing: Theme.spacingLg
                    AppTextField {
                        id: searchField
                        placeholderText: "Search by username..."
                        text: friends.query
                        focus: true
                        Component.onCompleted: forceActiveFocus()
                        onTextEdited: friends.query = text
                        onAccepted: friends.search()
                    }
                    AppButton {
                        text: friends.searching ? "Searching..." : "Search"
                        iconName: "magnifier"
                        enabled: friends.canSearch
                        onClicked: friends.search()
                    }
                }
                Repeater {
                    model: friends.results
                    delegate: SlideIn {
                        id: resultEntry
                        required property string username
                        required property string role
                        required property string initial
                        Layout.fillWidth: true
                        PersonRow {
                            width: resultEntry.width
                            initial: resultEntry.initial
                            username: resultEntry.username
                            role: resultEntry.role
                            AppButton {
                                small: true
                                text: " Add Friend"
                                iconName: "person-plus"
                                iconSize: Theme.iconSmall
                                onClicked: friends.addFriend(resultEntry.username)
                            }
                        }
                    }
                }
            }
        }
    }
}

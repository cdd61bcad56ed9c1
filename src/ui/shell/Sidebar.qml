pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Brisko

/// The navigation sidebar: logo, the signed-in user with the connection status, the six page links,
/// the theme button and logout.
/// It slides in once when the signed-in frame appears.
Rectangle {
    id: sidebar

    /// The window the sidebar belongs to.
    required property AppContext app
    readonly property user user: sidebar.app.session.user
    readonly property bool signedIn: !user.isNull

    width: Theme.sidebarWidth
    color: Theme.bgSecondary
    opacity: 0
    transform: Translate { id: slide; x: -Theme.sidebarEntryOffset }

    Behavior on color { ColorAnimation { duration: Theme.durationThemeFade } }

    ParallelAnimation {
        running: true
        SpringTransition { target: slide; property: "x"; to: 0; friction: 30 }
        SpringTransition { target: sidebar; property: "opacity"; to: 1; friction: 30 }
    }

    SignOut {
        id: signOut
        context: sidebar.app
    }

    ListModel {
        id: entries
        ListElement { route: "/dashboard"; label: "Send Files"; glyph: "dashboard-tiles" }
        ListElement { route: "/transfers"; label: "Transfers"; glyph: "arrows-up-down" }
        ListElement { route: "/chat"; label: "Chat"; glyph: "speech-bubble" }
        ListElement { route: "/friends"; label: "Friends"; glyph: "two-people" }
        ListElement { route: "/profile"; label: "Profile"; glyph: "person-circle" }
        ListElement { route: "/settings"; label: "Settings"; glyph: "gear" }
    }

    Rectangle {
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: Theme.borderWidth
        color: Theme.border
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.rightMargin: Theme.borderWidth
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: Theme.padXl
            Layout.rightMargin: Theme.padXl
            Layout.topMargin: Theme.pad2xl
            Layout.bottomMargin: Theme.pad2xl
            spacing: Theme.spacingLg

            Icon {
                name: "paper-plane"
                size: Theme.iconXl
                color: Theme.accent
            }
            GradientText {
                text: "Brisko"
                font.pixelSize: Theme.fontSizeLogo
                font.weight: Theme.weightBold
            }
        }
        Divider { Layout.fillWidth: true }

        RowLayout {
            objectName: "userBlock"
            visible: sidebar.signedIn
            Layout.fillWidth: true
            Layout.margins: Theme.padXl
            spacing: Theme.spacingXl

            UserAvatar {
                user: sidebar.user
                size: Theme.avatarMd
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: Theme.spacingTiny

                Text {
                    Layout.fillWidth: true
                    text: sidebar.user.username
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: Theme.textPrimary
                    font.pixelSize: Theme.fontSizeEmphasis
                    font.weight: Theme.weightSemiBold
                }
                RoleBadge {
                    role: sidebar.user.role
                    size: "sm"
                }
                LinkStatus {
                    linkState: sidebar.app.realtime?.linkState ?? "none"
                }
            }
        }
        Divider {
            visible: sidebar.signedIn
            Layout.fillWidth: true
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.margins: Theme.padMd
            spacing: Theme.spacingTiny

            Repeater {
                model: entries
                delegate: SidebarLink {
                    required property string route
                    required property string label
                    required property string glyph
                    objectName: "link" + label
                    Layout.fillWidth: true
                    text: label
                    iconName: glyph
                    active: sidebar.app.navigation.isActiveFor(sidebar.app.navigation.path, route)
                    onClicked: sidebar.app.navigation.push(route)
                }
            }
            Item { Layout.fillHeight: true }
        }

        Divider { Layout.fillWidth: true }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.margins: Theme.padMd
            spacing: Theme.spacingTiny

            SidebarLink {
                objectName: "themeButton"
                Layout.fillWidth: true
                text: ThemeOptions.label(sidebar.app.themeStore.theme)
                iconName: ThemeOptions.icon(sidebar.app.themeStore.theme)
                toolTip: "Theme: " + sidebar.app.themeStore.theme
                onClicked: sidebar.app.themeStore.setTheme(ThemeOptions.next(sidebar.app.themeStore.theme))
            }
            SidebarLink {
                objectName: "logoutButton"
                Layout.fillWidth: true
                text: "Logout"
                iconName: "logout-arrow"
                danger: true
                enabled: !signOut.busy
                onClicked: signOut.trigger()
            }
        }
    }
}

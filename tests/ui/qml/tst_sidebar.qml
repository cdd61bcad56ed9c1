import QtQuick
import QtTest
import Brisko

// The sidebar's theme cycle, its active rule and its logout order.
Item {
    id: root
    width: 1200
    height: 800

    Navigation { id: navigation }

    QtObject {
        id: logoutReply
        signal finished()
    }

    QtObject {
        id: session
        property bool loading: false
        property var user: records.user({ id: 7, username: "émile", role: "moderator" })
        property int logoutCalls: 0
        function logout() { logoutCalls += 1; return logoutReply }
    }

    QtObject {
        id: themeStore
        property string theme: "system"
        property string resolvedTheme: "dark"
        property var requested: []
        function setTheme(value) { requested.push(value); theme = value }
    }

    QtObject {
        id: app
        property QtObject session: session
        property QtObject navigation: navigation
        property QtObject themeStore: themeStore
    }

    Component {
        id: sidebarComponent
        Sidebar { height: root.height }
    }

    TestCase {
        name: "Sidebar"
        when: windowShown

        function init() {
            navigation.replace("/dashboard")
            themeStore.requested = []
            session.logoutCalls = 0
        }

        function test_themeButton_data() {
            return [
                { tag: "system", stored: "system", icon: "monitor", label: "System", tip: "Theme: system", next: "light" },
                { tag: "light", stored: "light", icon: "sun", label: "Light", tip: "Theme: light", next: "dark" },
                { tag: "dark", stored: "dark", icon: "moon", label: "Dark", tip: "Theme: dark", next: "system" },
                { tag: "unknown value", stored: "sepia", icon: "moon", label: "Dark", tip: "Theme: sepia", next: "system" }
            ]
        }

        function test_themeButton(data) {
            themeStore.theme = data.stored
            const sidebar = createTemporaryObject(sidebarComponent, root)
            const button = findChild(sidebar, "themeButton")
            compare(button.iconName, data.icon)
            compare(button.text, data.label)
            compare(button.toolTip, data.tip)
            button.clicked()
            compare(themeStore.requested, [data.next])
        }

        function test_fullCycleReturnsToSystem() {
            themeStore.theme = "system"
            const sidebar = createTemporaryObject(sidebarComponent, root)
            const button = findChild(sidebar, "themeButton")
            for (let i = 0; i < 3; ++i)
                button.clicked()
            compare(themeStore.requested, ["light", "dark", "system"])
            compare(button.text, "System")
        }

        function test_activeEntry_data() {
            return [
                { tag: "chat with query", location: "/chat?friend=7", active: "linkChat" },
                { tag: "upper-case dashboard", location: "/DASHBOARD", active: "linkSend Files" },
                { tag: "settings", location: "/settings", active: "linkSettings" }
            ]
        }

        function test_activeEntry(data) {
            const sidebar = createTemporaryObject(sidebarComponent, root)
            navigation.push(data.location)
            const names = ["linkSend Files", "linkTransfers", "linkChat", "linkFriends", "linkProfile", "linkSettings"]
            for (const name of names)
                compare(findChild(sidebar, name).active, name === data.active, name)
        }

        function test_entryClickPushes() {
            const sidebar = createTemporaryObject(sidebarComponent, root)
            findChild(sidebar, "linkFriends").clicked()
            compare(navigation.path, "/friends")
            navigation.back()
            compare(navigation.path, "/dashboard")
        }

        function test_logoutWaitsForTheCall() {
            navigation.push("/profile")
            const sidebar = createTemporaryObject(sidebarComponent, root)
            findChild(sidebar, "logoutButton").clicked()
            compare(session.logoutCalls, 1)
            compare(navigation.path, "/profile")
            logoutReply.finished()
            compare(navigation.path, "/login")
        }

        function test_userBlock() {
            const sidebar = createTemporaryObject(sidebarComponent, root)
            verify(findChild(sidebar, "userBlock").visible)
            session.user = records.user({})
            verify(!findChild(sidebar, "userBlock").visible)
            session.user = records.user({ id: 7, username: "émile", role: "moderator" })
        }
    }
}

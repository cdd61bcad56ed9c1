import QtQuick
import QtTest
import Brisko

// The sidebar's theme cycle, its active rule and its logout order, on a real window context.
Item {
    id: root
    width: 1200
    height: 800

    // A real window context, signed in against the test service.
    property AppContext app: contexts.signedIn("emile", "/dashboard")
    readonly property Navigation navigation: app.navigation
    readonly property ThemeStore themeStore: app.themeStore

    Component {
        id: sidebarComponent
        Sidebar { app: root.app; height: root.height }
    }

    TestCase {
        name: "Sidebar"
        when: windowShown

        function init() {
            if (!root.app.session.signedIn)
                root.app = contexts.signedIn("emile", "/dashboard")
            root.navigation.replace("/dashboard")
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
            root.themeStore.setTheme(data.stored)
            const sidebar = createTemporaryObject(sidebarComponent, root)
            const button = findChild(sidebar, "themeButton")
            compare(button.iconName, data.icon)
            compare(button.text, data.label)
            compare(button.toolTip, data.tip)
            button.clicked()
            compare(root.themeStore.theme, data.next)
        }

        function test_fullCycleReturnsToSystem() {
            root.themeStore.setTheme("system")
            const sidebar = createTemporaryObject(sidebarComponent, root)
            const button = findChild(sidebar, "themeButton")
            const seen = []
            for (let i = 0; i < 3; ++i) {
                button.clicked()
                seen.push(root.themeStore.theme)
            }
            compare(seen, ["light", "dark", "system"])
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
            // The service's answer is still on its way.
            compare(navigation.path, "/profile")
            tryCompare(navigation, "path", "/login")
            verify(!root.app.session.signedIn)
        }

        function test_userBlock() {
            const sidebar = createTemporaryObject(sidebarComponent, root)
            verify(findChild(sidebar, "userBlock").visible)
            root.app.session.logout()
            tryVerify(() => !findChild(sidebar, "userBlock").visible)
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtTest
import Brisko

// Qt's own tooltips take the theme's colours from the window, and follow a change of theme.
Item {
    id: root
    width: 300
    height: 200

    WindowPalette {}

    Component {
        id: tipComponent
        ToolTip { text: "Remove friend" }
    }

    TestCase {
        name: "WindowPalette"
        when: windowShown

        function cleanup() { Theme.resolved = "dark" }

        function test_tooltipFollowsTheTheme_data() {
            return [ { tag: "dark", theme: "dark" }, { tag: "light", theme: "light" } ]
        }

        function test_tooltipFollowsTheTheme(data) {
            const tip = createTemporaryObject(tipComponent, root)
            tip.open()
            Theme.resolved = data.theme
            tryVerify(() => Qt.colorEqual(tip.palette.toolTipBase, Theme.bgTertiary))
            verify(Qt.colorEqual(tip.palette.toolTipText, Theme.textPrimary))
        }
    }
}

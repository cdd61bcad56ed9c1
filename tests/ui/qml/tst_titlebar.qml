import QtQuick
import QtQuick.Window
import QtTest
import Brisko

// The maximize glyph follows the window's state, whoever changed it.
Item {
    id: root
    width: 800
    height: 600

    // The window whose state the bar follows, apart from the test's own.
    Window {
        id: hostWindow
        width: 400
        height: 300
    }

    property AppContext app: contexts.forWindow(hostWindow)

    Component {
        id: barComponent
        TitleBar { app: root.app; width: root.width }
    }

    TestCase {
        name: "TitleBar"
        when: windowShown

        function glyphOf(bar) { return findChild(bar, "maximizeButton").iconName }

        function init() {
            root.app = contexts.forWindow(hostWindow)
            hostWindow.showNormal()
            tryCompare(hostWindow, "visibility", Window.Windowed)
        }

        function test_startsFromTheHostsAnswer_data() {
            return [
                { tag: "normal", maximized: false, glyph: "square" },
                { tag: "maximized", maximized: true, glyph: "two-squares" }
            ]
        }

        function test_startsFromTheHostsAnswer(data) {
            if (data.maximized) {
                hostWindow.showMaximized()
                tryCompare(hostWindow, "visibility", Window.Maximized)
            }
            const bar = createTemporaryObject(barComponent, root)
            compare(glyphOf(bar), data.glyph)
        }

        function test_followsAMaximizeMadeElsewhere() {
            const bar = createTemporaryObject(barComponent, root)
            compare(glyphOf(bar), "square")
            hostWindow.showMaximized()
            tryCompare(findChild(bar, "maximizeButton"), "iconName", "two-squares")
            hostWindow.showNormal()
            tryCompare(findChild(bar, "maximizeButton"), "iconName", "square")
        }

        function test_buttonsActOnTheWindow() {
            const bar = createTemporaryObject(barComponent, root)
            findChild(bar, "maximizeButton").clicked()
            tryCompare(hostWindow, "visibility", Window.Maximized)
            compare(findChild(bar, "maximizeButton").text, "Maximize")
            findChild(bar, "maximizeButton").clicked()
            tryCompare(hostWindow, "visibility", Window.Windowed)
            findChild(bar, "minimizeButton").clicked()
            tryCompare(hostWindow, "visibility", Window.Minimized)
            hostWindow.showNormal()
            findChild(bar, "closeButton").clicked()
            tryCompare(hostWindow, "visible", false)
        }

        function test_withoutHostNothingHappens() {
            root.app = contexts.forWindow(null)
            const bar = createTemporaryObject(barComponent, root)
            findChild(bar, "maximizeButton").clicked()
            findChild(bar, "closeButton").clicked()
            compare(glyphOf(bar), "square")
            compare(findChild(bar, "maximizeButton").text, "Maximize")
        }
    }
}

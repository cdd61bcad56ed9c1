import QtQuick
import QtTest
import Brisko

// The maximize glyph follows the window's state, whoever changed it.
Item {
    id: root
    width: 800
    height: 600

    QtObject {
        id: windowOps
        property bool maximizedNow: false
        property int minimizeCalls: 0
        property int toggleCalls: 0
        property int closeCalls: 0
        signal resized(int width, int height)
        function isMaximized() { return maximizedNow }
        function minimize() { minimizeCalls += 1 }
        function toggleMaximize() { toggleCalls += 1 }
        function close() { closeCalls += 1 }
    }

    QtObject {
        id: app
        property QtObject windowOps: windowOps
    }

    Component {
        id: barComponent
        TitleBar { width: root.width }
    }

    TestCase {
        name: "TitleBar"
        when: windowShown

        function glyphOf(bar) { return findChild(bar, "maximizeButton").iconName }

        function init() {
            windowOps.maximizedNow = false
            windowOps.minimizeCalls = 0
            windowOps.toggleCalls = 0
            windowOps.closeCalls = 0
            app.windowOps = windowOps
        }

        function test_startsFromTheHostsAnswer_data() {
            return [
                { tag: "normal", maximized: false, glyph: "square" },
                { tag: "maximized", maximized: true, glyph: "two-squares" }
            ]
        }

        function test_startsFromTheHostsAnswer(data) {
            windowOps.maximizedNow = data.maximized
            const bar = createTemporaryObject(barComponent, root)
            compare(glyphOf(bar), data.glyph)
        }

        function test_followsAMaximizeMadeElsewhere() {
            const bar = createTemporaryObject(barComponent, root)
            compare(glyphOf(bar), "square")
            windowOps.maximizedNow = true
            compare(glyphOf(bar), "square") // nothing is re-read until the window reports a resize
            windowOps.resized(1920, 1080)
            compare(glyphOf(bar), "two-squares")
            windowOps.maximizedNow = false
            windowOps.resized(1200, 800)
            compare(glyphOf(bar), "square")
            compare(windowOps.toggleCalls, 0)
        }

        function test_buttonsAskTheHost() {
            const bar = createTemporaryObject(barComponent, root)
            findChild(bar, "minimizeButton").clicked()
            findChild(bar, "maximizeButton").clicked()
            findChild(bar, "closeButton").clicked()
            compare([windowOps.minimizeCalls, windowOps.toggleCalls, windowOps.closeCalls], [1, 1, 1])
            compare(findChild(bar, "maximizeButton").text, "Maximize")
        }

        function test_withoutHostNothingHappens() {
            app.windowOps = null
            const bar = createTemporaryObject(barComponent, root)
            findChild(bar, "maximizeButton").clicked()
            findChild(bar, "closeButton").clicked()
            compare(glyphOf(bar), "square")
        }
    }
}

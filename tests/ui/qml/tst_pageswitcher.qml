import QtQuick
import QtTest
import Brisko

// A new page waits for the old page's exit; a query-only change keeps the page.
Item {
    id: root
    width: 800
    height: 600

    // A page whose exit the test finishes by hand.
    component SlowPage: Item {
        property string name
        property bool leaving: false
        signal exited()
        function leave() { leaving = true }
    }

    Component { id: pageA; SlowPage { name: "a" } }
    Component { id: pageB; SlowPage { name: "b" } }
    Component { id: instantPage; Item { property string name: "settings" } }

    Component {
        id: switcherComponent
        PageSwitcher {
            anchors.fill: parent
            pageForRoute: ({ "/a": pageA, "/b": pageB, "/settings": instantPage })
        }
    }

    TestCase {
        name: "PageSwitcher"
        when: windowShown

        function pageOf(switcher) { return findChild(switcher, "pageLoader").item }

        function test_leavingPageFinishesFirst() {
            const switcher = createTemporaryObject(switcherComponent, root, { route: "/a" })
            const first = pageOf(switcher)
            compare(first.name, "a")
            switcher.route = "/b"
            verify(first.leaving)
            compare(pageOf(switcher), first)
            first.exited()
            compare(pageOf(switcher).name, "b")
        }

        function test_pageWithoutExitIsReplacedAtOnce() {
            const switcher = createTemporaryObject(switcherComponent, root, { route: "/settings" })
            switcher.route = "/a"
            compare(pageOf(switcher).name, "a")
        }

        function test_returningDuringExitRebuildsThePage() {
            const switcher = createTemporaryObject(switcherComponent, root, { route: "/a" })
            const first = pageOf(switcher)
            switcher.route = "/b"
            switcher.route = "/a"
            first.exited()
            verify(pageOf(switcher) !== first)
            compare(pageOf(switcher).name, "a")
            verify(!pageOf(switcher).leaving)
        }
    }
}

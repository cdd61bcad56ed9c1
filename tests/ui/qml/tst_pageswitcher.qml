import QtQuick
import QtTest
import Brisko

// A new page is built unseen while the old page leaves, and shows once both are done; a query-only
// change keeps the page.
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
    Component { id: movingPage; PageMotion { property string name: "moving" } }

    Component {
        id: switcherComponent
        PageSwitcher {
            anchors.fill: parent
            pageForRoute: ({ "/a": pageA, "/b": pageB, "/settings": instantPage, "/moving": movingPage })
        }
    }

    TestCase {
        name: "PageSwitcher"
        when: windowShown

        function pageOf(switcher) { return switcher.page }
        // The page being built behind the one on screen, if any.
        function hiddenPage(switcher) {
            for (const name of ["firstPageSlot", "secondPageSlot"]) {
                const slot = findChild(switcher, name)
                if (!slot.visible && slot.item)
                    return slot.item
            }
            return null
        }

        function test_firstPageIsThereAtOnce() {
            const switcher = createTemporaryObject(switcherComponent, root, { route: "/a" })
            compare(pageOf(switcher).name, "a")
            compare(switcher.shownRoute, "/a")
        }

        function test_leavingPageFinishesFirst() {
            const switcher = createTemporaryObject(switcherComponent, root, { route: "/a" })
            const first = pageOf(switcher)
            switcher.route = "/b"
            verify(first.leaving)
            // The next page is built meanwhile, out of sight.
            tryVerify(() => hiddenPage(switcher) !== null)
            compare(hiddenPage(switcher).name, "b")
            compare(pageOf(switcher), first)
            compare(switcher.shownRoute, "/a")
            first.exited()
            compare(pageOf(switcher).name, "b")
            compare(switcher.shownRoute, "/b")
            verify(hiddenPage(switcher) === null)
        }

        function test_exitEndingBeforeTheBuildWaitsForIt() {
            const switcher = createTemporaryObject(switcherComponent, root, { route: "/a" })
            const first = pageOf(switcher)
            switcher.route = "/b"
            first.exited()
            compare(pageOf(switcher), first)
            tryCompare(switcher, "shownRoute", "/b")
            compare(pageOf(switcher).name, "b")
        }

        function test_pageWithoutExitIsReplacedOnceBuilt() {
            const switcher = createTemporaryObject(switcherComponent, root, { route: "/settings" })
            switcher.route = "/a"
            tryCompare(switcher, "shownRoute", "/a")
            compare(pageOf(switcher).name, "a")
        }

        function test_returningDuringExitRebuildsThePage() {
            const switcher = createTemporaryObject(switcherComponent, root, { route: "/a" })
            const first = pageOf(switcher)
            switcher.route = "/b"
            switcher.route = "/a"
            first.exited()
            tryVerify(() => pageOf(switcher) !== first)
            compare(pageOf(switcher).name, "a")
            verify(!pageOf(switcher).leaving)
        }

        function test_entryMotionWaitsUntilThePageShows() {
            const switcher = createTemporaryObject(switcherComponent, root, { route: "/a" })
            const first = pageOf(switcher)
            switcher.route = "/moving"
            tryVerify(() => hiddenPage(switcher) !== null)
            const next = hiddenPage(switcher)
            wait(500)
            compare(next.opacity, 0)
            first.exited()
            compare(pageOf(switcher), next)
            tryCompare(next, "opacity", 1)
        }
    }
}

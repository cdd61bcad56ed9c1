import QtQuick
import QtTest
import Brisko

// The visible part of an item inside a clipping scroll view follows the scroll and the item's place
// in the layout, and stays within the item.
Item {
    id: root
    width: 400
    height: 600

    Flickable {
        id: view
        width: 300
        height: 400
        clip: true
        contentHeight: column.height

        Column {
            id: column
            width: parent.width
            Item { id: above; width: 10; height: 300 }
            Item { id: target; width: 10; height: 1000 }
        }
    }
    VisibleBand { id: band; item: target }

    // Not clipped by anything: the window's content item bounds it.
    Item {
        id: loose
        y: 500
        width: 10
        height: 400
    }
    VisibleBand { id: looseBand; item: loose }

    TestCase {
        name: "VisibleBand"
        when: windowShown

        function init() {
            view.contentY = 0
            above.height = 300
            tryCompare(target, "y", 300)
        }

        function test_followsScroll_data() {
            return [
                { tag: "item below the top, partly in sight", contentY: 0, top: 0, bottom: 100 },
                { tag: "scrolled into the item", contentY: 500, top: 200, bottom: 600 },
                { tag: "scrolled to the item's end", contentY: 900, top: 600, bottom: 1000 }
            ]
        }
        function test_followsScroll(data) {
            view.contentY = data.contentY
            compare(band.top, data.top)
            compare(band.bottom, data.bottom)
        }

        function test_followsLayout() {
            // The column places its children at its next polish.
            above.height = 450
            tryCompare(band, "bottom", 0)
            compare(band.top, 0)
            above.height = 0
            tryCompare(band, "bottom", 400)
        }

        // A page being unloaded leaves the scene first: its list must not then ask for every row.
        function test_keptWhileOutOfTheWindow() {
            view.contentY = 500
            compare(band.bottom, 600)
            target.parent = null
            compare(band.top, 200)
            compare(band.bottom, 600)
            target.parent = column
            tryCompare(target, "y", 300)
            compare(band.bottom, 600)
        }

        function test_unclippedItemIsBoundedByTheWindow() {
            compare(looseBand.top, 0)
            compare(looseBand.bottom, root.height - loose.y)
        }
    }
}

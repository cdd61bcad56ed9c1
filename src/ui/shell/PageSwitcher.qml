pragma ComponentBehavior: Bound
import QtQuick
import Brisko

/// Shows the page of the current route. A new route's page is built in the background, a little at a
/// time between frames, while the leaving page plays its exit motion; it comes on screen when both
/// are done. A change of the query alone keeps the page as it is.
Item {
    id: switcher

    /// The canonical route to show.
    property string route
    /// The page component of each route.
    property var pageForRoute: ({})
    /// The route whose page is on screen (it lags `route` while a page leaves or the next one builds).
    readonly property string shownRoute: front.route
    /// The page on screen.
    readonly property Item page: front.item

    /// The shown page's bottom clearance: what the floating cards must leave uncovered.
    readonly property real bottomClearance: page && page.bottomClearance !== undefined ? page.bottomClearance : 0

    // Two slots take turns: the front one shows the page, the back one builds the next one unseen.
    property bool firstInFront: true
    readonly property PageSlot front: firstInFront ? first : second
    readonly property PageSlot back: firstInFront ? second : first
    // The front page's exit motion has ended.
    property bool frontLeft: false
    // Set once the first page is built; later pages are built between frames.
    property bool started: false

    /// Brings the built page forward once the leaving one is gone.
    function swapWhenReady() {
        if (!frontLeft || back.status === Loader.Loading)
            return
        frontLeft = false
        firstInFront = !firstInFront
        back.route = ""
    }

    implicitHeight: page ? page.implicitHeight : 0
    // The first page is built at once, so that it is in the window's first frame.
    Component.onCompleted: { front.route = route; started = true }
    onRouteChanged: {
        back.route = route
        if (frontLeft) return
        if (page && page.leave) page.leave(); else { frontLeft = true; swapWhenReady() }
    }

    component PageSlot: Loader {
        id: slot
        /// The route whose page this slot holds; empty for none.
        property string route
        width: switcher.width
        height: switcher.height
        asynchronous: switcher.started
        visible: slot === switcher.front
        sourceComponent: route === "" ? null : switcher.pageForRoute[route] ?? null
        onLoaded: switcher.swapWhenReady()
    }

    PageSlot { id: first; objectName: "firstPageSlot" }
    PageSlot { id: second; objectName: "secondPageSlot" }

    Connections {
        target: switcher.page
        ignoreUnknownSignals: true
        function onExited() { switcher.frontLeft = true; switcher.swapWhenReady() }
    }
}

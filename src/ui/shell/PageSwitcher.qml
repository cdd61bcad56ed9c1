import QtQuick
import Brisko

/// Shows the page of the current route. A new route waits for the leaving page's exit motion before
/// its page enters; a change of the query alone keeps the page as it is.
Item {
    id: switcher

    /// The canonical route to show.
    property string route
    /// The page component of each route.
    property var pageForRoute: ({})
    /// The route whose page is on screen (it lags `route` while a page leaves).
    property string shownRoute

    /// The shown page's bottom clearance: what the floating cards must leave uncovered.
    readonly property real bottomClearance: loader.item && loader.item.bottomClearance !== undefined
                                            ? loader.item.bottomClearance : 0

    /// Puts the page of `target` on screen, building it afresh.
    function show(target) { shownRoute = ""; shownRoute = target }

    implicitHeight: loader.item ? loader.item.implicitHeight : 0
    Component.onCompleted: show(route)
    onRouteChanged: loader.item && loader.item.leave ? loader.item.leave() : show(route)

    Loader {
        id: loader
        objectName: "pageLoader"
        width: switcher.width
        height: switcher.height
        sourceComponent: switcher.pageForRoute[switcher.shownRoute] ?? null
    }

    Connections {
        target: loader.item
        ignoreUnknownSignals: true
        function onExited() { switcher.show(switcher.route) }
    }
}

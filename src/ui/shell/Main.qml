import QtQuick
import Brisko

// Root of every window: applies the window's theme and shows the screen of the current route.
// Everything per window is reached through the context property `app`.
Rectangle {
    id: root

    color: Theme.bgPrimary

    Behavior on color { ColorAnimation { duration: Theme.durationThemeFade } }

    Binding {
        target: Theme
        property: "resolved"
        value: app.themeStore.resolvedTheme
    }

    RoutePages { id: routePages }

    // The nested routes all map to the same frame, so moving between them keeps AppLayout alive.
    // A window without the frame (the fixed-size quick-transfer one) never shows it or its overlays.
    Loader {
        anchors.fill: parent
        sourceComponent: app.navigation.route === "/login" ? routePages.signIn
                       : app.navigation.route === "/register" ? routePages.register
                       : app.navigation.route === "/quick-transfer" || !app.framed ? guardedQuickTransfer
                       : guardedFrame
    }

    Component {
        id: guardedQuickTransfer
        RouteGuard { content: routePages.quickTransfer }
    }
    Component {
        id: guardedFrame
        RouteGuard {
            content: Component { AppLayout { pages: routePages } }
        }
    }
}

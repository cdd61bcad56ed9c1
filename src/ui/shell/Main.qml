import QtQuick
import Brisko

// Root of every window: applies the window's theme and shows the screen of the current route.
Rectangle {
    id: root

    /// The window's context, handed in by the host; every screen reaches its stores through it.
    required property AppContext app

    color: Theme.bgPrimary

    Behavior on color { ColorAnimation { duration: Theme.durationThemeFade } }

    Binding {
        target: Theme
        property: "resolved"
        value: root.app.themeStore.resolvedTheme
    }

    Binding {
        target: ServiceAddress
        property: "baseUrl"
        value: root.app.serviceClient.baseUrl
    }

    WindowPalette {}

    RoutePages { id: routePages; app: root.app }

    // The nested routes all map to the same frame, so moving between them keeps AppLayout alive.
    // A window without the frame (the fixed-size quick-transfer one) never shows it or its overlays.
    Loader {
        anchors.fill: parent
        sourceComponent: root.app.navigation.route === "/login" ? routePages.signIn
                       : root.app.navigation.route === "/register" ? routePages.register
                       : root.app.navigation.route === "/quick-transfer" || !root.app.framed ? guardedQuickTransfer
                       : guardedFrame
    }

    /// A guard that follows this window's session and sends it to the sign-in screen.
    component SessionGuard: RouteGuard {
        id: sessionGuard
        required property AppContext app
        loading: sessionGuard.app.session.loading
        user: sessionGuard.app.session.user
        onSignInRequired: sessionGuard.app.navigation.replace("/login")
    }

    // Loaders build these, so they cannot be bound components (Qt 6.4's Loader refuses those), and
    // outside a bound file qmllint does not follow the ids they read out to this file.
    // qmllint disable unqualified
    Component {
        id: guardedQuickTransfer
        SessionGuard { app: root.app; content: routePages.quickTransfer }
    }
    Component {
        id: guardedFrame
        SessionGuard {
            app: root.app
            content: Component { AppLayout { app: root.app; pages: routePages } }
        }
    }
    // qmllint enable unqualified
}

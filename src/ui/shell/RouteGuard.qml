import QtQuick
import Brisko

/// Wraps guarded content: the loading screen while the session restores, the content for a
/// signed-in user, and a redirect to /login otherwise.
Item {
    id: guard

    /// What to show to a signed-in user.
    property Component content

    RouteGate {
        id: gate
        loading: app.session.loading
        user: app.session.user
        onSignInRequired: app.navigation.replace("/login")
    }

    LoadingScreen {
        anchors.fill: parent
        visible: gate.decision === RouteGate.ShowLoading
    }
    Loader {
        id: contentLoader
        objectName: "guardedContent"
        anchors.fill: parent
        active: gate.decision === RouteGate.ShowContent
        sourceComponent: guard.content
    }
}

import QtQuick
import Brisko

/// Wraps guarded content: the loading screen while the session restores, the content for a
/// signed-in user, and a request to sign in otherwise.
Item {
    id: guard

    /// Whether the session is still being restored.
    property bool loading: true
    /// Who is signed in; a null user is nobody.
    property user user
    /// What to show to a signed-in user.
    property Component content

    /// Nobody is signed in once the restore has ended: the window moves to its sign-in screen.
    signal signInRequired()

    RouteGate {
        id: gate
        loading: guard.loading
        user: guard.user
        onSignInRequired: guard.signInRequired()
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

import QtQuick
import QtTest
import Brisko

// The guard's three outcomes for a signed-out, restoring and signed-in session.
Item {
    id: root
    width: 800
    height: 600

    Navigation { id: navigation }

    // What the window's session says: restoring or not, and who.
    QtObject {
        id: session
        property bool loading: true
        property user user: records.user({})
    }

    Component {
        id: guardComponent
        RouteGuard {
            anchors.fill: parent
            loading: session.loading
            user: session.user
            onSignInRequired: navigation.replace("/login")
            content: Component { Rectangle { objectName: "secret" } }
        }
    }

    TestCase {
        name: "RouteGuard"
        when: windowShown

        function init() {
            navigation.replace("/dashboard")
            session.loading = true
            session.user = records.user({})
        }

        function test_loadingShowsOnlyTheLoadingScreen() {
            const guard = createTemporaryObject(guardComponent, root)
            const text = findChild(guard, "loadingText")
            verify(text.visible)
            compare(text.text, "Loading...")
            compare(findChild(guard, "guardedContent").item, null)
            wait(50)
            compare(navigation.path, "/dashboard")
        }

        function test_signedOutIsSentToSignIn() {
            session.loading = false
            const guard = createTemporaryObject(guardComponent, root)
            tryCompare(navigation, "path", "/login")
            compare(findChild(guard, "guardedContent").item, null)
            // Replaced, not pushed: going back does not return to the guarded page.
            verify(!navigation.canGoBack)
        }

        function test_restoreEndsSignedIn() {
            const guard = createTemporaryObject(guardComponent, root)
            session.user = records.user({ id: 1, username: "ann" })
            session.loading = false
            tryVerify(() => findChild(guard, "guardedContent").item !== null)
            verify(!findChild(guard, "loadingText").visible)
            compare(navigation.path, "/dashboard")
        }

        function test_sessionClearedLaterRedirects() {
            session.user = records.user({ id: 1, username: "ann" })
            session.loading = false
            const guard = createTemporaryObject(guardComponent, root)
            verify(findChild(guard, "guardedContent").item !== null)
            session.user = records.user({})
            tryCompare(navigation, "path", "/login")
        }
    }
}

import QtQuick
import Brisko

// The one place that says which screen each route shows. A screen replaces its placeholder here.
QtObject {
    readonly property Component signIn: Component { PlaceholderPage { title: "Sign In"; withTitleBar: true } }
    readonly property Component register: Component { PlaceholderPage { title: "Create Account"; withTitleBar: true } }
    readonly property Component quickTransfer: Component { PlaceholderPage { title: "Quick Send"; withTitleBar: true } }

    readonly property Component sendFiles: Component { PlaceholderPage { title: "Send Files" } }
    readonly property Component transfers: Component { PlaceholderPage { title: "Transfers" } }
    readonly property Component chat: Component { PlaceholderPage { title: "Chat" } }
    readonly property Component friends: Component { PlaceholderPage { title: "Friends" } }
    readonly property Component profile: Component { PlaceholderPage { title: "Profile" } }
    readonly property Component settings: Component { PlaceholderPage { title: "Settings" } }

    /// The pages of the signed-in frame by route.
    readonly property var pageForRoute: ({
        "/dashboard": sendFiles,
        "/transfers": transfers,
        "/chat": chat,
        "/friends": friends,
        "/profile": profile,
        "/settings": settings
    })

    /// Overlays drawn over every page of the main window: the incoming-offer stack and the
    /// transfer-progress stack (none yet).
    readonly property Component incomingOffers: null
    readonly property Component transferProgress: null
}

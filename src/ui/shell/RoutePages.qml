import QtQuick
import Brisko

// The one place that says which screen each route shows. A screen replaces its placeholder here.
QtObject {
    readonly property Component signIn: Component { SignInScreen {} }
    readonly property Component register: Component { RegisterScreen {} }
    readonly property Component quickTransfer: Component { QuickTransferScreen {} }

    readonly property Component sendFiles: Component { SendFilesScreen {} }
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
    /// transfer-progress stack.
    readonly property Component incomingOffers: Component { IncomingOfferStack { store: app.transferStore } }
    readonly property Component transferProgress: Component { TransferProgressStack { store: app.transferStore } }
}

import QtQuick
import Brisko

// The one place that says which screen each route shows. A screen replaces its placeholder here.
QtObject {
    id: pages

    /// The window whose screens these are.
    required property AppContext app
    /// Where the signed-in frame's screens put their notices; none outside the frame.
    property Item noticeLayer: null

    // Loaders build these, so they cannot be bound components (Qt 6.4's Loader refuses those), and
    // outside a bound file qmllint does not follow the ids they read out to this file.
    // qmllint disable unqualified
    readonly property Component signIn: Component { SignInScreen { app: pages.app } }
    readonly property Component register: Component { RegisterScreen { app: pages.app } }
    readonly property Component quickTransfer: Component { QuickTransferScreen { app: pages.app } }

    readonly property Component sendFiles: Component { SendFilesScreen { app: pages.app; noticeLayer: pages.noticeLayer } }
    readonly property Component transfers: Component { TransferHistoryScreen { app: pages.app } }
    readonly property Component chat: Component { ChatScreen { app: pages.app } }
    readonly property Component friends: Component { FriendsScreen { app: pages.app; noticeLayer: pages.noticeLayer } }
    readonly property Component profile: Component { ProfileScreen { app: pages.app; noticeLayer: pages.noticeLayer } }
    readonly property Component settings: Component { SettingsScreen { app: pages.app; noticeLayer: pages.noticeLayer } }
    // qmllint enable unqualified

    /// The pages of the signed-in frame by route.
    readonly property var pageForRoute: ({
        "/dashboard": sendFiles,
        "/transfers": transfers,
        "/chat": chat,
        "/friends": friends,
        "/profile": profile,
        "/settings": settings
    })

    // Built by loaders too, as the pages above.
    // qmllint disable unqualified
    /// Overlays drawn over every page of the main window: the incoming-offer stack and the
    /// transfer-progress stack.
    readonly property Component incomingOffers: Component { IncomingOfferStack { store: pages.app.transferStore } }
    readonly property Component transferProgress: Component {
        TransferProgressStack {
            store: pages.app.transferStore
            fileActions: pages.app.fileActions
        }
    }
    // qmllint enable unqualified
}

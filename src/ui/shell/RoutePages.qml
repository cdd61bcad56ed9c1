import QtQuick
import Brisko

// The one place that says which screen each route shows. A screen replaces its placeholder here.
QtObject {
    readonly property Component signIn: Component { SignInScreen {} }
    readonly property Component register: Component { RegisterScreen {} }
    readonly property Component quickTransfer: Component { QuickTransferScreen {} }

    readonly property Component sendFiles: Component { SendFilesScreen {} }
    readonly property Component transfers: Component { TransferHistoryScreen {} }
    readonly property Component chat: Component { ChatScreen {} }
    readonly property Component friends: Component { FriendsScreen {} }
    readonly property Component profile: Component { ProfileScreen {} }
    readonly property Component settings: Component { SettingsScreen {} }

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

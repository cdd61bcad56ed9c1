import QtQuick
import Brisko

/// The signed-in frame of the main window: title bar, sidebar, the offline banner, the scrolling page
/// area and the overlays.
Item {
    id: layout

    /// The window the frame belongs to.
    required property AppContext app
    /// The route table's screens.
    required property RoutePages pages

    OfflineBanner {
        id: offlineBanner
        x: Theme.sidebarWidth
        y: Theme.titlebarHeight
        width: layout.width - Theme.sidebarWidth
        z: 40
        shown: layout.app.realtime.linkState === "offline"
        onRetryRequested: layout.app.realtime.retryNow()
    }

    ScrollArea {
        id: pageArea
        objectName: "pageArea"
        x: Theme.sidebarWidth
        y: Theme.titlebarHeight + offlineBanner.height
        width: layout.width - Theme.sidebarWidth
        height: layout.height - y
        contentHeight: Math.max(switcher.implicitHeight, height - 2 * Theme.pad3xl) + 2 * Theme.pad3xl

        PageSwitcher {
            id: switcher
            x: Theme.pad3xl
            y: Theme.pad3xl
            width: pageArea.width - 2 * Theme.pad3xl
            height: Math.max(implicitHeight, pageArea.height - 2 * Theme.pad3xl)
            route: layout.app.navigation.route
            pageForRoute: layout.pages.pageForRoute
        }
    }

    Sidebar {
        app: layout.app
        x: 0
        y: Theme.titlebarHeight
        height: layout.height - Theme.titlebarHeight
        z: 50
    }

    Loader {
        id: progressOverlay
        anchors.fill: parent
        z: 9998
        sourceComponent: layout.pages.transferProgress
    }
    Binding {
        target: progressOverlay.item
        when: progressOverlay.item !== null
        property: "bottomInset"
        value: switcher.bottomClearance
    }
    Loader {
        anchors.fill: parent
        z: 9999
        sourceComponent: layout.pages.incomingOffers
    }

    // The pages' notices: over the page and the sidebar, under the overlays and the title bar.
    Item {
        id: noticeLayer
        objectName: "noticeLayer"
        anchors.fill: parent
        z: Theme.layerNotice

        // Why a received file could not be opened, from a progress card or the history; else what an
        // accept or a resume could not do where no card says it.
        ErrorNotice {
            objectName: "fileActionError"
            message: (layout.app.fileActions ? layout.app.fileActions.errorText : "")
                     || (layout.app.transferStore ? layout.app.transferStore.noticeText : "")
        }
    }
    Binding {
        target: layout.pages
        property: "noticeLayer"
        value: noticeLayer
    }

    TitleBar {
        app: layout.app
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        z: 9999
    }
}

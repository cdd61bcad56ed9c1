import QtQuick
import Brisko

/// The full-window page of the signed-out screens: the title bar and, below it, one centred card.
Item {
    id: page

    /// The window this page belongs to.
    required property AppContext app
    /// The card shown in the middle.
    default property alias card: holder.data
    /// The widest the card grows.
    readonly property int maxCardWidth: 420

    TitleBar {
        app: page.app
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
    }

    ScrollArea {
        id: area
        anchors.fill: parent
        anchors.topMargin: Theme.titlebarHeight
        contentHeight: Math.max(height, holder.childrenRect.height + 2 * Theme.pad3xl)

        Item {
            id: holder
            width: Math.min(area.width - 2 * Theme.pad3xl, page.maxCardWidth)
            height: childrenRect.height
            x: (area.width - width) / 2
            y: Math.max(Theme.pad3xl, (area.height - height) / 2)
        }
    }
}

import QtQuick
import QtQuick.Controls.Basic
import Brisko

/// A vertically scrolling area with the thin rounded scrollbar of the style.
Flickable {
    id: area

    clip: true
    contentWidth: width
    boundsBehavior: Flickable.StopAtBounds
    flickableDirection: Flickable.VerticalFlick

    ScrollBar.vertical: ScrollBar {
        id: bar
        width: Theme.scrollbarWidth
        padding: 0
        policy: area.contentHeight > area.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
        background: Item {}
        contentItem: Rectangle {
            implicitWidth: Theme.scrollbarWidth
            radius: width / 2
            color: bar.hovered || bar.pressed ? Theme.textMuted : Theme.borderLight
            opacity: bar.active || bar.hovered ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: Theme.durationThemeFade } }
        }
    }
}

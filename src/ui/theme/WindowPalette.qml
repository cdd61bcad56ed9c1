pragma ComponentBehavior: Bound
import QtQuick
import Brisko

/// Gives Qt's own tooltips in this window the theme's colours, through the window palette they
/// inherit. The rest of the palette stays the style's: Qt's fallback file dialog draws its path bar
/// on a fixed white, so a dark window palette would leave that path unreadable.
Item {
    id: themed

    visible: false

    readonly property var target: Window.window

    component Role: Binding {
        target: themed.target
        when: themed.target !== null
    }

    Role { property: "palette.toolTipBase"; value: Theme.bgTertiary }
    Role { property: "palette.toolTipText"; value: Theme.textPrimary }
}

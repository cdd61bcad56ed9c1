import QtQuick
import Brisko

// Hover motion of clickable cards: 2 px up with a soft shadow while hovered, back in place at
// scale 0.98 while pressed, both with QuickEase. Wraps one child.
Item {
    id: motion

    readonly property bool hovered: hover.hovered
    readonly property bool pressed: press.active
    /// Corner radius of the wrapped surface, for its shadow.
    property real radius: Theme.radiusLg

    implicitWidth: childrenRect.width
    implicitHeight: childrenRect.height
    scale: pressed ? 0.98 : 1
    transform: Translate { y: motion.hovered && !motion.pressed ? -2 : 0; Behavior on y { QuickEase {} } }

    Behavior on scale { QuickEase {} }

    HoverHandler { id: hover }
    PointHandler { id: press; acceptedButtons: Qt.LeftButton }

    Shadow {
        x: 0
        y: Theme.hoverLiftOffset
        width: motion.width
        height: motion.height
        target: null
        visible: motion.hovered && !motion.pressed
        radius: motion.radius
        blur: Theme.hoverLiftBlur
        color: Theme.hoverLiftShadow
        z: -1
    }
}

import QtQuick
import Qt5Compat.GraphicalEffects
import Brisko

/// Soft drop shadow under a rounded rectangle; place it before its target so it draws below. Built only
/// where it can be drawn: the software renderer draws no shader effects.
Loader {
    id: shadow

    /// The surface that casts the shadow.
    property Item target
    /// Vertical offset of the shadow, in pixels.
    property real offsetY: Theme.shadowLgOffset
    /// Blur distance of the shadow, in pixels.
    property real blur: Theme.shadowLgBlur
    /// Corner radius of the target.
    property real radius: Theme.radiusLg
    /// Colour of the shadow.
    property color color: Theme.shadowLgColor

    x: target ? target.x : 0
    y: target ? target.y + offsetY : 0
    width: target ? target.width : 0
    height: target ? target.height : 0
    visible: target ? target.visible && target.opacity > 0 : false
    active: GraphicsInfo.api !== GraphicsInfo.Software

    sourceComponent: RectangularGlow {
        spread: 0
    }

    // The glow takes its looks from here: outside a bound file, qmllint follows no id out of a
    // component, and Qt 6.4's Loader builds no bound component.
    Binding { target: shadow.item; property: "glowRadius"; value: shadow.blur / 2 }
    Binding { target: shadow.item; property: "cornerRadius"; value: shadow.radius + shadow.blur / 2 }
    Binding { target: shadow.item; property: "color"; value: shadow.color }
}

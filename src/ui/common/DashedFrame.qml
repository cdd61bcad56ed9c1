import QtQuick
import QtQuick.Shapes
import Brisko

/// A rounded box drawn with a dashed border, filled with `fill`.
Shape {
    id: frame

    property color stroke: Theme.borderLight
    property color fill: Theme.transparent
    property real strokeWidth: Theme.borderWidthThick
    property real radius: Theme.radiusMd
    /// Dash and gap lengths in pixels.
    property real dash: 6
    property real gap: 4

    readonly property real inset: strokeWidth / 2
    readonly property real r: Math.max(0, Math.min(radius, width / 2 - inset, height / 2 - inset))


    ShapePath {
        strokeColor: frame.stroke
        fillColor: frame.fill
        strokeWidth: frame.strokeWidth
        strokeStyle: ShapePath.DashLine
        // Dash lengths are counted in stroke widths.
        dashPattern: [frame.dash / frame.strokeWidth, frame.gap / frame.strokeWidth]
        startX: frame.inset + frame.r
        startY: frame.inset

        PathLine { x: frame.width - frame.inset - frame.r; y: frame.inset }
        PathArc { x: frame.width - frame.inset; y: frame.inset + frame.r; radiusX: frame.r; radiusY: frame.r }
        PathLine { x: frame.width - frame.inset; y: frame.height - frame.inset - frame.r }
        PathArc { x: frame.width - frame.inset - frame.r; y: frame.height - frame.inset; radiusX: frame.r; radiusY: frame.r }
        PathLine { x: frame.inset + frame.r; y: frame.height - frame.inset }
        PathArc { x: frame.inset; y: frame.height - frame.inset - frame.r; radiusX: frame.r; radiusY: frame.r }
        PathLine { x: frame.inset; y: frame.inset + frame.r }
        PathArc { x: frame.inset + frame.r; y: frame.inset; radiusX: frame.r; radiusY: frame.r }
    }

    Behavior on stroke { ColorAnimation { duration: Theme.durationControlFade } }
    Behavior on fill { ColorAnimation { duration: Theme.durationControlFade } }
}

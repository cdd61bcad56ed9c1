import QtQuick

// Tween of the entry presets: decelerating curve (0.25, 0.46, 0.45, 0.94); the duration is the preset's.
NumberAnimation {
    easing.type: Easing.BezierSpline
    easing.bezierCurve: [0.25, 0.46, 0.45, 0.94, 1, 1]
}

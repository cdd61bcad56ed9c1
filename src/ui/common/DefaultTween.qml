import QtQuick

// Tween for opacity, sizes and other properties given without a timing: 0.3 s on (0.25, 0.1, 0.35, 1).
NumberAnimation {
    duration: 300
    easing.type: Easing.BezierSpline
    easing.bezierCurve: [0.25, 0.1, 0.35, 1, 1, 1]
}

import QtQuick

// The short eased tween: 0.2 s on the curve (0.25, 0.1, 0.25, 1).
NumberAnimation {
    duration: 200
    easing.type: Easing.BezierSpline
    easing.bezierCurve: [0.25, 0.1, 0.25, 1, 1, 1]
}

import QtQuick
import QtQuick.Shapes
import Brisko

/// The large loading spinner: a 32 px ring of border colour whose top arc is accent, turning.
Item {
    id: spinner

    /// Whether the ring turns.
    property bool running: visible
    /// Diameter in pixels.
    property real size: Theme.spinnerSize
    /// Ring width in pixels.
    property real stroke: Theme.spinnerStroke
    property color trackColor: Theme.border
    property color arcColor: Theme.accent
    /// Time of one turn in milliseconds.
    property int period: Theme.durationSpin

    implicitWidth: size
    implicitHeight: size
    Accessible.role: Accessible.Animation
    Accessible.name: qsTr("Loading")

    Shape {
        id: ring
        anchors.fill: parent
        antialiasing: true

        ShapePath {
            strokeColor: spinner.trackColor
            strokeWidth: spinner.stroke
            fillColor: Theme.transparent
            PathAngleArc {
                centerX: spinner.size / 2
                centerY: spinner.size / 2
                radiusX: (spinner.size - spinner.stroke) / 2
                radiusY: radiusX
                startAngle: 0
                sweepAngle: 360
            }
        }
        // The top quarter of the ring, as the top border of a round box.
        ShapePath {
            strokeColor: spinner.arcColor
            strokeWidth: spinner.stroke
            fillColor: Theme.transparent
            capStyle: ShapePath.FlatCap
            PathAngleArc {
                centerX: spinner.size / 2
                centerY: spinner.size / 2
                radiusX: (spinner.size - spinner.stroke) / 2
                radiusY: radiusX
                startAngle: -135
                sweepAngle: 90
            }
        }

        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: spinner.period
            loops: Animation.Infinite
            running: spinner.running
        }
    }
}

import QtQuick
import QtQuick.Shapes
import Brisko

/// What the avatar zone shows while files are dragged over the send card: an upload glyph in a
/// circle, ringed by a slowly turning dashed circle 10 px beyond the zone.
Item {
    id: figure

    /// Edge of the zone in pixels.
    property real size: Theme.avatarHero
    /// How far the ring reaches beyond the zone, in pixels.
    readonly property real ringReach: 10

    implicitWidth: size
    implicitHeight: size

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: Theme.bgTertiary
    }
    Icon {
        anchors.centerIn: parent
        name: "upload"
        size: Theme.iconDisplay
        color: Theme.accent
    }

    // Drawn in a 140-unit box: centre 70, radius 62, stroke 3, dashes of 14 with gaps of 10.
    Shape {
        id: ring
        x: -figure.ringReach
        y: -figure.ringReach
        width: figure.size + 2 * figure.ringReach
        height: width

        readonly property real unit: width / 140

        ShapePath {
            strokeColor: Theme.accent
            fillColor: Theme.transparent
            strokeWidth: 3 * ring.unit
            strokeStyle: ShapePath.DashLine
            dashPattern: [14 / 3, 10 / 3]
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: 70 * ring.unit
                centerY: 70 * ring.unit
                radiusX: 62 * ring.unit
                radiusY: 62 * ring.unit
                startAngle: 0
                sweepAngle: 360
            }
        }

        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: Theme.durationDropSpin
            loops: Animation.Infinite
            running: figure.visible
        }
    }
}

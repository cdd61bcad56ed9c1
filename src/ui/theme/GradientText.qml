import QtQuick
import Qt5Compat.GraphicalEffects
import Brisko

/// Text filled with the accent gradient (brand texts and headings).
Item {
    id: root

    property alias text: label.text
    property alias font: label.font
    property alias horizontalAlignment: label.horizontalAlignment
    // Without shader support (software rendering) the gradient cannot be drawn; the plain accent text stays.
    readonly property bool gradientAvailable: GraphicsInfo.api !== GraphicsInfo.Software

    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight

    Text {
        id: label
        textFormat: Text.PlainText
        anchors.fill: parent
        color: Theme.accent
        opacity: root.gradientAvailable ? 0 : 1
        verticalAlignment: Text.AlignVCenter
    }

    LinearGradient {
        anchors.fill: label
        source: label
        visible: root.gradientAvailable
        start: Qt.point(0, 0)
        end: Qt.point(width, height)
        gradient: Gradient {
            GradientStop { position: 0; color: Theme.accentGradientStart }
            GradientStop { position: 1; color: Theme.accentGradientEnd }
        }
    }
}

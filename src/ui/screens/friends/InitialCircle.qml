import QtQuick
import Brisko

/// A circle on the accent gradient holding a user's initial ("?" without a name); never a picture.
Rectangle {
    id: circle

    /// The letter shown.
    property string initial: "?"
    /// Diameter in pixels.
    property real size: Theme.avatarThread

    implicitWidth: size
    implicitHeight: size
    radius: size / 2
    gradient: Gradient {
        orientation: Gradient.Horizontal
        GradientStop { position: 0; color: Theme.accentGradientStart }
        GradientStop { position: 1; color: Theme.accentGradientEnd }
    }

    Text {
        anchors.centerIn: parent
        text: circle.initial
        textFormat: Text.PlainText
        color: Theme.textOnAccent
        font.pixelSize: 0.4 * circle.size
        font.weight: Theme.weightBold
    }
}

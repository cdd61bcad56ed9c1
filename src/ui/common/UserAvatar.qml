import QtQuick
import Qt5Compat.GraphicalEffects
import Brisko

/// A user's round avatar: the profile picture cropped to the circle, else the initial on the accent gradient.
Item {
    id: avatar

    /// The user shown; a null user shows "?".
    property user user
    /// Diameter in pixels.
    property real size: Theme.avatarMd
    /// Letter size; 0.4 × the diameter unless a larger look fixes it.
    property real letterSize: 0.4 * size

    /// The service the picture address may be relative to; the window's own by default.
    property string serviceBase: ServiceAddress.baseUrl

    readonly property string picture: Format.avatarSource(user, serviceBase)
    readonly property string initial: Format.avatarInitial(user)
    readonly property bool showsPicture: picture.length > 0
    // The software renderer has no shaders for the mask: the picture is then shown square.
    readonly property bool maskAvailable: GraphicsInfo.api !== GraphicsInfo.Software

    implicitWidth: size
    implicitHeight: size
    width: size
    height: size
    Accessible.role: Accessible.Graphic
    Accessible.name: showsPicture ? user.username : initial

    Rectangle {
        id: disc
        anchors.fill: parent
        radius: width / 2
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Theme.accentGradientStart }
            GradientStop { position: 1; color: Theme.accentGradientEnd }
        }

        Text {
            anchors.centerIn: parent
            visible: !avatar.showsPicture
            text: avatar.initial
            textFormat: Text.PlainText
            color: Theme.textOnAccent
            font.pixelSize: avatar.letterSize
            font.weight: Theme.weightBold
        }
    }

    // Built only for a picture: most users have none, and the mask is costly to build.
    Loader {
        id: pictureLoader
        anchors.fill: parent
        active: avatar.showsPicture
        sourceComponent: Item {
            id: pictureFrame

            // Handed in by the bindings below.
            property string picture
            property bool masked

            Image {
                id: photo
                objectName: "avatarPhoto"
                anchors.fill: parent
                visible: !pictureFrame.masked
                source: pictureFrame.picture
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
                smooth: true
                mipmap: true
            }
            Rectangle {
                id: mask
                anchors.fill: parent
                radius: width / 2
                visible: false
            }
            OpacityMask {
                objectName: "avatarMaskedPhoto"
                anchors.fill: parent
                visible: pictureFrame.masked
                source: photo
                maskSource: mask
            }
        }
    }
    // Outside a bound file, qmllint follows no id out of a component, and Qt 6.4's Loader builds no
    // bound component: the picture frame gets what it shows from here.
    Binding { target: pictureLoader.item; property: "picture"; value: avatar.picture }
    Binding { target: pictureLoader.item; property: "masked"; value: avatar.maskAvailable }
}

import QtQuick
import Brisko
import Brisko.Host

/// The custom title bar: brand at the left, minimize / maximize / close at the right. The maximize
/// glyph follows the window's real state, however it was reached.
Rectangle {
    id: bar

    /// The window the bar belongs to.
    required property AppContext app
    /// Whether the host reports the window as maximized; false until it has answered.
    property bool maximized: false

    implicitHeight: Theme.titlebarHeight
    height: Theme.titlebarHeight
    color: Theme.bgSecondary
    z: 9999

    Behavior on color { ColorAnimation { duration: Theme.durationThemeFade } }

    Component.onCompleted: maximized = bar.app.windowOps ? bar.app.windowOps.isMaximized() : false

    Connections {
        target: bar.app.windowOps
        ignoreUnknownSignals: true
        function onResized() { bar.maximized = bar.app.windowOps.isMaximized() }
    }

    // Under the brand, which takes no presses, and under the buttons, which keep theirs.
    DragRegion {
        anchors.fill: bar
    }

    Divider {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }

    Row {
        anchors.left: parent.left
        anchors.leftMargin: Theme.titlebarBrandPadding
        anchors.verticalCenter: parent.verticalCenter
        spacing: Theme.spacingSm

        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: "paper-plane"
            size: Theme.iconSmall
            color: Theme.accent
        }
        GradientText {
            anchors.verticalCenter: parent.verticalCenter
            text: "Brisko"
            font.pixelSize: Theme.fontSizeMeta
            font.weight: Theme.weightSemiBold
        }
    }

    Row {
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Theme.borderWidth

        // Without a tray icon this is the one way to the quick-transfer window.
        TitleBarButton {
            objectName: "quickTransferButton"
            visible: bar.app.trayAvailable === false
            height: parent.height
            text: "Quick Send"
            iconName: "lightning"
            onClicked: bar.app.openQuickTransfer()
        }
        TitleBarButton {
            objectName: "minimizeButton"
            height: parent.height
            text: "Minimize"
            iconName: "minus"
            onClicked: bar.app.windowOps?.minimize()
        }
        TitleBarButton {
            objectName: "maximizeButton"
            height: parent.height
            text: "Maximize"
            iconName: bar.maximized ? "two-squares" : "square"
            iconSize: Theme.iconTiny
            onClicked: bar.app.windowOps?.toggleMaximize()
        }
        TitleBarButton {
            objectName: "closeButton"
            height: parent.height
            text: "Close"
            iconName: "cross"
            closeLook: true
            onClicked: bar.app.windowOps?.close()
        }
    }
}

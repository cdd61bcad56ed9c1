import QtQuick
import Brisko
import Brisko.Host

/// The quick-transfer window's own title bar with the connection status: the whole bar moves the
/// window, except the close button.
Rectangle {
    id: bar

    /// The window the bar belongs to.
    required property AppContext app

    implicitHeight: Theme.titlebarHeight
    color: Theme.bgSecondary

    DragRegion {
        objectName: "quickDragRegion"
        anchors.fill: bar
    }

    Divider {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }

    // The brand takes no pointer input, so presses on it move the window.
    Row {
        anchors.left: parent.left
        anchors.leftMargin: Theme.titlebarBrandPadding
        anchors.verticalCenter: parent.verticalCenter
        spacing: Theme.spacingSm
        enabled: false

        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: "lightning"
            size: Theme.iconSmall
            color: Theme.accent
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "Quick Send"
            textFormat: Text.PlainText
            color: Theme.accent
            font.pixelSize: Theme.fontSizeMeta
            font.weight: Theme.weightSemiBold
        }
    }

    LinkStatus {
        anchors.right: closeButton.left
        anchors.rightMargin: Theme.spacingLg
        anchors.verticalCenter: parent.verticalCenter
        linkState: bar.app.realtime?.linkState ?? "none"
    }

    AppButton {
        id: closeButton
        objectName: "quickCloseButton"
        anchors.right: parent.right
        anchors.rightMargin: Theme.spacingSm
        anchors.verticalCenter: parent.verticalCenter
        implicitWidth: Theme.iconXxl
        implicitHeight: implicitWidth
        variant: "plain"
        leftPadding: 0
        rightPadding: 0
        topPadding: 0
        bottomPadding: 0
        Accessible.name: "Close"
        contentItem: Icon {
            name: "cross"
            size: Theme.iconSmall
            color: parent.hovered ? Theme.textOnAccent : Theme.textMuted
        }
        background: Rectangle {
            radius: Theme.radiusSm
            color: parent.hovered ? Theme.closeHover : Theme.transparent
        }
        onClicked: bar.app.windowOps.close()
    }
}

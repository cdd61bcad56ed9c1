import QtQuick
import QtQuick.Layouts
import Brisko

/// The thin notice over the page while the realtime link is offline, with a way to try at once.
/// It sets its own height: none while hidden.
Rectangle {
    id: banner

    /// Whether the notice is on screen.
    property bool shown: false
    /// What the notice says; narrow windows pass a shorter text.
    property string text: "You're offline. Brisko keeps trying to reconnect."

    /// The user asked to reconnect now.
    signal retryRequested()

    objectName: "offlineBanner"
    implicitHeight: row.implicitHeight + 2 * Theme.padXs
    height: shown ? implicitHeight : 0
    visible: height > 0
    clip: true
    color: Theme.warningBg
    Accessible.role: Accessible.AlertMessage
    Accessible.name: text

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: Theme.borderWidth
        color: Theme.warningBorder
    }

    RowLayout {
        id: row
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Theme.padXs
        anchors.leftMargin: Theme.padLg
        anchors.rightMargin: Theme.padSm
        spacing: Theme.spacingMd

        Icon {
            name: "cloud-off"
            size: Theme.iconBase
            color: Theme.warning
        }
        Text {
            Layout.fillWidth: true
            text: banner.text
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            color: Theme.textPrimary
            font.pixelSize: Theme.fontSizeSm
            font.weight: Theme.weightMedium
        }
        AppButton {
            objectName: "retryNowButton"
            variant: "ghost"
            small: true
            text: "Retry now"
            onClicked: banner.retryRequested()
        }
    }
}

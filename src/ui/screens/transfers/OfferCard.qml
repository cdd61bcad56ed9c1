import QtQuick
import QtQuick.Layouts
import Brisko

/// One incoming file offer: who sends what, with Accept and Decline.
Item {
    id: card

    property string fromUsername
    property string fileName
    property real fileSize

    signal acceptRequested()
    signal declineRequested()

    implicitHeight: column.implicitHeight + 2 * Theme.spacingXxl

    Shadow {
        target: surface
        radius: Theme.radiusLg
        offsetY: Theme.overlayShadowOffset
        blur: Theme.overlayShadowBlur
        color: Theme.overlayCardShadow
    }
    Rectangle {
        id: surface
        anchors.fill: parent
        radius: Theme.radiusLg
        color: Theme.bgSecondary
        border.width: Theme.borderWidth
        border.color: Theme.border

        // The card itself takes the pointer; the space around it does not.
        HoverHandler {}
        TapHandler {}
    }

    ColumnLayout {
        id: column
        x: Theme.padLg
        y: Theme.spacingXxl
        width: parent.width - 2 * Theme.padLg
        spacing: Theme.spacingLg

        Row {
            spacing: Theme.spacingMd
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: "download"
                size: Theme.iconMedium
                color: Theme.accent
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Incoming File"
                textFormat: Text.PlainText
                color: Theme.textPrimary
                font.pixelSize: Theme.fontSizeControl
                font.weight: Theme.weightBold
            }
        }
        Row {
            spacing: Theme.spacingSm
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: "person"
                size: Theme.iconSmall
                color: Theme.textMuted
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: card.fromUsername
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.pixelSize: Theme.fontSizeLabel
            }
        }
        Row {
            spacing: Theme.spacingSm
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: "document"
                size: Theme.iconSmall
                color: Theme.textMuted
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, card.fileNameWidth)
                text: card.fileName
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Theme.textPrimary
                font.pixelSize: Theme.fontSizeLabel
                font.weight: Theme.weightBold
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "(" + Format.fileSize(card.fileSize) + ")"
                textFormat: Text.PlainText
                color: Theme.textMuted
                font.pixelSize: Theme.fontSizeSm
            }
        }
        Row {
            spacing: Theme.spacingMd
            AppButton {
                objectName: "acceptButton"
                small: true
                text: "Accept"
                iconName: "download"
                iconSize: Theme.iconSmall
                hoverScale: 1.04
                pressScale: 0.96
                onClicked: card.acceptRequested()
            }
            AppButton {
                objectName: "declineButton"
                variant: "ghost"
                small: true
                text: "Decline"
                iconName: "cross"
                iconSize: Theme.iconSmall
                hoverScale: 1.04
                pressScale: 0.96
                onClicked: card.declineRequested()
            }
        }
    }

    /// Longest the file name gets before it is cut.
    readonly property int fileNameWidth: 180
}

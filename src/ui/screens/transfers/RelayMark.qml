import QtQuick
import Brisko

/// The small "Relayed" mark of a transfer whose bytes go through a relay server, with why.
Rectangle {
    id: mark

    /// The other user, named in the tooltip.
    property string peerName

    implicitWidth: label.implicitWidth + 2 * Theme.spacingSm
    implicitHeight: label.implicitHeight + 2 * Theme.spacingTiny
    radius: Theme.radiusSm
    color: Theme.accentLight
    Accessible.role: Accessible.StaticText
    Accessible.name: label.text + ": " + tip.text

    Text {
        id: label
        anchors.centerIn: parent
        text: "Relayed"
        color: Theme.accent
        font.pixelSize: Theme.fontSizeStatus
        font.weight: Theme.weightBold
    }

    HoverHandler { id: hover }
    PlainToolTip {
        id: tip
        visible: hover.hovered
        width: Math.min(implicitWidth, Theme.toolTipMaxWidth)
        text: "No direct path to " + mark.peerName + " was found, so the file goes through a relay server. "
              + "It stays encrypted end to end; only the speed may be lower."
    }
}

import QtQuick
import QtQuick.Templates as T
import Brisko

/// One tab: bordered card-coloured pill, accent-tinted while active; the hover look wins over the active one.
T.AbstractButton {
    id: tab

    /// Whether this tab is the selected one.
    property bool active: false
    /// Icon before the label; empty for none.
    property string iconName
    /// Size of that icon in pixels.
    property int iconSize: Theme.iconSmall

    readonly property color foreground: hovered ? Theme.textPrimary : active ? Theme.accent : Theme.textSecondary

    hoverEnabled: true
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    leftPadding: Theme.padControlH
    rightPadding: Theme.padControlH
    topPadding: Theme.padControlV
    bottomPadding: Theme.padControlV
    font.pixelSize: Theme.fontSizeLabel
    font.weight: Theme.weightMedium
    Accessible.role: Accessible.PageTab
    Accessible.name: text

    HoverHandler { cursorShape: Qt.PointingHandCursor }

    contentItem: Row {
        spacing: Theme.spacingSm
        Icon {
            anchors.verticalCenter: parent.verticalCenter
            visible: tab.iconName.length > 0
            name: tab.iconName
            size: tab.iconSize
            color: tab.foreground
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: tab.text
            textFormat: Text.PlainText
            font: tab.font
            color: tab.foreground
            Behavior on color { ColorAnimation { duration: Theme.durationControlFade } }
        }
    }

    background: Rectangle {
        radius: Theme.radiusMd
        color: tab.hovered ? Theme.bgHover : tab.active ? Theme.accentLight : Theme.bgCard
        border.width: Theme.borderWidth
        border.color: tab.active ? Theme.tabActiveBorder : Theme.border

        Behavior on color { ColorAnimation { duration: Theme.durationControlFade } }
    }
}

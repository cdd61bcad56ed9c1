import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Qt5Compat.GraphicalEffects
import Brisko

/// A push button in one of the button looks: primary, success, danger, ghost or plain.
T.AbstractButton {
    id: control

    /// "primary", "success", "danger", "ghost" or "plain".
    property string variant: "primary"
    /// The smaller button size.
    property bool small: false
    /// Icon shown before the text; empty for none.
    property string iconName
    /// Size of that icon in pixels.
    property real iconSize: Theme.iconBase
    /// Shows only the small spinner instead of icon and text.
    property bool busy: false
    /// Scale while the pointer is over the button (1 for none).
    property real hoverScale: 1
    /// Scale while the button is pressed (1 for none).
    property real pressScale: 1
    /// Hover text; empty for none.
    property string toolTip

    readonly property bool primary: variant === "primary"
    readonly property color foreground: primary ? Theme.textOnAccent
        : variant === "success" ? Theme.success
        : variant === "danger" ? Theme.danger
        : variant === "ghost" ? (hovered ? Theme.textPrimary : Theme.textSecondary)
        : Theme.textPrimary

    implicitWidth: Math.max(implicitBackgroundWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight, implicitContentHeight + topPadding + bottomPadding)
    leftPadding: small ? Theme.padButtonSmH : Theme.padControlH
    rightPadding: leftPadding
    topPadding: small ? Theme.padXs : Theme.padControlV
    bottomPadding: topPadding
    font.pixelSize: small ? Theme.fontSizeButtonSm : Theme.fontSizeControl
    font.weight: Theme.weightMedium
    opacity: !enabled ? Theme.disabledOpacity : primary && hovered ? Theme.primaryHoverOpacity : 1
    scale: pressed ? pressScale : hovered ? hoverScale : 1
    hoverEnabled: true
    Accessible.name: text

    ToolTip.visible: hovered && toolTip.length > 0
    ToolTip.text: toolTip

    Behavior on scale { ScaleSpring {} }

    HoverHandler { cursorShape: Qt.PointingHandCursor }

    contentItem: Item {
        implicitWidth: row.implicitWidth
        implicitHeight: Math.max(row.implicitHeight, Theme.fontSizeControl * Theme.lineHeight)

        Row {
            id: row
            anchors.centerIn: parent
            spacing: Theme.spacingMd

            Icon {
                anchors.verticalCenter: parent.verticalCenter
                visible: control.iconName.length > 0 && !control.busy
                name: control.iconName
                size: control.iconSize
                color: control.foreground
                Behavior on color { ColorAnimation { duration: Theme.durationControlFade } }
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                visible: control.text.length > 0 && !control.busy
                text: control.text
                textFormat: Text.PlainText
                font: control.font
                color: control.foreground
                Behavior on color { ColorAnimation { duration: Theme.durationControlFade } }
            }
            // Built only while busy: most buttons never are, and a page holds many buttons.
            Loader {
                anchors.verticalCenter: parent.verticalCenter
                active: control.busy
                visible: active
                sourceComponent: SmallSpinner { running: true }
            }
        }
    }

    background: Item {
        implicitWidth: Theme.iconButtonSize
        implicitHeight: Theme.iconButtonSize

        // Built only while it shows; the software renderer cannot draw it at all.
        Loader {
            anchors.fill: fill
            active: control.primary && control.hovered && control.enabled
                    && GraphicsInfo.api !== GraphicsInfo.Software
            sourceComponent: RectangularGlow {
                glowRadius: Theme.glowBlur / 2
                cornerRadius: Theme.radiusMd + glowRadius
                color: Theme.accentGlow
            }
        }

        Rectangle {
            id: fill
            anchors.fill: parent
            radius: Theme.radiusMd
            color: control.variant === "success" ? (control.hovered ? Theme.successHoverBg : Theme.successBg)
                 : control.variant === "danger" ? (control.hovered ? Theme.dangerHoverBg : Theme.dangerBg)
                 : control.variant === "ghost" && control.hovered ? Theme.bgHover
                 // The gradient paints the primary fill, but Qt 6.4 draws no rectangle at all
                 // whose own colour is transparent, gradient or not.
                 : control.primary ? Theme.accent
                 : Theme.transparent
            border.width: control.primary ? 0 : Theme.borderWidth
            border.color: control.variant === "success" ? Theme.successBorder
                        : control.variant === "danger" ? Theme.dangerBorder
                        : Theme.transparent
            gradient: control.primary ? accentGradient : null

            Behavior on color { ColorAnimation { duration: Theme.durationControlFade } }
        }

        Gradient {
            id: accentGradient
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Theme.accentGradientStart }
            GradientStop { position: 1; color: Theme.accentGradientEnd }
        }
    }
}

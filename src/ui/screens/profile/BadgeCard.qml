import QtQuick
import QtQuick.Layouts
import Brisko

/// One role badge: coloured and accent-framed when earned, dimmed when locked.
HoverLift {
    id: badge

    required property string label
    required property color roleColor
    required property string glyph
    required property string description
    required property bool earned

    implicitWidth: ProfileMetrics.badgeColumnMinWidth
    // Sized by the card alone: the lift's shadow below it must not count.
    implicitHeight: surface.implicitHeight
    opacity: earned ? 1 : Theme.dimmedOpacity

    Rectangle {
        id: surface
        width: badge.width
        // As tall as the tallest card of its grid row, so a row reads as one band.
        height: Math.max(implicitHeight, badge.height)
        implicitHeight: line.implicitHeight + 2 * Theme.padLg
        radius: Theme.radiusLg
        color: badge.earned ? Theme.accentLight : Theme.bgCard
        border.width: Theme.borderWidth
        border.color: badge.earned ? Theme.accent : Theme.border

        RowLayout {
            id: line
            x: Theme.padLg
            y: Theme.padLg
            width: parent.width - 2 * Theme.padLg
            spacing: Theme.spacingXl

            Rectangle {
                implicitWidth: ProfileMetrics.badgeIconBox
                implicitHeight: ProfileMetrics.badgeIconBox
                radius: Theme.radiusMd
                color: Theme.transparent
                border.width: Theme.borderWidthThick
                border.color: badge.earned ? badge.roleColor : Theme.border
                Icon {
                    anchors.centerIn: parent
                    name: badge.glyph
                    size: Theme.iconXl
                    color: badge.earned ? badge.roleColor : Theme.textMuted
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: Theme.spacingTiny
                Text {
                    text: badge.label
                    textFormat: Text.PlainText
                    color: badge.earned ? badge.roleColor : Theme.textMuted
                    font.pixelSize: Theme.fontSizeControl
                    font.weight: Theme.weightBold
                }
                Text {
                    Layout.fillWidth: true
                    text: badge.description
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.textMuted
                    font.pixelSize: Theme.fontSizeSm
                }
            }
        }
    }
}

import QtQuick
import QtQuick.Layouts
import Brisko

/// One counter of the history page: icon, the number in large figures and a small upper-case label.
Card {
    id: tile

    property string iconName
    property int value
    property string label

    padding: Theme.padXl
    spacing: Theme.spacingSm

    Icon {
        name: tile.iconName
        size: Theme.iconMedium
        color: Theme.accent
    }
    Text {
        text: tile.value
        textFormat: Text.PlainText
        color: Theme.textPrimary
        font.pixelSize: Theme.fontSizeStat
        font.weight: Theme.weightBold
    }
    Text {
        text: tile.label.toUpperCase()
        textFormat: Text.PlainText
        color: Theme.textMuted
        font.pixelSize: Theme.fontSizeXs
        font.weight: Theme.weightSemiBold
    }
}

import QtQuick
import QtQuick.Layouts
import Brisko

/// The title row of a card: an icon and a level-3 heading, with the gap below it.
RowLayout {
    id: header

    property alias text: title.text
    /// Icon before the title; empty for none.
    property string iconName
    property alias iconColor: glyph.color

    spacing: Theme.spacingLg
    Layout.fillWidth: true
    Layout.bottomMargin: Theme.padLg

    Icon {
        id: glyph
        visible: header.iconName.length > 0
        name: header.iconName
        size: Theme.iconLarge
        color: Theme.textPrimary
    }
    Heading {
        id: title
        level: 3
        Layout.fillWidth: true
        // One line: a wrapping title inside a row layout may keep the height of a narrower pass
        // and push the icon off its line.
        wrapMode: Text.NoWrap
        elide: Text.ElideRight
    }
}

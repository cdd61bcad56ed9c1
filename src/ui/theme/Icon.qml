import QtQuick
import Brisko

/// One icon of the glyph table, drawn in a square of `size` pixels.
Text {
    id: icon

    /// What the icon shows, a name of the glyph table ("paper-plane", "two-people", ...).
    property string name
    /// Edge of the square the glyph fills, in pixels.
    property real size: Theme.iconBase

    width: size
    height: size
    color: Theme.textPrimary
    text: Glyphs.glyph(name)
    textFormat: Text.PlainText
    font.family: Glyphs.fontFamily
    font.pixelSize: size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    Accessible.ignored: true
}

import QtQuick
import Brisko

/// A heading of level 1, 2 or 3.
Text {
    /// Heading level: 1 (page titles), 2 or 3 (card titles).
    property int level: 1

    // Names, messages and errors come from other people and the service: never markup.
    textFormat: Text.PlainText
    color: Theme.textPrimary
    font.pixelSize: level === 1 ? Theme.fontSizeH1 : level === 2 ? Theme.fontSizeH2 : Theme.fontSizeH3
    font.weight: level === 1 ? Theme.weightBold : Theme.weightSemiBold
    font.letterSpacing: level === 1 ? Theme.letterSpacingH1 : level === 2 ? Theme.letterSpacingH2 : 0
    wrapMode: Text.Wrap
    Accessible.role: Accessible.Heading

    Behavior on color { ColorAnimation { duration: Theme.durationThemeFade } }
}

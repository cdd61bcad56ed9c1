import QtQuick
import Brisko

/// Body text in one of the text tones.
Text {
    /// One of "primary", "secondary", "muted", "accent", "success", "danger".
    property string tone: "primary"

    // Names, messages and errors come from other people and the service: never markup.
    textFormat: Text.PlainText
    color: tone === "secondary" ? Theme.textSecondary
         : tone === "muted" ? Theme.textMuted
         : tone === "accent" ? Theme.accent
         : tone === "success" ? Theme.success
         : tone === "danger" ? Theme.danger
         : Theme.textPrimary
    font.pixelSize: Theme.fontSizeBody
    lineHeight: Theme.lineHeight
    wrapMode: Text.Wrap

    Behavior on color { ColorAnimation { duration: Theme.durationThemeFade } }
}

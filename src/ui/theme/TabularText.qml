pragma ComponentBehavior: Bound
import QtQuick
import Brisko

/// A short line of text whose digits all take the width of the widest one, so that a figure that
/// keeps changing (a speed, a count) does not jitter.
Row {
    id: line

    property string text
    property color color: Theme.textPrimary
    property real pixelSize: Theme.fontSizeBody

    FontMetrics {
        id: metrics
        font.pixelSize: line.pixelSize
    }
    readonly property real digitWidth: Math.max(metrics.advanceWidth("0"), metrics.advanceWidth("1"),
                                                metrics.advanceWidth("2"), metrics.advanceWidth("3"),
                                                metrics.advanceWidth("4"), metrics.advanceWidth("5"),
                                                metrics.advanceWidth("6"), metrics.advanceWidth("7"),
                                                metrics.advanceWidth("8"), metrics.advanceWidth("9"))

    Accessible.role: Accessible.StaticText
    Accessible.name: text

    // One cell per position rather than per character: a figure that changes but keeps its length
    // updates the cells' text instead of building them all again.
    Repeater {
        model: line.text.length
        delegate: Text {
            required property int index
            readonly property string character: line.text.charAt(index)
            // The metrics, not the cell's own implicit width: that one follows the width set here.
            width: character >= "0" && character <= "9" ? line.digitWidth : metrics.advanceWidth(character)
            horizontalAlignment: Text.AlignHCenter
            text: character
            textFormat: Text.PlainText
            color: line.color
            font.pixelSize: line.pixelSize
        }
    }
}

import QtQuick
import QtQuick.Controls

/// A tooltip that shows its text exactly as it is: for names that come from other people, which
/// the shared tooltip would read as markup.
ToolTip {
    id: tip

    contentItem: Text {
        text: tip.text
        textFormat: Text.PlainText
        font: tip.font
        wrapMode: Text.Wrap
        color: tip.palette.toolTipText
    }
}

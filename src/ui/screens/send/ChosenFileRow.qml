import QtQuick
import QtQuick.Layouts
import Brisko

/// One chosen file: document glyph, name cut to one line, size, and a remove button.
RowLayout {
    id: row

    property string name
    property string sizeText
    /// Edge of the document glyph.
    property real iconSize: Theme.iconBase
    /// Edge of the remove cross.
    property real removeIconSize: Theme.iconSmall

    /// The remove button was pressed.
    signal removeRequested()

    spacing: Theme.spacingMd

    Icon {
        name: "document"
        size: row.iconSize
        color: Theme.textMuted
    }
    Text {
        Layout.fillWidth: true
        text: row.name
        textFormat: Text.PlainText
        elide: Text.ElideRight
        maximumLineCount: 1
        color: Theme.textPrimary
        font.pixelSize: Theme.fontSizeLabel
    }
    Text {
        text: row.sizeText
        textFormat: Text.PlainText
        color: Theme.textMuted
        font.pixelSize: Theme.fontSizeSm
    }
    AppButton {
        objectName: "removeFileButton"
        variant: "plain"
        small: true
        leftPadding: Theme.spacingXs
        rightPadding: Theme.spacingXs
        implicitWidth: row.removeIconSize + 2 * Theme.spacingXs
        implicitHeight: row.removeIconSize + 2 * Theme.spacingXs
        toolTip: "Remove"
        Accessible.name: "Remove " + row.name
        contentItem: Icon {
            name: "cross"
            size: row.removeIconSize
            color: parent.hovered ? Theme.danger : Theme.textMuted
        }
        background: Item {}
        onClicked: row.removeRequested()
    }
}

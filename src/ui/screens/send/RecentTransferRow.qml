import QtQuick
import QtQuick.Layouts
import Brisko

/// One recent transfer: status glyph, file name over the meta line, and the status pill.
RowLayout {
    id: row

    /// The row as the Send Files model describes it (fileName, meta, status, statusIcon, statusTone).
    property var record

    spacing: Theme.spacingXl

    Icon {
        name: row.record.statusIcon
        size: Theme.iconMedium
        color: row.record.statusTone === "success" ? Theme.success
             : row.record.statusTone === "danger" ? Theme.danger
             : Theme.textMuted
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: Theme.spacingTiny

        Text {
            Layout.fillWidth: true
            text: row.record.fileName ?? ""
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: Theme.textPrimary
            font.pixelSize: Theme.fontSizeControl
            font.weight: Theme.weightSemiBold
        }
        Text {
            Layout.fillWidth: true
            text: row.record.meta
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: Theme.textMuted
            font.pixelSize: Theme.fontSizeMeta
        }
    }
    StatusPill {
        status: row.record.status ?? ""
        showsIcon: false
    }
}

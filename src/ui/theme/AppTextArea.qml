import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brisko

/// The multi-line text field, with the same look as the single-line one.
TextArea {
    id: area

    /// Smallest height, in pixels.
    property real minimumHeight: 0

    Layout.fillWidth: true
    implicitHeight: Math.max(minimumHeight, contentHeight + topPadding + bottomPadding)
    leftPadding: Theme.padFieldH
    rightPadding: Theme.padFieldH
    topPadding: Theme.padFieldV
    bottomPadding: Theme.padFieldV
    wrapMode: TextEdit.Wrap
    color: Theme.textPrimary
    placeholderTextColor: Theme.textMuted
    selectionColor: Theme.accent
    selectedTextColor: Theme.textOnAccent
    font.pixelSize: Theme.fontSizeControl
    background: FieldFrame { focused: area.activeFocus }
}

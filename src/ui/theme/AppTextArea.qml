import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brisko

/// The multi-line text field, with the same look as the single-line one.
TextArea {
    id: area

    /// Smallest height, in pixels.
    property real minimumHeight: 0
    /// Whether the corner grip lets the user make the field taller, down to what its text needs.
    property bool resizable: false
    /// The height the user dragged the field to; 0 until then.
    property real draggedHeight: 0

    Layout.fillWidth: true
    implicitHeight: Math.max(minimumHeight, draggedHeight, contentHeight + topPadding + bottomPadding)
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

    ResizeGrip {
        objectName: "resizeGrip"
        visible: area.resizable
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        target: area
    }
}

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brisko

/// The single-line text field: tertiary background, hairline border, accent border and ring while focused.
TextField {
    id: field

    Layout.fillWidth: true
    leftPadding: Theme.padFieldH
    rightPadding: Theme.padFieldH
    topPadding: Theme.padFieldV
    bottomPadding: Theme.padFieldV
    color: Theme.textPrimary
    placeholderTextColor: Theme.textMuted
    selectionColor: Theme.accent
    selectedTextColor: Theme.textOnAccent
    font.pixelSize: Theme.fontSizeControl
    // The same bullet as the password placeholder; the style's default disc is twice its size in Inter.
    passwordCharacter: "\u2022"
    background: FieldFrame { focused: field.activeFocus }
}

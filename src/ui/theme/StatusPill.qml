import QtQuick
import Brisko

/// A transfer status pill: icon and the status word with a capital first letter, coloured per status.
Rectangle {
    id: pill

    /// The status word as received; unknown words give a plain pill without icon.
    property string status
    /// Whether the word is marked with its icon (the history marks it, the recent list does not).
    property bool showsIcon: true

    readonly property string kind: Format.statusTone(status)
    readonly property color foreground: kind === "success" ? Theme.success
        : kind === "danger" ? Theme.danger
        : kind === "muted" ? Theme.textMuted
        : Theme.textPrimary

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight
    radius: height / 2
    color: kind === "success" ? Theme.successBg
         : kind === "danger" ? Theme.dangerBg
         : kind === "muted" ? Theme.bgTertiary
         : Theme.transparent

    Row {
        id: row
        spacing: Theme.spacingXs
        topPadding: Theme.padPillV
        bottomPadding: topPadding
        leftPadding: Theme.spacingLg
        rightPadding: Theme.spacingLg

        Icon {
            anchors.verticalCenter: parent.verticalCenter
            visible: pill.showsIcon && pill.kind !== "plain"
            name: pill.kind === "success" ? "check-circle" : pill.kind === "danger" ? "cross-circle" : "clock"
            size: Theme.iconSmall
            color: pill.foreground
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: Format.capitalized(pill.status)
            textFormat: Text.PlainText
            color: pill.foreground
            font.pixelSize: Theme.fontSizeStatus
            font.weight: Theme.weightSemiBold
        }
    }
}

import QtQuick
import Brisko

/// An error as a danger notice at the top right of the window, below the title bar, for as long as
/// its source holds it.
PopIn {
    id: notice

    /// The error shown; empty hides the notice.
    required property string message

    x: parent ? parent.width - width - Theme.padLg : 0
    y: Theme.titlebarHeight + Theme.padLg
    z: 10000
    shown: message.length > 0

    Toast {
        danger: true
        iconName: "exclamation-circle"
        maximumWidth: Math.min(Theme.toastMaxWidth, notice.parent ? notice.parent.width - 2 * Theme.padLg : Theme.toastMaxWidth)
        text: notice.message
    }
}

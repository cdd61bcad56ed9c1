import QtQuick
import Brisko

/// A file chooser's error as a danger notice at the top right of the window, below the title bar,
/// for as long as the chooser holds it.
PopIn {
    id: notice

    /// The chooser whose error is shown.
    required property FileChooser chooser

    objectName: "chooserError"
    x: parent ? parent.width - width - Theme.padLg : 0
    y: Theme.titlebarHeight + Theme.padLg
    z: 10000
    shown: chooser.errorText.length > 0

    Toast {
        danger: true
        iconName: "exclamation-circle"
        maximumWidth: Math.min(Theme.toastMaxWidth, notice.parent ? notice.parent.width - 2 * Theme.padLg : Theme.toastMaxWidth)
        text: notice.chooser.errorText
    }
}

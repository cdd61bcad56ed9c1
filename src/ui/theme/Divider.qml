import QtQuick
import Brisko

/// A one-pixel hairline divider across its parent.
Rectangle {
    implicitHeight: Theme.borderWidth
    implicitWidth: Theme.borderWidth
    color: Theme.border

    Behavior on color { ColorAnimation { duration: Theme.durationThemeFade } }
}

pragma ComponentBehavior: Bound
import QtQuick
import Brisko

/// The corner grip of a field that can be made taller: dragging it sets the target's draggedHeight.
Item {
    id: grip

    /// The field it resizes; it has a draggedHeight and a minimumHeight.
    required property Item target

    property real startHeight: 0

    width: Theme.resizeGripSize
    height: Theme.resizeGripSize

    // Two short diagonal strokes across the corner, as text fields draw their grip; each is centred
    // on its diagonal and turned to it.
    Repeater {
        model: 2
        Rectangle {
            required property int index
            readonly property real reach: (index + 1) * (grip.width - Theme.borderWidthThick) / 2
            width: reach * Math.SQRT2
            height: Theme.borderWidth
            color: Theme.textMuted
            rotation: -45
            x: grip.width - Theme.borderWidthThick - reach / 2 - width / 2
            y: grip.height - Theme.borderWidthThick - reach / 2 - height / 2
        }
    }

    HoverHandler { cursorShape: Qt.SizeVerCursor }
    DragHandler {
        target: null
        xAxis.enabled: false
        onActiveChanged: if (active) grip.startHeight = grip.target.height
        onTranslationChanged: grip.target.draggedHeight = Math.max(grip.target.minimumHeight, grip.startHeight + translation.y)
    }
}

import QtQuick
import Brisko.Host

// Stands in for the real page: it only reads what the host gives every window.
Item {
    property string windowLabel: app.windowLabel
    property bool resizable: app.windowOps.resizable

    DragRegion {
        width: parent.width
        height: 40
    }
}

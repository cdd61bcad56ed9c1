import QtQuick
import Brisko
import Brisko.Host

// Stands in for the real page: it only reads what the host gives every window.
Item {
    id: page

    required property AppContext app
    property string windowLabel: app.windowLabel
    property bool resizable: app.windowOps.resizable

    DragRegion {
        width: parent.width
        height: 40
    }
}

import QtQuick
import QtQuick.Layouts
import Brisko

/// The card surface: card background, hairline border, large radius; children stack in a column.
Rectangle {
    id: card

    /// The card's children, laid out top to bottom.
    default property alias content: body.data
    /// Inner padding on every side.
    property real padding: Theme.pad2xl
    /// Gap between the children.
    property alias spacing: body.spacing

    implicitWidth: body.implicitWidth + 2 * padding
    implicitHeight: body.implicitHeight + 2 * padding
    color: Theme.bgCard
    radius: Theme.radiusLg
    border.width: Theme.borderWidth
    border.color: Theme.border

    Behavior on color { ColorAnimation { duration: Theme.durationThemeFade } }
    Behavior on border.color { ColorAnimation { duration: Theme.durationThemeFade } }

    ColumnLayout {
        id: body
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: card.padding
        spacing: 0
    }
}

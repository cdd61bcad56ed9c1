import QtQuick
import Brisko

/// A row's ghost icon button, built only while it applies: most rows offer none, and each costs
/// about as much as the rest of the row.
Loader {
    // Not "action": inside the button, its own property of that name would hide the id.
    id: holder

    /// The button's object name.
    property string name
    property string iconName
    property string toolTip

    /// The button was pressed.
    signal triggered()

    visible: active
    sourceComponent: IconButton {
        objectName: holder.name
        variant: "ghost"
        iconName: holder.iconName
        toolTip: holder.toolTip
        onClicked: holder.triggered()
    }
}

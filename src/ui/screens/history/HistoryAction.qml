import QtQuick
import Brisko

/// A row's ghost icon button, built only while it applies: most rows offer none, and each costs
/// about as much as the rest of the row.
Loader {
    /// The button's object name.
    property string name
    property string iconName
    property string toolTip

    /// The button was pressed.
    signal triggered()

    visible: active
    sourceComponent: IconButton {
        // Outside a bound file, qmllint follows no id out of a component, and Qt 6.4's Loader
        // builds no bound component: the button reaches this loader through its parent instead,
        // which the loader sets before the button's bindings first run.
        readonly property HistoryAction owner: parent as HistoryAction

        objectName: owner.name
        variant: "ghost"
        iconName: owner.iconName
        toolTip: owner.toolTip
        onClicked: owner.triggered()
    }
}

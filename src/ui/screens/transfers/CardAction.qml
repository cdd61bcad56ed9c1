import QtQuick
import Brisko

/// A progress card's ghost icon button, built only while it applies: a running transfer shows
/// none of them, and building all of them lengthened the frame that shows a new card.
Loader {
    /// The button's object name.
    property string name
    property string iconName
    property string toolTip
    /// What assistive technology reads for the button.
    property string accessibleName

    /// The button was pressed.
    signal triggered()

    visible: active
    sourceComponent: AppButton {
        // Outside a bound file, qmllint follows no id out of a component, and Qt 6.4's Loader
        // builds no bound component: the button reaches this loader through its parent instead,
        // which the loader sets before the button's bindings first run.
        readonly property CardAction owner: parent as CardAction

        objectName: owner.name
        variant: "ghost"
        small: true
        leftPadding: Theme.spacingXs
        rightPadding: Theme.spacingXs
        iconName: owner.iconName
        iconSize: Theme.iconSmall
        toolTip: owner.toolTip
        Accessible.name: owner.accessibleName
        onClicked: owner.triggered()
    }
}

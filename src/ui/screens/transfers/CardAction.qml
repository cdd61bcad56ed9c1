import QtQuick
import Brisko

/// A progress card's ghost icon button, built only while it applies: a running transfer shows
/// none of them, and building all of them lengthened the frame that shows a new card.
Loader {
    // Not "action": inside the button, its own property of that name would hide the id.
    id: holder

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
        objectName: holder.name
        variant: "ghost"
        small: true
        leftPadding: Theme.spacingXs
        rightPadding: Theme.spacingXs
        iconName: holder.iconName
        iconSize: Theme.iconSmall
        toolTip: holder.toolTip
        Accessible.name: holder.accessibleName
        onClicked: holder.triggered()
    }
}

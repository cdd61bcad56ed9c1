import QtQuick
import QtQuick.Layouts
import Brisko

/// Stands in for a list that failed to load, so that a failure never reads as an empty list: what
/// failed and why, a button to try again, and the word that it also loads by itself once the
/// connection is back.
EmptyBlock {
    id: block

    /// What failed to load, for the heading ("your friends").
    property string what
    /// The reason, as the view-model gives it.
    property string error

    /// The user asked to load again.
    signal retryRequested()

    objectName: "loadErrorBlock"
    iconName: "cloud-off"
    title: "Couldn't load " + what
    text: error + "\nThis loads again by itself once Brisko is back online."

    AppButton {
        objectName: "retryLoadButton"
        variant: "ghost"
        iconName: "refresh"
        text: "Try again"
        onClicked: block.retryRequested()
    }
}

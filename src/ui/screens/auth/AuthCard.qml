pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Brisko

/// The centred card of the signed-out screens: logo block, error banner, the form and the switch line.
Card {
    id: card

    /// The line under the brand.
    property string subtitle
    /// The error text; the banner shows while it is not empty.
    property string error
    /// The question before the switch link, ending with a space.
    property string switchPrompt
    /// The text of the switch link.
    property string switchLink
    /// The form: fields and the submit button.
    default property alias form: formColumn.data

    /// The switch link was clicked.
    signal switchRequested()

    padding: Theme.pad4xl
    opacity: 0
    scale: 0.93
    transform: Translate { id: shift; y: 30 }
    Component.onCompleted: state = "shown"

    states: State {
        name: "shown"
        PropertyChanges { target: card; opacity: 1; scale: 1 }
        PropertyChanges { target: shift; y: 0 }
        PropertyChanges { target: logo; rotation: 0; scale: 1 }
    }
    transitions: Transition {
        to: "shown"
        ParallelAnimation {
            SpringTransition { target: card; properties: "opacity,scale" }
            SpringTransition { target: shift; property: "y" }
            SequentialAnimation {
                PauseAnimation { duration: 150 }
                SpringTransition { target: logo; properties: "rotation,scale" }
            }
        }
    }

    Shadow {
        parent: card.parent
        target: card
        z: -1
    }

    ColumnLayout {
        Layout.fillWidth: true
        Layout.bottomMargin: Theme.pad3xl
        spacing: Theme.padSm

        Icon {
            id: logo
            Layout.alignment: Qt.AlignHCenter
            name: "paper-plane"
            size: Theme.iconLogo
            color: Theme.accent
            rotation: -20
            scale: 0.8
        }
        GradientText {
            Layout.alignment: Qt.AlignHCenter
            text: "Brisko"
            font.pixelSize: Theme.fontSizeDisplay
            font.weight: Theme.weightBold
        }
        BodyText {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            tone: "secondary"
            font.pixelSize: Theme.fontSizeControl
            text: card.subtitle
        }
    }

    // The banner pops in each time an error appears and goes at once when it is cleared. A Repeater
    // of none or one builds it, not a Loader: Qt 6.4's Loader builds no component of a bound file.
    Repeater {
        model: card.error.length > 0 ? 1 : 0
        delegate: PopIn {
            Layout.fillWidth: true
            Layout.bottomMargin: Theme.padXl
            AuthErrorBanner {
                width: card.width - 2 * card.padding
                text: card.error
            }
        }
    }

    ColumnLayout {
        id: formColumn
        Layout.fillWidth: true
        spacing: 0
    }

    Row {
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: Theme.pad2xl
        BodyText {
            tone: "secondary"
            font.pixelSize: Theme.fontSizeLabel
            text: card.switchPrompt
        }
        BodyText {
            tone: "accent"
            font.pixelSize: Theme.fontSizeLabel
            font.weight: Theme.weightMedium
            font.underline: link.hovered
            text: card.switchLink
            Accessible.role: Accessible.Link
            Accessible.name: text

            HoverHandler { id: link; cursorShape: Qt.PointingHandCursor }
            TapHandler { onTapped: card.switchRequested() }
        }
    }
}

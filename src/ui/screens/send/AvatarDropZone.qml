import QtQuick
import Brisko

/// The avatar zone of the send card: the friend's avatar, or the drop figure while files are
/// dragged over the card. The leaving one shrinks and fades before the other comes in.
Item {
    id: zone

    /// The friend's user record.
    property user user
    /// Whether a drag with files is over the card.
    property bool dragActive: false

    implicitWidth: Theme.avatarHero
    implicitHeight: Theme.avatarHero

    UserAvatar {
        id: avatar
        anchors.fill: parent
        user: zone.user
        size: Theme.avatarHero
    }
    DropFigure {
        id: figure
        objectName: "dropFigure"
        anchors.fill: parent
        size: Theme.avatarHero
        opacity: 0
        scale: 0.8
        visible: opacity > 0
    }

    states: State {
        name: "dragging"
        when: zone.dragActive
        PropertyChanges { target: avatar; opacity: 0; scale: 0.8 }
        PropertyChanges { target: figure; opacity: 1; scale: 1 }
    }
    transitions: [
        Transition {
            to: "dragging"
            SequentialAnimation {
                SpringTransition { target: avatar; properties: "opacity,scale" }
                SpringTransition { target: figure; properties: "opacity,scale" }
            }
        },
        Transition {
            from: "dragging"
            SequentialAnimation {
                SpringTransition { target: figure; properties: "opacity,scale" }
                SpringTransition { target: avatar; properties: "opacity,scale" }
            }
        }
    ]
}

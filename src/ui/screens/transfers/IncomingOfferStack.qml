pragma ComponentBehavior: Bound
import QtQuick
import Brisko

/// The incoming offers of the window's transfer store as cards at the top right, under the title
/// bar, in arrival order. Only the cards take the pointer.
Item {
    id: stack

    /// The window's transfer store.
    property TransferStore store

    /// Widest a card gets.
    readonly property int maxCardWidth: 340
    /// How far a card travels while it enters or leaves.
    readonly property int travel: 40

    ListView {
        id: list
        objectName: "offerList"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.topMargin: Theme.titlebarHeight + Theme.spacingXs
        anchors.rightMargin: Theme.padLg
        width: Math.min(stack.maxCardWidth, stack.width - 2 * Theme.padLg)
        height: Math.min(contentHeight, stack.height - anchors.topMargin)
        interactive: false
        spacing: Theme.spacingLg
        model: stack.store ? stack.store.incomingOffers : null

        delegate: OfferCard {
            required property string transferId
            required fromUsername
            required fileName
            required fileSize
            width: list.width
            onAcceptRequested: stack.store.acceptOffer(transferId)
            onDeclineRequested: stack.store.declineOffer(transferId)
        }

        // Cards fall in from 40 px above, growing from 0.9 and fading in, and leave the same way.
        add: Transition {
            id: entry
            SpringTransition { property: "opacity"; from: 0; to: 1 }
            SpringTransition { property: "scale"; from: 0.9; to: 1 }
            SpringTransition { property: "y"; from: entry.ViewTransition.destination.y - stack.travel }
        }
        remove: Transition {
            id: exit
            SpringTransition { property: "opacity"; to: 0 }
            SpringTransition { property: "scale"; to: 0.9 }
            SpringTransition { property: "y"; to: exit.ViewTransition.item.y - stack.travel }
        }
        displaced: Transition {
            SpringTransition { property: "y" }
        }
    }
}

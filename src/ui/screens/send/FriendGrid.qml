pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Brisko

/// The friends of the Send Files picker as a grid of cards, as many columns of at least
/// `minCellWidth` as fit, each entering in turn.
GridLayout {
    id: grid

    /// `Friend` records, each with its `user`.
    property var friends: []
    /// The narrowest a card may get.
    property int minCellWidth: 140

    /// The card of the friend at \a index was clicked.
    signal friendClicked(int index)

    columns: Math.max(1, Math.floor((width + columnSpacing) / (minCellWidth + columnSpacing)))
    columnSpacing: Theme.padLg
    rowSpacing: Theme.padLg

    Repeater {
        model: grid.friends
        delegate: RiseIn {
            id: cell
            required property var modelData
            required property int index
            staggerIndex: index + 1
            Layout.fillWidth: true
            Layout.preferredWidth: grid.minCellWidth
            Layout.preferredHeight: card.implicitHeight

            FriendCard {
                id: card
                objectName: "friendCard"
                width: parent.width
                user: cell.modelData.user
                onClicked: grid.friendClicked(cell.index)
            }
        }
    }
}

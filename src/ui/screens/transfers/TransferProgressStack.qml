pragma ComponentBehavior: Bound
import QtQuick
import Brisko
import Brisko.Host

/// Every transfer of the window's transfer store as a progress card at the bottom right, in the
/// store's order. Only the cards take the pointer.
Item {
    id: stack

    /// The window's transfer store.
    property TransferStore store
    /// Opens received files; none hides the file actions.
    property FileActions fileActions

    /// Height at the bottom of the window kept free for the page's own controls.
    property real bottomInset: 0
    /// Width of the cards.
    readonly property int cardWidth: 320
    /// How far a card travels while it enters or leaves.
    readonly property int travel: 40

    ListView {
        id: list
        objectName: "progressList"
        visible: count > 0
        anchors.bottom: parent.bottom
        anchors.right: parent.right
        anchors.margins: Theme.padLg
        anchors.bottomMargin: Theme.padLg + stack.bottomInset
        width: stack.cardWidth
        height: Math.max(0, Math.min(contentHeight, stack.height - Theme.titlebarHeight - 2 * Theme.padLg - stack.bottomInset))
        // More cards than fit scroll within the stack instead of running under the title bar.
        interactive: contentHeight > height
        clip: interactive
        spacing: Theme.spacingMd
        model: stack.store ? stack.store.transfers : null

        delegate: ProgressCard {
            required property var model
            required fileName
            required fileSize
            required direction
            required progress
            required bytesTransferred
            required status
            required speed
            required error
            required relayed
            required peerName
            width: list.width
            // Transfer's enums below are unknown to qmllint 6.4, which looks up no value type by an
            // upper-case name (Qt's own StandardKey neither); the engine finds them.
            // Read again when the status changes: the file is recorded before the card completes.
            openable: status === Transfer.Completed && direction === Transfer.Receive && stack.fileActions !== null // qmllint disable unqualified
                      && stack.fileActions.canOpen(model.id)
            // Read again whenever the local files change: a part is kept, a sent file edited.
            resumable: status === Transfer.Failed && direction === Transfer.Send // qmllint disable unqualified
                       && stack.store.localFilesRevision >= 0 && stack.store.canResume(model.id)
            discardable: status === Transfer.Failed && direction === Transfer.Receive // qmllint disable unqualified
                         && stack.store.localFilesRevision >= 0 && stack.store.canDiscard(model.id)
            onResumeRequested: stack.store.resumeTransfer(model.id)
            onDiscardRequested: stack.store.discardPart(model.id)
            onDismissRequested: stack.store.dismissTransfer(model.id)
            onCancelRequested: stack.store.cancelTransfer(model.id)
            onOpenRequested: stack.fileActions.open(model.id)
            onShowInFolderRequested: stack.fileActions.showInFolder(model.id)
        }

        // Cards slide in from the right while fading in, and leave the same way.
        add: Transition {
            id: entry
            SpringTransition { property: "opacity"; from: 0; to: 1 }
            SpringTransition { property: "x"; from: entry.ViewTransition.destination.x + stack.travel }
        }
        remove: Transition {
            id: exit
            SpringTransition { property: "opacity"; to: 0 }
            SpringTransition { property: "x"; to: exit.ViewTransition.item.x + stack.travel }
        }
        displaced: Transition {
            SpringTransition { property: "y" }
        }
    }
}

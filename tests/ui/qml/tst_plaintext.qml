import QtQuick
import QtQuick.Controls
import QtTest
import Brisko

// Names, messages and file names come from other people. The views show them exactly as typed:
// read as markup they would change what the user sees and fetch any image they name.
Item {
    id: root
    width: 900
    height: 600

    readonly property string markup: "<b>bold</b><img src=\"missing.png\"> &amp; <i>more</i>"
    readonly property var stranger: records.user({ id: "u2", username: root.markup, role: "user" })

    Component {
        id: bubbleComponent
        ChatBubble {
            width: 800
            content: root.markup
            own: false
            sender: root.stranger
            hasSender: true
            time: "01:02"
        }
    }
    Component {
        id: conversationComponent
        ConversationEntry { width: 800; friendId: "u2"; friend: root.stranger; preview: root.markup; active: false }
    }
    Component {
        id: offerComponent
        OfferCard { width: 800; fromUsername: root.markup; fileName: root.markup; fileSize: 2048 }
    }
    Component {
        id: progressComponent
        ProgressCard { width: 800; fileName: root.markup; fileSize: 2048 }
    }
    Component {
        id: historyComponent
        HistoryRow {
            width: 800
            outgoing: false
            otherUser: root.stranger
            fileName: root.markup
            meta: "From someone"
            status: "completed"
            openable: false
            resumable: false
            discardable: false
        }
    }
    Component {
        id: friendComponent
        FriendListCard { width: 800; userId: "u2"; username: root.markup; role: "user"; bio: root.markup; initial: "B" }
    }
    Component {
        id: toastComponent
        Toast { text: root.markup }
    }
    Component {
        id: toolTipComponent
        PlainToolTip { text: root.markup }
    }

    TextMetrics {
        id: metrics
        text: root.markup
    }

    TestCase {
        name: "PlainText"
        when: windowShown

        function textsShowing(item, found) {
            if (item.text === root.markup && item.contentWidth !== undefined)
                found.push(item)
            for (let i = 0; i < item.children.length; ++i)
                textsShowing(item.children[i], found)
            return found
        }

        // Markup would lay out as "bold & more": far narrower than the characters as typed.
        function verifyShownAsTyped(text) {
            metrics.font = text.font
            verify(text.implicitWidth >= metrics.advanceWidth * 0.95,
                   "\"" + text.text + "\" is laid out " + text.implicitWidth + " px wide, as typed it is "
                   + metrics.advanceWidth + " px")
        }

        function test_outsideTextIsShownAsTyped_data() {
            return [
                { tag: "chat bubble: sender and message", component: bubbleComponent, texts: 2 },
                { tag: "conversation: name and preview", component: conversationComponent, texts: 2 },
                { tag: "offer: sender and file name", component: offerComponent, texts: 2 },
                { tag: "transfer card: file name", component: progressComponent, texts: 1 },
                { tag: "history row: file name", component: historyComponent, texts: 1 },
                { tag: "friend card: name and bio", component: friendComponent, texts: 2 },
                { tag: "toast", component: toastComponent, texts: 1 }
            ]
        }

        function test_outsideTextIsShownAsTyped(data) {
            const view = createTemporaryObject(data.component, root)
            verify(view)
            const texts = textsShowing(view, [])
            compare(texts.length, data.texts)
            texts.forEach(verifyShownAsTyped)
        }

        function test_toolTipShowsTextAsTyped() {
            const tip = createTemporaryObject(toolTipComponent, root)
            tip.open()
            tryCompare(tip, "opened", true)
            compare(tip.contentItem.text, root.markup)
            verifyShownAsTyped(tip.contentItem)
        }
    }
}

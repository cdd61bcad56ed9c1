import QtQuick
import QtTest
import Brisko

// A friend's card keeps the same shape whatever the friend filled in: the name beside the initial
// circle, the buttons at the right end.
Item {
    id: root
    width: 900
    height: 400

    Component {
        id: cardComponent
        FriendListCard { width: 800; userId: "u2"; username: "dave"; role: "user"; initial: "D" }
    }

    TestCase {
        name: "FriendListCard"
        when: windowShown

        function find(item, test) {
            if (test(item))
                return item
            for (let i = 0; i < item.children.length; ++i) {
                const found = find(item.children[i], test)
                if (found)
                    return found
            }
            return null
        }

        function test_layout_data() {
            return [
                { tag: "with a bio", bio: "Photographer", withChat: true },
                { tag: "without a bio", bio: "", withChat: true },
                { tag: "without a bio or chat button", bio: "", withChat: false }
            ]
        }

        function test_layout(data) {
            const card = createTemporaryObject(cardComponent, root, { bio: data.bio, withChat: data.withChat })
            verify(card)
            waitForRendering(card)

            const circle = find(card, item => item.initial === "D" && item.size !== undefined)
            const name = find(card, item => item.text === "dave")
            const remove = find(card, item => item.toolTip === "Remove friend")
            verify(circle && name && remove)

            const circleRight = circle.mapToItem(card, circle.width, 0).x
            const nameLeft = name.mapToItem(card, 0, 0).x
            verify(nameLeft - circleRight <= Theme.spacingXl + 1,
                   "the name starts " + (nameLeft - circleRight) + " px after the circle")
            compare(Math.round(remove.mapToItem(card, remove.width, 0).x), Math.round(card.width - Theme.padXl))
            if (data.withChat) {
                const chat = find(card, item => item.toolTip === "Send message")
                compare(Math.round(remove.mapToItem(card, 0, 0).x - chat.mapToItem(card, chat.width, 0).x),
                        Theme.spacingXl)
            }
        }
    }
}

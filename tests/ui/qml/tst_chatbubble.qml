import QtQuick
import QtTest
import Brisko

// The message bubble's sharper lower outer corner, checked on the rendered pixels: the small square
// that makes it must not leave a line of its own border inside the bubble.
Rectangle {
    id: root
    width: 600
    height: 200
    color: Theme.bgPrimary

    Component {
        id: bubbleComponent
        ChatBubble {
            width: 560
            x: 20
            y: 40
            content: "Yes, got it, thanks."
            sender: records.user({ id: "u2", username: "bob", role: "user" })
            hasSender: true
            time: "01:02"
        }
    }

    TestCase {
        name: "ChatBubble"
        when: windowShown

        function test_lowerCornerHasNoInnerLine_data() {
            return [
                { tag: "someone else's", own: false },
                { tag: "own", own: true }
            ]
        }

        function test_lowerCornerHasNoInnerLine(data) {
            const message = createTemporaryObject(bubbleComponent, root, { own: data.own })
            tryCompare(message, "opacity", 1)
            const bubble = findChild(message, "bubble")
            verify(bubble)
            waitForRendering(message)

            const image = grabImage(root)
            const corner = bubble.mapToItem(root, 0, 0)
            const radius = bubble.radius
            const border = bubble.border.width
            // Half a radius above the bottom, from just inside the outer border to past the corner's
            // square, everything is the bubble's fill.
            const y = Math.round(corner.y + bubble.height - radius / 2)
            const inner = data.own ? Math.round(corner.x + bubble.width - border - 1) : Math.round(corner.x + border + 1)
            const step = data.own ? -1 : 1
            const fill = image.pixel(inner + step * (radius + 4), y)
            for (let i = 0; i <= radius + 2; ++i) {
                const x = inner + step * i
                verify(Qt.colorEqual(image.pixel(x, y), fill),
                       "pixel " + i + " from the outer border differs from the bubble's fill")
            }
        }
    }
}

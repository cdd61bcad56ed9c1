import QtQuick
import QtTest
import Brisko

// What each button look paints behind its label, checked on the rendered pixels.
Rectangle {
    id: root
    width: 400
    height: 200
    color: Theme.bgCard

    Component {
        id: buttonComponent
        AppButton { text: "Go" }
    }

    TestCase {
        name: "AppButton"
        when: windowShown

        function test_fill_data() {
            return [
                { tag: "primary", variant: "primary", enabled: true, filled: true },
                { tag: "primary, disabled", variant: "primary", enabled: false, filled: true },
                { tag: "success", variant: "success", enabled: true, filled: true },
                { tag: "ghost", variant: "ghost", enabled: true, filled: false }
            ]
        }

        function test_fill(data) {
            const button = createTemporaryObject(buttonComponent, root,
                                                 { variant: data.variant, enabled: data.enabled, width: 160, x: 20, y: 20 })
            waitForRendering(button)
            const image = grabImage(root)
            // A point inside the button, left of its centred label.
            const inside = image.pixel(button.x + 6, button.y + button.height / 2)
            const outside = image.pixel(button.x + button.width + 20, button.y + button.height / 2)
            compare(!Qt.colorEqual(inside, outside), data.filled)
        }
    }
}

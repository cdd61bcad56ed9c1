import QtQuick
import QtTest
import Brisko

// A changing figure: digits of one width, cells that follow the text.
Item {
    id: root
    width: 400
    height: 100

    Component {
        id: lineComponent
        TabularText {}
    }

    TestCase {
        name: "TabularText"
        when: windowShown

        function cells(line) {
            const found = []
            for (let i = 0; i < line.children.length; ++i) {
                if (line.children[i].text !== undefined)
                    found.push(line.children[i])
            }
            return found
        }

        function shown(line) {
            return cells(line).map(cell => cell.text).join("")
        }

        function test_text_data() {
            return [
                { tag: "speed", text: "1.5 MB/s" },
                { tag: "empty", text: "" },
                { tag: "one digit", text: "7" },
                { tag: "non-ASCII", text: "12 kB · ½" }
            ]
        }

        function test_text(data) {
            const line = createTemporaryObject(lineComponent, root, { text: data.text })
            compare(shown(line), data.text)
        }

        function test_digitsShareOneWidth() {
            const ones = createTemporaryObject(lineComponent, root, { text: "111.1" })
            const eights = createTemporaryObject(lineComponent, root, { text: "888.8" })
            compare(ones.implicitWidth, eights.implicitWidth)
        }

        function test_followsChanges() {
            const line = createTemporaryObject(lineComponent, root, { text: "1.5 MB/s" })
            const before = cells(line)
            // Same length: the cells stay and show the new figure.
            line.text = "2.7 MB/s"
            compare(shown(line), "2.7 MB/s")
            const after = cells(line)
            compare(after.length, before.length)
            for (let i = 0; i < after.length; ++i)
                verify(after[i] === before[i], "cell " + i + " was built again")
            // Longer and shorter texts add and drop cells.
            line.text = "12.7 MB/s"
            compare(shown(line), "12.7 MB/s")
            line.text = "9 B/s"
            compare(shown(line), "9 B/s")
        }
    }
}

import QtQuick
import QtTest
import Brisko

// Picture or initial, by the user record.
Item {
    id: root
    width: 400
    height: 400

    Component {
        id: avatarComponent
        UserAvatar {}
    }

    TestCase {
        name: "UserAvatar"
        when: windowShown

        function test_content_data() {
            return [
                { tag: "no user", user: records.user({}), picture: false, letter: "?" },
                { tag: "empty name", user: records.user({ username: "" }), picture: false, letter: "?" },
                { tag: "lower-case é", user: records.user({ username: "élise" }), picture: false, letter: "É" },
                { tag: "ten-character picture", user: records.user({ username: "bob", profilePicture: "0123456789" }), picture: false, letter: "B" },
                { tag: "picture address", user: records.user({ username: "bob", profilePicture: "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==" }), picture: true, letter: "B" }
            ]
        }

        function test_content(data) {
            const avatar = createTemporaryObject(avatarComponent, root, { user: data.user, size: 56 })
            compare(avatar.showsPicture, data.picture)
            compare(avatar.initial, data.letter)
            compare(avatar.width, 56)
            compare(avatar.letterSize, 0.4 * 56)
            // The picture shows one way, masked where shaders exist and square where they do not; with
            // no picture neither is built.
            const plain = findChild(avatar, "avatarPhoto")
            const masked = findChild(avatar, "avatarMaskedPhoto")
            const plainShown = plain !== null && plain.visible
            const maskedShown = masked !== null && masked.visible
            compare(plainShown || maskedShown, data.picture)
            verify(!(plainShown && maskedShown))
            if (!data.picture)
                verify(plain === null && masked === null)
        }
    }
}

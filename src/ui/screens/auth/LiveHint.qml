import QtQuick
import Brisko

/// A live hint beside a field label: nothing while the field is empty, a green check while the
/// value is good, a red remark while it is not.
Item {
    id: hint

    /// Whether the field is empty.
    property bool empty: true
    /// Whether the value is good.
    property bool valid: false
    /// The remark shown while the value is not good.
    property string invalidText

    implicitWidth: empty ? 0 : valid ? check.width + check.x : remark.implicitWidth
    implicitHeight: Math.max(check.height, remark.implicitHeight)

    Icon {
        id: check
        x: Theme.spacingSm
        anchors.verticalCenter: parent.verticalCenter
        visible: !hint.empty && hint.valid
        name: "check-circle"
        size: Theme.iconSmall
        color: Theme.success
    }
    Text {
        id: remark
        anchors.verticalCenter: parent.verticalCenter
        visible: !hint.empty && !hint.valid
        text: hint.invalidText
        textFormat: Text.PlainText
        color: Theme.danger
        font.pixelSize: Theme.fontSizeLabel
    }
}

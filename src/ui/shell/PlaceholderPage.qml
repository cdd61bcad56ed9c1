import QtQuick
import QtQuick.Layouts
import Brisko

// Stand-in for a screen that is not built yet; RoutePages names the screen that replaces it.
PageMotion {
    id: page

    property string title
    /// Whether the placeholder stands for a full-window screen that carries its own title bar.
    property bool withTitleBar: false

    implicitHeight: column.implicitHeight + (withTitleBar ? Theme.titlebarHeight : 0)

    TitleBar {
        visible: page.withTitleBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
    }

    ColumnLayout {
        id: column
        width: Math.min(parent.width, Theme.pageMaxWidth)
        anchors.horizontalCenter: parent.horizontalCenter
        y: page.withTitleBar ? Theme.titlebarHeight + Theme.pad3xl : 0
        spacing: Theme.padSm

        Heading {
            text: page.title
            Layout.fillWidth: true
        }
        BodyText {
            text: "This screen is on its way."
            tone: "secondary"
            Layout.fillWidth: true
        }
    }
}

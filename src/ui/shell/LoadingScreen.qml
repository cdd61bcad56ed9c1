import QtQuick
import QtQuick.Layouts
import Brisko

/// Full-window loading view: the large spinner above "Loading...", centred, without a title bar.
Item {
    ColumnLayout {
        anchors.centerIn: parent
        spacing: Theme.padLg

        Spinner {
            Layout.alignment: Qt.AlignHCenter
        }
        BodyText {
            objectName: "loadingText"
            Layout.alignment: Qt.AlignHCenter
            text: "Loading..."
            tone: "muted"
        }
    }
}

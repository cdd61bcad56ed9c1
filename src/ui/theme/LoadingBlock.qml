import QtQuick
import QtQuick.Layouts
import Brisko

/// The card-loading block: the large spinner centred with padding around it.
Item {
    Layout.fillWidth: true
    implicitWidth: spinner.implicitWidth + 2 * Theme.pad3xl
    implicitHeight: spinner.implicitHeight + 2 * Theme.pad3xl

    Spinner {
        id: spinner
        anchors.centerIn: parent
    }
}

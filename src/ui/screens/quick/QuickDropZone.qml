pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Brisko

/// The quick-transfer drop zone: takes file drops and clicks only while a friend is chosen, and
/// lists the chosen files.
Item {
    id: zone

    /// The window's model.
    property QuickTransferModel screenModel
    /// The smallest height of the zone.
    readonly property int minimumHeight: 120

    readonly property bool usable: screenModel ? screenModel.friendSelected : false
    readonly property bool dragActive: screenModel ? screenModel.drag.dragActive : false
    readonly property bool hasFiles: screenModel ? screenModel.files.count > 0 : false

    /// The system file picker should open.
    signal browseRequested()

    implicitHeight: Math.max(minimumHeight, content.implicitHeight + 2 * Theme.padLg)
    opacity: usable ? 1 : Theme.dimmedOpacity

    DashedFrame {
        anchors.fill: parent
        stroke: zone.dragActive ? Theme.accent : Theme.borderLight
        fill: zone.dragActive ? Theme.accentLight : Theme.transparent
    }

    HoverHandler { cursorShape: zone.usable ? Qt.PointingHandCursor : Qt.ForbiddenCursor }
    TapHandler {
        objectName: "dropZoneTap"
        enabled: zone.usable
        onTapped: zone.browseRequested()
    }
    DropArea {
        objectName: "quickDropArea"
        anchors.fill: parent
        onEntered: (drag) => drag.accepted = zone.screenModel.drag.enter(zone.screenModel.drag.carriesFiles(drag.urls))
        onExited: zone.screenModel.drag.leave()
        onDropped: (drop) => { zone.screenModel.dropFiles(drop.urls); drop.accepted = zone.usable }
    }

    ColumnLayout {
        id: content
        anchors.centerIn: parent
        visible: !zone.hasFiles
        spacing: Theme.spacingMd

        Icon {
            Layout.alignment: Qt.AlignHCenter
            name: "upload"
            size: Theme.iconXxl
            color: Theme.textMuted
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: zone.usable ? "Drop files here or click" : "Select a friend first"
            textFormat: Text.PlainText
            color: Theme.textSecondary
            font.pixelSize: Theme.fontSizeLabel
        }
    }

    ScrollArea {
        anchors.fill: parent
        anchors.margins: Theme.padMd
        visible: zone.hasFiles
        contentHeight: rows.implicitHeight
        // A list that fits leaves clicks to the zone, which opens the picker.
        interactive: contentHeight > height

        ColumnLayout {
            id: rows
            width: parent.width
            spacing: Theme.spacingXs

            Repeater {
                model: zone.screenModel ? zone.screenModel.files : null
                delegate: ChosenFileRow {
                    required property int index
                    required name
                    required sizeText
                    Layout.fillWidth: true
                    iconSize: Theme.iconSmall
                    removeIconSize: Theme.iconTiny
                    onRemoveRequested: zone.screenModel.removeFile(index)
                }
            }
        }
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Brisko

/// The transfer history page: counters over every record, the three tabs and the chosen tab's rows.
PageMotion {
    id: page

    /// The window this screen belongs to.
    required property AppContext app

    implicitHeight: column.implicitHeight

    TransferHistoryModel {
        id: history
        context: page.app
        onModelReset: freshRows.restart()
        onLoadingChanged: freshRows.restart()
    }
    // Rows built by a load or a tab come in with their motion; rows scrolled into sight later do not.
    Timer {
        id: freshRows
        interval: Theme.durationFreshRows
    }

    ColumnLayout {
        id: column
        width: Math.min(page.width, Theme.pageMaxWidth)
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 0

        RiseIn {
            staggerIndex: 0
            Layout.fillWidth: true
            Layout.bottomMargin: Theme.pad2xl
            Heading { width: parent.width; text: "Transfer History" }
        }

        RiseIn {
            staggerIndex: 1
            Layout.fillWidth: true
            Layout.bottomMargin: Theme.pad2xl
            RowLayout {
                width: parent.width
                spacing: Theme.padLg
                HistoryCounterTile { Layout.fillWidth: true; Layout.preferredWidth: 1; iconName: "arrows-up-down"; value: history.total; label: "Total" }
                HistoryCounterTile { Layout.fillWidth: true; Layout.preferredWidth: 1; iconName: "arrow-up"; value: history.sent; label: "Sent" }
                HistoryCounterTile { Layout.fillWidth: true; Layout.preferredWidth: 1; iconName: "arrow-down"; value: history.received; label: "Received" }
                HistoryCounterTile { Layout.fillWidth: true; Layout.preferredWidth: 1; iconName: "check-circle"; value: history.completed; label: "Completed" }
            }
        }

        RiseIn {
            staggerIndex: 2
            Layout.fillWidth: true
            Layout.bottomMargin: Theme.padLg
            Row {
                spacing: Theme.padSm
                TabButtonItem { text: "All"; iconName: "funnel"; active: history.filter === "all"; onClicked: history.filter = "all" }
                TabButtonItem { text: "Sent"; iconName: "arrow-up"; active: history.filter === "sent"; onClicked: history.filter = "sent" }
                TabButtonItem { text: "Received"; iconName: "arrow-down"; active: history.filter === "received"; onClicked: history.filter = "received" }
            }
        }

        RiseIn {
            staggerIndex: 3
            Layout.fillWidth: true
            Card {
                width: parent.width
                padding: 0

                LoadingBlock { visible: history.loading }
                LoadErrorBlock {
                    visible: !history.loading && history.loadError !== ""
                    what: "your transfers"
                    error: history.loadError
                    onRetryRequested: history.reload()
                }
                EmptyBlock {
                    visible: !history.loading && history.loadError === "" && history.count === 0
                    iconName: "arrows-up-down"
                    text: "No transfers found"
                }
                // Only the rows in sight are built: a long history would otherwise cost its whole
                // length in items on every visit.
                Item {
                    id: rowsArea
                    Layout.fillWidth: true
                    implicitHeight: rows.contentHeight
                    visible: rows.count > 0

                    VisibleBand { id: band; item: rowsArea }

                    ListView {
                        id: rows
                        objectName: "historyRows"
                        width: parent.width
                        y: band.top
                        height: band.bottom - band.top
                        contentY: originY + band.top
                        interactive: false
                        cacheBuffer: Theme.historyRowsCache
                        model: history.loading ? null : history
                        delegate: HistoryRow {
                            objectName: "historyRow"
                            required property int index
                            required property string recordId
                            width: ListView.view.width
                            moving: freshRows.running
                            separated: index < history.count - 1
                            onOpenRequested: page.app.fileActions.open(recordId)
                            onShowInFolderRequested: page.app.fileActions.showInFolder(recordId)
                            onResumeRequested: page.app.transferStore.resumeTransfer(recordId)
                            onDiscardRequested: page.app.transferStore.discardPart(recordId)
                        }
                    }
                }
            }
        }
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Brisko

/// The settings page: theme, start with the session, the server address for staff, about and support.
SettingsStagger {
    id: page

    /// The window this screen belongs to.
    required property AppContext app
    /// Where the screen's notices float: the frame's notice layer, or the window where there is none.
    property Item noticeLayer: null

    spacing: Theme.pad2xl

    SettingsModel {
        id: settings
        context: page.app
        role: page.app.session.user.role
    }

    Heading { Layout.fillWidth: true; text: "Settings" }

    SettingsItem {
        staggerIndex: 0
        Card {
            width: parent.width
            CardHeader { text: "Appearance"; iconName: "sun" }
            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.padMd
                Repeater {
                    model: ThemeOptions.options
                    delegate: ThemeOptionButton {
                        required property var modelData
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        text: modelData.label
                        iconName: modelData.icon
                        active: settings.theme === modelData.value
                        onClicked: settings.chooseTheme(modelData.value)
                    }
                }
            }
        }
    }

    SettingsItem {
        staggerIndex: 1
        Card {
            width: parent.width
            CardHeader { text: "Startup"; iconName: "power" }
            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.padLg
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: Theme.spacingXs
                    Text {
                        text: "Launch at startup"
                        textFormat: Text.PlainText
                        color: Theme.textPrimary
                        font.pixelSize: Theme.fontSizeEmphasis
                        font.weight: Theme.weightSemiBold
                    }
                    BodyText {
                        Layout.fillWidth: true
                        tone: "secondary"
                        font.pixelSize: Theme.fontSizeSm
                        text: "Automatically start Brisko when you log in."
                    }
                }
                ToggleSwitch {
                    // The switch shows what the host reports; a click only asks for the change.
                    checkable: false
                    checked: settings.startWithSession
                    enabled: !settings.checking
                    Accessible.name: "Launch at startup"
                    onClicked: settings.toggleStartWithSession()
                }
            }
        }
    }

    SettingsItem {
        staggerIndex: 2
        visible: settings.downloadFolder !== ""
        Card {
            width: parent.width
            CardHeader { text: "Received Files"; iconName: "download" }
            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.padLg
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: Theme.spacingXs
                    Text {
                        text: "Save files in"
                        textFormat: Text.PlainText
                        color: Theme.textPrimary
                        font.pixelSize: Theme.fontSizeEmphasis
                        font.weight: Theme.weightSemiBold
                    }
                    BodyText {
                        objectName: "downloadFolderPath"
                        Layout.fillWidth: true
                        tone: "secondary"
                        font.pixelSize: Theme.fontSizeSm
                        elide: Text.ElideMiddle
                        text: settings.downloadFolder
                    }
                    BodyText {
                        objectName: "downloadFolderError"
                        Layout.fillWidth: true
                        visible: text !== ""
                        color: Theme.danger
                        font.pixelSize: Theme.fontSizeSm
                        text: settings.downloadFolderError
                    }
                }
                AppButton {
                    objectName: "chooseDownloadFolderButton"
                    variant: "ghost"
                    iconName: "folder"
                    text: " Change…"
                    onClicked: folderChooser.open()
                }
            }
        }
        FileChooser {
            id: folderChooser
            title: "Save Received Files In"
            selectFolder: true
            folder: settings.downloadFolderUrl
            onAccepted: (folders) => settings.chooseDownloadFolder(folders[0])
        }
    }

    SettingsItem {
        staggerIndex: 3
        Card {
            width: parent.width
            CardHeader { text: "Interrupted Transfers"; iconName: "refresh" }
            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.padLg
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: Theme.spacingXs
                    Text {
                        text: "Resume automatically"
                        textFormat: Text.PlainText
                        color: Theme.textPrimary
                        font.pixelSize: Theme.fontSizeEmphasis
                        font.weight: Theme.weightSemiBold
                    }
                    BodyText {
                        Layout.fillWidth: true
                        tone: "secondary"
                        font.pixelSize: Theme.fontSizeSm
                        text: "When the connection drops during a send, go on from where it stopped once your friend is back within 10 minutes."
                    }
                }
                ToggleSwitch {
                    objectName: "autoResumeSwitch"
                    checkable: false
                    checked: settings.autoResume
                    Accessible.name: "Resume automatically"
                    onClicked: settings.autoResume = !settings.autoResume
                }
            }
        }
    }

    SettingsItem {
        staggerIndex: 4
        visible: settings.showsServer
        Card {
            width: parent.width
            CardHeader { text: "Connected Server"; iconName: "globe" }
            BodyText {
                Layout.fillWidth: true
                Layout.bottomMargin: Theme.padSm
                tone: "secondary"
                font.pixelSize: Theme.fontSizeSm
                text: "This app connects to a single server set at build time."
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: address.implicitHeight + 2 * SettingsMetrics.serverBoxPadVRem * Theme.rem
                radius: Theme.radiusMd
                color: Theme.bgTertiary
                Text {
                    id: address
                    x: SettingsMetrics.serverBoxPadHRem * Theme.rem
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 2 * SettingsMetrics.serverBoxPadHRem * Theme.rem
                    text: settings.serviceUrl
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Theme.accent
                    font.family: SettingsMetrics.monospaceFamily
                    font.pixelSize: Theme.fontSizeLabel
                }
            }
        }
    }

    SettingsItem {
        staggerIndex: 5
        Card {
            width: parent.width
            CardHeader { text: "About Brisko"; iconName: "info-circle" }
            Text {
                text: settings.versionText
                textFormat: Text.PlainText
                color: Theme.textPrimary
                font.pixelSize: Theme.fontSizeBody
                font.weight: Theme.weightBold
            }
            BodyText {
                Layout.fillWidth: true
                Layout.topMargin: Theme.padSm
                tone: "secondary"
                text: settings.aboutText
            }
        }
    }

    SettingsItem {
        staggerIndex: 6
        Card {
            width: parent.width
            CardHeader { text: "Support Development"; iconName: "heart"; iconColor: Theme.danger }
            BodyText {
                Layout.fillWidth: true
                Layout.bottomMargin: Theme.padLg
                tone: "secondary"
                font.pixelSize: Theme.fontSizeSm
                text: "If you enjoy Brisko, consider supporting the developer!"
            }
            // This build has no embedded web view, so the donation page opens in the default browser.
            AppButton {
                text: " Open donation page"
                iconName: "heart"
                onClicked: page.app.linkOpener.open(settings.donationUrl)
            }
        }
    }

    ErrorNotice {
        objectName: "chooserError"
        parent: page.noticeLayer ? page.noticeLayer : page.Window.contentItem
        message: folderChooser.errorText
    }
}

import QtQuick
import QtQuick.Dialogs
import QtQuick.Layouts
import Brisko

/// The profile page: the user's picture, name, role and details, the "About Me" text and the badges.
PageMotion {
    id: page

    /// The window this screen belongs to.
    required property AppContext app
    /// Where the screen's notices float: the frame's notice layer, or the window where there is none.
    property Item noticeLayer: null

    implicitHeight: column.implicitHeight

    ProfileModel {
        id: profile
        context: page.app
    }

    FileChooser {
        id: picturePicker
        title: "Choose a profile picture"
        onAccepted: (files) => profile.uploadPicture(files[0])
    }
    MessageDialog {
        id: alert
        buttons: MessageDialog.Ok
        modality: Qt.ApplicationModal
    }
    Connections {
        target: profile
        function onAlertRequested(text) { alert.text = text; alert.open() }
    }

    ColumnLayout {
        id: column
        visible: !profile.user.isNull
        width: Math.min(page.width, Theme.pageMaxWidth)
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: Theme.pad2xl

        Heading { Layout.fillWidth: true; text: "Profile" }

        RiseIn {
            staggerIndex: 0
            Layout.fillWidth: true
            Card {
                width: parent.width
                spacing: Theme.pad2xl

                RowLayout {
                    spacing: Theme.pad2xl
                    Item {
                        implicitWidth: Theme.avatarLarge
                        implicitHeight: Theme.avatarLarge
                        UserAvatar { user: profile.user; size: Theme.avatarLarge }
                        // At the avatar's bottom edge, a little past its right edge, ringed in the card's colour.
                        AppButton {
                            anchors.right: parent.right
                            anchors.rightMargin: -ProfileMetrics.avatarEditOverhang
                            anchors.bottom: parent.bottom
                            width: ProfileMetrics.avatarEditSize
                            height: ProfileMetrics.avatarEditSize
                            leftPadding: 0
                            rightPadding: 0
                            topPadding: 0
                            bottomPadding: 0
                            iconName: "camera"
                            iconSize: Theme.iconBase
                            busy: profile.uploading
                            enabled: !profile.uploading
                            objectName: "pictureButton"
                            toolTip: "Change picture"
                            hoverScale: ProfileMetrics.avatarEditHoverScale
                            background: Rectangle {
                                radius: width / 2
                                color: Theme.accent
                                border.width: Theme.borderWidthThick
                                border.color: Theme.bgCard
                            }
                            // Listing the system's image types loads its whole MIME database, some 15 ms
                            // the first time: done when the chooser opens rather than with the page.
                            onClicked: { picturePicker.nameFilters = profile.pictureNameFilters; picturePicker.open() }
                        }
                    }
                    ColumnLayout {
                        spacing: Theme.spacingMd
                        Heading { level: 2; text: profile.user.username }
                        RoleBadge { role: profile.user.role; size: "lg" }
                    }
                }
                ColumnLayout {
                    spacing: Theme.spacingLg
                    Row {
                        spacing: Theme.spacingLg
                        Icon { name: "envelope"; size: Theme.iconBase; color: Theme.textMuted }
                        BodyText { tone: "secondary"; text: profile.user.email }
                    }
                    Row {
                        spacing: Theme.spacingLg
                        Icon { name: "calendar"; size: Theme.iconBase; color: Theme.textMuted }
                        BodyText { tone: "secondary"; text: profile.memberSince }
                    }
                }
            }
        }

        RiseIn {
            staggerIndex: 1
            Layout.fillWidth: true
            Card {
                width: parent.width

                CardHeader { text: "About Me" }
                AppTextArea {
                    id: bioField
                    objectName: "bioField"
                    placeholderText: "Write something about yourself..."
                    resizable: true
                    minimumHeight: Math.max(ProfileMetrics.bioMinHeight, ProfileMetrics.bioRows * font.pixelSize * Theme.lineHeight + topPadding + bottomPadding)
                    text: profile.bioText
                    onTextChanged: cursorPosition = profile.editBio(text, cursorPosition)
                }
                RowLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: Theme.padMd
                    BodyText { tone: "muted"; font.pixelSize: Theme.fontSizeSm; text: profile.bioCounter }
                    Item { Layout.fillWidth: true }
                    AppButton {
                        text: profile.saved ? "✓ Saved" : " Save"
                        iconName: profile.saved ? "" : "floppy-disk"
                        busy: profile.saving && !profile.saved
                        enabled: !profile.saving
                        hoverScale: ProfileMetrics.saveHoverScale
                        pressScale: ProfileMetrics.savePressScale
                        onClicked: profile.saveBio()
                    }
                }
            }
        }

        RiseIn {
            staggerIndex: 2
            Layout.fillWidth: true
            Card {
                width: parent.width

                CardHeader { text: "Badges" }
                GridLayout {
                    id: badgeGrid
                    Layout.fillWidth: true
                    columns: Math.max(1, Math.floor((width + columnSpacing) / (ProfileMetrics.badgeColumnMinWidth + columnSpacing)))
                    columnSpacing: Theme.padLg
                    rowSpacing: Theme.padLg
                    Repeater {
                        model: profile.badges
                        delegate: BadgeCard {
                            Layout.fillWidth: true
                            Layout.fillHeight: true
                            Layout.preferredWidth: 1
                        }
                    }
                }
            }
        }
    }

    ErrorNotice {
        objectName: "chooserError"
        parent: page.noticeLayer ? page.noticeLayer : page.Window.contentItem
        message: picturePicker.errorText
    }
}

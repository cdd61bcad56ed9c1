import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brisko

// The registration screen at /register.
AuthPage {
    id: screen

    RegisterModel {
        id: registration
        context: screen.app
        destination: screen.app.homeRoute
        onHintShown: (field) => ({ email: emailField, username: usernameField, password: passwordField, confirmation: confirmationField })[field].forceActiveFocus()
    }

    AuthCard {
        width: parent.width
        subtitle: "Create your account"
        error: registration.error
        switchPrompt: "Already have an account? "
        switchLink: "Sign in"
        onSwitchRequested: screen.app.navigation.push("/login")

        FormField {
            label: "Email"
            AppTextField {
                id: emailField
                objectName: "emailField"
                focus: true
                placeholderText: "you@example.com"
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                text: registration.email
                onTextEdited: registration.email = text
                onAccepted: registration.submit()
                ToolTip.visible: registration.hintField === "email"
                ToolTip.text: registration.hintText
                Component.onCompleted: forceActiveFocus()
            }
        }
        FormField {
            label: "Username"
            labelExtras: LiveHint {
                empty: registration.username.length === 0
                valid: registration.usernameValid
                invalidText: " (3-20 chars, a-z, 0-9, _, -)"
            }
            AppTextField {
                id: usernameField
                objectName: "usernameField"
                placeholderText: "your_unique_name"
                maximumLength: registration.usernameMaxLength
                inputMethodHints: Qt.ImhNoAutoUppercase
                text: registration.username
                onTextEdited: registration.username = text
                onAccepted: registration.submit()
                ToolTip.visible: registration.hintField === "username"
                ToolTip.text: registration.hintText
            }
        }
        FormField {
            label: "Password"
            AppTextField {
                id: passwordField
                objectName: "passwordField"
                placeholderText: "Min 8 characters"
                echoMode: TextInput.Password
                text: registration.password
                onTextEdited: registration.password = text
                onAccepted: registration.submit()
                ToolTip.visible: registration.hintField === "password"
                ToolTip.text: registration.hintText
            }
        }
        FormField {
            label: "Confirm Password"
            labelExtras: LiveHint {
                empty: registration.confirmation.length === 0
                valid: registration.passwordsMatch
                invalidText: " (does not match)"
            }
            AppTextField {
                id: confirmationField
                objectName: "confirmationField"
                placeholderText: "Repeat password"
                echoMode: TextInput.Password
                text: registration.confirmation
                onTextEdited: registration.confirmation = text
                onAccepted: registration.submit()
                ToolTip.visible: registration.hintField === "confirmation"
                ToolTip.text: registration.hintText
            }
        }
        AppButton {
            objectName: "submitButton"
            Layout.fillWidth: true
            Layout.topMargin: Theme.padSm
            text: "Create Account"
            iconName: "person-plus"
            iconSize: Theme.iconMedium
            busy: registration.busy
            enabled: registration.canSubmit
            hoverScale: 1.02
            pressScale: 0.98
            onClicked: registration.submit()
        }
    }
}

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brisko

// The sign-in screen at /login.
AuthPage {
    id: screen

    SignInModel {
        id: signIn
        context: screen.app
        destination: screen.app.homeRoute
        onHintShown: (field) => (field === "email" ? emailField : passwordField).forceActiveFocus()
    }

    AuthCard {
        width: parent.width
        subtitle: "Sign in to your account"
        error: signIn.error
        switchPrompt: "Don't have an account? "
        switchLink: "Create one"
        onSwitchRequested: screen.app.navigation.push("/register")

        FormField {
            label: "Email"
            AppTextField {
                id: emailField
                objectName: "emailField"
                focus: true
                placeholderText: "you@example.com"
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                text: signIn.email
                onTextEdited: signIn.email = text
                onAccepted: signIn.submit()
                ToolTip.visible: signIn.hintField === "email"
                ToolTip.text: signIn.hintText
                Component.onCompleted: forceActiveFocus()
            }
        }
        FormField {
            label: "Password"
            AppTextField {
                id: passwordField
                objectName: "passwordField"
                placeholderText: "••••••••"
                echoMode: TextInput.Password
                text: signIn.password
                onTextEdited: signIn.password = text
                onAccepted: signIn.submit()
                ToolTip.visible: signIn.hintField === "password"
                ToolTip.text: signIn.hintText
            }
        }
        AppButton {
            objectName: "submitButton"
            Layout.fillWidth: true
            Layout.topMargin: Theme.padSm
            text: "Sign In"
            iconName: "login-arrow"
            iconSize: Theme.iconMedium
            busy: signIn.busy
            enabled: !signIn.busy
            hoverScale: 1.02
            pressScale: 0.98
            onClicked: signIn.submit()
        }
    }
}

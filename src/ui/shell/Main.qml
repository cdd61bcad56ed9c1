import QtQuick

// The main window's content; the application shell replaces this once it lands.
Rectangle {
    color: "#0f0f14"
    Text {
        anchors.centerIn: parent
        color: "#f4f4f5"
        text: "Brisko"
        font.pixelSize: 32
    }
}

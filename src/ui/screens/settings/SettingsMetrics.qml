pragma Singleton
import QtQuick
import Brisko

// Metrics and timings only the settings screen uses; the shared tokens stay in Theme.
QtObject {
    /// Scale of a theme option under the pointer and when pressed.
    readonly property real optionHoverScale: 1.04
    readonly property real optionPressScale: 0.96
    /// Padding of the server address box.
    readonly property real serverBoxPadV: 0.6 * Theme.rem
    readonly property real serverBoxPadH: Theme.rem
    /// Face of the server address.
    readonly property string monospaceFamily: "monospace"
}

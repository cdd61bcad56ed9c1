pragma Singleton
import QtQuick

// Metrics and timings only the settings screen uses; the shared tokens stay in Theme. It imports nothing of the
// module: sibling singletons that import it are reported as a cycle.
QtObject {
    /// Scale of a theme option under the pointer and when pressed.
    readonly property real optionHoverScale: 1.04
    readonly property real optionPressScale: 0.96
    /// Padding of the server address box, in rem.
    readonly property real serverBoxPadVRem: 0.6
    readonly property real serverBoxPadHRem: 1
    /// Face of the server address.
    readonly property string monospaceFamily: "monospace"
}

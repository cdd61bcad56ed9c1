pragma Singleton
import QtQuick

// Metrics and timings only the friends screen uses; the shared tokens stay in Theme. It imports nothing of the
// module: sibling singletons that import it are reported as a cycle.
QtObject {
    /// Scale and rise of a friend card under the pointer.
    readonly property real cardHoverScale: 1.01
    readonly property int cardHoverRise: 2
}

pragma Singleton
import QtQuick
import Brisko

// Metrics and timings only the friends screen uses; the shared tokens stay in Theme.
QtObject {
    /// Scale and rise of a friend card under the pointer.
    readonly property real cardHoverScale: 1.01
    readonly property int cardHoverRise: 2
}

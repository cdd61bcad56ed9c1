pragma Singleton
import QtQuick

// Metrics and timings only the chat screen uses; the shared tokens stay in Theme. It imports nothing of the
// module: sibling singletons that import it are reported as a cycle.
QtObject {
    /// Width of the chat screen's conversation pane.
    readonly property int chatPaneWidth: 300
    /// Share of the thread's width a message bubble may take.
    readonly property real bubbleWidthShare: 0.75
    /// A message's entry: rise distance, starting scale and duration.
    readonly property int bubbleEntryRise: 10
    readonly property real bubbleEntryScale: 0.95
    readonly property int bubbleEntryMs: 200
    /// One pulse of a typing dot, and the delay between neighbouring dots.
    readonly property int typingPulseMs: 1200
    readonly property int typingDotStepMs: 200
    readonly property int typingDotSize: 6
    readonly property real typingDotDim: 0.3
    /// How far a conversation entry shifts right under the pointer.
    readonly property int conversationHoverShift: 3
    /// Scale of the send button under the pointer and when pressed.
    readonly property real sendHoverScale: 1.05
    readonly property real sendPressScale: 0.95
}

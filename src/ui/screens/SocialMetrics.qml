pragma Singleton
import QtQuick
import Brisko

// Metrics and timings that only the history, chat, friends, profile and settings pages use; the
// shared tokens stay in Theme.
QtObject {
    /// Width of the chat screen's conversation pane.
    readonly property int chatPaneWidth: 300
    /// Share of the thread's width a message bubble may take.
    readonly property real bubbleWidthShare: 0.75
    /// Radius of the sharper corner of a bubble (its lower outer corner).
    readonly property int bubbleTailRadius: Theme.radiusSm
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
    /// Narrowest column of the badge grid.
    readonly property int badgeColumnMinWidth: 250
    /// Edge of a badge's glyph box.
    readonly property int badgeIconBox: 48
    /// Smallest height of the "About Me" field, and its rows of text.
    readonly property int bioMinHeight: 100
    readonly property int bioRows: 4
    /// Diameter of the avatar's edit button.
    readonly property int avatarEditSize: 28
    /// Scales of the friend cards and of the larger buttons under the pointer and when pressed.
    readonly property real cardHoverScale: 1.01
    readonly property int cardHoverRise: 2
    readonly property real saveHoverScale: 1.02
    readonly property real savePressScale: 0.98
    readonly property real optionHoverScale: 1.04
    readonly property real optionPressScale: 0.96
    readonly property real sendHoverScale: 1.05
    readonly property real sendPressScale: 0.95
    /// Padding of the server address box.
    readonly property real serverBoxPadV: 0.6 * Theme.rem
    readonly property real serverBoxPadH: Theme.rem
    /// Face of the server address.
    readonly property string monospaceFamily: "monospace"
}

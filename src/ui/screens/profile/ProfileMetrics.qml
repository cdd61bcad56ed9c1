pragma Singleton
import QtQuick

// Metrics and timings only the profile screen uses; the shared tokens stay in Theme. It imports nothing of the
// module: sibling singletons that import it are reported as a cycle.
QtObject {
    /// Narrowest column of the badge grid.
    readonly property int badgeColumnMinWidth: 250
    /// Edge of a badge's glyph box.
    readonly property int badgeIconBox: 48
    /// Smallest height of the "About Me" field, and its rows of text.
    readonly property int bioMinHeight: 100
    readonly property int bioRows: 4
    /// Diameter of the avatar's edit button.
    readonly property int avatarEditSize: 28
    /// How far the edit button reaches past the avatar's right edge, and its scale under the pointer.
    readonly property int avatarEditOverhang: 4
    readonly property real avatarEditHoverScale: 1.1
    /// Scale of the save button under the pointer and when pressed.
    readonly property real saveHoverScale: 1.02
    readonly property real savePressScale: 0.98
}

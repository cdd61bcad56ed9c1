import QtQuick
import QtQuick.Layouts
import Brisko

/// A row of tabs with the gap below it.
RowLayout {
    spacing: Theme.padSm
    Layout.bottomMargin: Theme.pad2xl
}

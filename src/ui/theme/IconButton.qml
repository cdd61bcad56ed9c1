import QtQuick
import Brisko

/// A square 36 px button showing only an icon, in one of the button looks.
AppButton {
    implicitWidth: Theme.iconButtonSize
    implicitHeight: Theme.iconButtonSize
    leftPadding: Theme.padSm
    rightPadding: Theme.padSm
    topPadding: Theme.padSm
    bottomPadding: Theme.padSm
    Accessible.name: toolTip
}

import QtQuick
import Brisko

/// The small inline spinner for buttons: an 18 px white ring at 30 % whose top arc is white.
Spinner {
    size: Theme.spinnerSmallSize
    stroke: Theme.spinnerSmallStroke
    trackColor: Theme.spinnerSmallTrack
    arcColor: Theme.textOnAccent
}

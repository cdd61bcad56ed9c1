import QtQuick

// Default spring for scale changes without a timing of their own (stiffness 550, damping 30);
// the conversion is explained in SpringTransition.qml.
SpringTransition {
    stiffness: 550
    friction: 30
    mass: 1
}

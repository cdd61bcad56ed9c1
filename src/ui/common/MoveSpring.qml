import QtQuick

// Default spring for movements without a timing of their own (stiffness 500, damping 25);
// the conversion is explained in SpringTransition.qml.
SpringTransition {
    stiffness: 500
    friction: 25
    mass: 1
}

import QtQuick

// The shared spring preset (stiffness 260, damping 28, mass 0.8) and the base of every spring here.
//
// Springs are stated as stiffness k, damping c and mass m, as physics-based animation libraries do.
// Qt's SpringAnimation integrates in fixed steps of h = 16 ms, and per step does
//     velocity += (spring * distance - damping * velocity) / mass
//     position += velocity * h
// which is semi-implicit Euler of  m·a = k·distance − c·velocity  when
//     spring = k · h,   damping = c · h,   mass = m.
// Hence spring = stiffness × 0.016 and damping = friction × 0.016:
//     SpringTransition   260 / 28 / 0.8  ->  spring 4.16, damping 0.448, mass 0.8
//     sidebar entry      260 / 30 / 0.8  ->  spring 4.16, damping 0.48,  mass 0.8
//     MoveSpring         500 / 25 / 1    ->  spring 8,    damping 0.4,   mass 1
//     ScaleSpring        550 / 30 / 1    ->  spring 8.8,  damping 0.48,  mass 1
SpringAnimation {
    /// Spring stiffness k, in the units of the physics-based notation.
    property real stiffness: 260
    /// Damping c, in the units of the physics-based notation.
    property real friction: 28
    /// Qt's fixed integration step, in seconds.
    readonly property real integrationStep: 0.016

    spring: stiffness * integrationStep
    damping: friction * integrationStep
    mass: 0.8
    // Opacity and scale travel less than one unit; a finer stop keeps their end from snapping.
    epsilon: 0.001
}

// The camera: where the eye stands and how the sponge turns in front of it, as numbers, angles off the clock and a matrix. No GL.
//
// The eye stands 0.2 from the sponge's centre, in a direction that turns with
// the sponge. The first subdivision empties the central cube and the six at
// the face centres: the hollow cross of every point with two coordinates
// below 1/6 in size. A point 0.2 from the centre cannot have two coordinates
// of 1/6 or more (that needs √2/6 ≈ 0.2357), so the eye is always inside the
// cross and sees every cube from outside, never nearer to one than
// √2 × (1/6 − 0.2/√2) ≈ 0.0357: far beyond the near plane. Each further
// subdivision keeps cubes only inside the ones before, so at every level the
// sponge's cubes lie inside the first subdivision's twenty, and the eye stays
// at least as far from all of them.
#pragma once

#include "scene/matrix.h"

#include <array>
#include <functional>

// The perspective the sponge and the text are seen through: 90 degrees from
// the bottom of the picture to its top, the aspect a fixed 1.3333 rather than
// the design size's exact 4:3 (the picture is letterboxed, never stretched), and the near plane
// at 0.001 as a float, widened.
inline constexpr Perspective perspective{90.0, 1.3333, double(0.001f), 500.0};

// Seconds on the show's clock, read afresh at every call.
using ReadClock = std::function<double()>;

// The sponge's centre, moved from the eye along the view axis.
inline constexpr float eyeToCentre[3] = {0.0f, 0.0f, -0.2f};

// A turn about an axis through the sponge's centre at a fixed rate.
struct Turn {
    float axis[3];
    float degreesPerSecond;
};

// The three turns in the order the modelview applies them after the move:
// about x, then y, then z, so that the sponge turns about z first.
inline constexpr Turn cameraTurns[3] = {
    {{1.0f, 0.0f, 0.0f}, 30.0f},
    {{0.0f, 1.0f, 0.0f}, 50.0f},
    {{0.0f, 0.0f, 1.0f}, 40.0f},
};

// Degrees turned after `seconds` at the given rate, reduced to one turn in
// double precision before it narrows to float: the same rotation, with a step
// that stays even however long the demo runs.
float angleAt(double seconds, float degreesPerSecond);

// The angle of each of cameraTurns, in their order, each from a clock reading of its own.
using CameraAngles = std::array<float, 3>;

CameraAngles cameraAngles(const ReadClock& readClock);

// The modelview the sponge is drawn under: the move, then the three turns.
Matrix cameraMatrix(const CameraAngles& angles);

// Where the eye stands among the sponge's cubes: the origin of eye space taken back through the camera.
std::array<float, 3> eyeAmongCubes(const Matrix& camera);

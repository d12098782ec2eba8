// The camera's turn as arithmetic on the demo's clock: no GL, so every renderer and the tests share it.
#pragma once

#include <functional>

// Seconds since the demo's clock started, read afresh at every call.
using ReadClock = std::function<double()>;

// Degrees turned after `seconds` at the given rate, reduced to one turn in
// double precision before it narrows to float: the same rotation, with a step
// that stays even however long the demo runs.
float angleAt(double seconds, float degreesPerSecond);

// The sponge's turn in degrees about x, y and z, applied in that order to the
// eye 0.2 in front of its centre: 30, 50 and 40 degrees a second, each read off
// the clock on its own, x first.
struct CameraAngles {
    float x;
    float y;
    float z;
};

CameraAngles cameraAngles(const ReadClock& readClock);
